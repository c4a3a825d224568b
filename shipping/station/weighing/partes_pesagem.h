#pragma once
// What a weighing's route reaches of the station: the session and its database, the
// configuration read-only, the state, the station's datasets, the transaction and the
// connection, the notices and the finisher it calls as it goes, the questions it asks, the
// screen by purpose, the "Etiquetas Lidas" list, and the station's own checks it runs. Made in
// unidades_estacao.cpp; a route holds it beside the units it calls. The weighing itself comes
// with each call (PesagemConfirmada, pesagem_confirmada.h).
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/backend.h"
#include "shipping/station/configuracao_estacao.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/estado_estacao.h"
#include "shipping/station/fila_entrada.h"
#include "shipping/station/reading/partes_curso.h"
#include "shipping/station/transacao_estacao.h"

namespace korva::db {
class Database;
class Query;
class Session;
}  // namespace korva::db

namespace korva::ui {
class Application;
}  // namespace korva::ui

namespace korva::shipping {

class ConexaoEstacao;
struct ControlesEstacao;
struct ProdutoEtiqueta;

// The notices a route shows and the finisher it calls as it goes, each where the route calls
// it: timers run while a message is open, so their order is the route's.
class AvisosPesagem {
public:
    AvisosPesagem(TransacaoEstacao& transacao, FilaEntrada& fila, ui::Application& app,
                  std::function<void()> desliga_arquivo);
    // The station's message box.
    void Avisa(const std::string& texto, int tamanho, bool multilinha, bool detalhes) const;
    // A standard dialog with an OK button, as a modal step.
    void Dialogo(const std::string& texto, ui::DialogType tipo) const;
    // A message box with its caption and flags (ui::mbx), as a modal step.
    void Caixa(const std::string& texto, const std::string& titulo, unsigned flags) const;
    // "Foram expedidas x de y caixas!": a unit of several boxes shipped only some of them.
    void CaixasExpedidas(int expedidas, int total) const;
    // The finisher: the outcome recorded, an open transaction ended unless it is held.
    void Finaliza(bool valor) const;
    // Where the list weighs from a scale file, the weighing switch off.
    void DesligaArquivo() const;
    // Runs fn as a modal step of the station: the input queue waits until it ends.
    template <class Fn>
    auto Modal(Fn&& fn) const {
        FilaEntrada::Ocupacao ocupada(fila_);
        return fn();
    }

private:
    TransacaoEstacao& transacao_;
    FilaEntrada& fila_;
    ui::Application& app_;
    std::function<void()> desliga_arquivo_;
};

// The screen as the routes use it, by purpose; the controls stay the station's.
class TelaPesagem {
public:
    explicit TelaPesagem(ControlesEstacao& controles) : c_(controles) {}
    // "Confirma": enabled before each box (the core ships only while it is), and read.
    void HabilitaConfirma() const;
    bool ConfirmaHabilitado() const;
    // The box counter shows n.
    void MostraContador(int n) const;
    // "Etiqueta Expedida" hidden.
    void EscondeExpedida() const;
    // The carcass edit: emptied; emptied when the traceability panel is shown now; given a text.
    void EsvaziaCarcaca() const;
    void EsvaziaCarcacaComPainel() const;
    void PoeCarcaca(const std::string& texto) const;
    // The barcode and carcass edits emptied.
    void EsvaziaEntradas() const;
    // The traceability panel is shown now.
    bool PainelVisivel() const;
    // "Ler Etiqueta", read now and ticked.
    bool LeEtiquetaMarcada() const;
    void MarcaLeEtiqueta() const;
    // "Imprime Etq. Cliente" ticked now.
    bool ImprimeEtiquetaCliente() const;
    // The composition shown now.
    bool ComposicaoVisivel() const;
    // The production line's choice enabled or not.
    void LinhaProducaoEscolhida(bool habilitada) const;
    // The product shown: its description and code in the product edit; or only its code.
    void MostraProdutoItem(const std::string& descricao, const std::string& codigo) const;
    void MostraProduto(double codigo) const;
    // The pieces edit back at one.
    void UmaPeca() const;
    // What the weighed box's label reads as it is made, live: a box before it may have moved
    // the product edit (and with it "Imprimir Etiqueta"), or dated the date edit while it is
    // off. The product edit's code; the production date edit's date, today without one;
    // "Imprimir Etiqueta" ticked.
    double ProdutoMostrado() const;
    core::DateTime DataProducaoMostrada() const;
    bool ImprimeEtiqueta() const;

private:
    ControlesEstacao& c_;
};

// "Etiquetas Lidas": the labels a several-labels weighing waits with, while its dialog exists.
class EtiquetasLidas {
public:
    // The list; none without the dialog.
    db::Query* Q_Etq() const;
    // "Imprimir uma Etiqueta Cliente para cada Peça Expedida" ticked.
    bool ImprimirEtiquetaParaCadaPeca() const;
    // The list closed and reopened empty.
    void EsvaziaEtiquetas() const;
};

// The weighed box label's questions asked ahead (labels/perguntas_etiqueta.h).
struct PerguntasCaixaPesada {
    std::function<void(const ProdutoEtiqueta& produto)> produto;
    std::function<void(double id_layout)> campos;
    std::function<void(const std::string& codigo, bool sem_entrada)> layout_codigo;
    std::function<void(const std::string& codigo, bool imprime_empresa, const std::string& produto,
                       bool sem_entrada)>
        nucleo;
};

struct PartesPesagem {
    db::Session& sessao;
    db::Database& banco;
    const ConfiguracaoEstacao& configuracao;
    EstadoEstacao& estado;
    DatasetsEstacao& dados;
    TransacaoEstacao& transacao;
    ConexaoEstacao& conexao;
    AvisosPesagem avisos;
    PerguntasCurso perguntas;
    TelaPesagem tela;
    EtiquetasLidas etiquetas_lidas;
    // The tare typed checked against the product's for the pieces, whose tares it computes
    // again; false when they differ (told, the finisher with false).
    std::function<bool(double tara)> valida_tara;
    // The product weighed ships only with all its traceability labels; sets the panel as it
    // answers.
    std::function<bool()> exige_todas_etiquetas;
    // The animal's six traceability labels read in their dialog, the station's serial reader
    // closed meanwhile: `segue` runs while the dialog is still up, with the last label read or
    // none when not all six were; then the dialog goes and the reader opens again. True when
    // all six were read.
    std::function<bool(const std::function<void(const std::optional<std::string>& ultima)>& segue)>
        etiquetas_do_animal;
    PerguntasCaixaPesada perguntas_caixa;
};

}  // namespace korva::shipping
