#pragma once
// The weighing confirmation: the confirm button's handler, which makes and ships the box of a
// confirmed weight.
#include <functional>
#include <string>

#include "shipping/station/passo.h"
#include "shipping/station/weighing/contexto_confirmacao.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// The ways a confirmed weighing ships.
enum class RotaPesagem {
    CaixaLida,                   // the plain route's read box, through its label
    NovaCaixa,                   // the plain route's one new box
    EtiquetaComPeso,             // a read label (hook, several, tendal pallet) with this weight
    CaixaRastreabilidade,        // the box number the carcass lot drew
    NovasCaixasRastreabilidade,  // new boxes from the traceability list
};

struct EntradaRotaPesagem {
    bool estorno = false, embarque_balanca = false, utiliza_etiqueta_rast = false;
    bool painel_rastreabilidade = false;
    // Asked only when the panel is hidden; it sets the panel as it answers.
    std::function<bool()> exige_todas_etiquetas;
    int versao_estoque = 1;
    bool confirma_peso_expedicao = false;
    bool caixa_lida_com_peso = false, tem_numero_caixa = false;
};

RotaPesagem EscolheRotaPesagem(const EntradaRotaPesagem& entrada);

class ConfirmacaoPesagem {
public:
    // Binds B_Confirma's click to B_ConfirmaClick.
    explicit ConfirmacaoPesagem(TF_ExpedicaoNovoDetalhe& estacao);

    void B_ConfirmaClick(ui::Component* sender);

    // The confirmation running, or none.
    const ContextoConfirmacao* Atual() const { return atual_; }
    // The weighing's weights: the confirmation's, or outside one the scale's stable reading.
    double PesoLiquido() const;
    double PesoBruto() const;
    // Holds the station's transaction for the confirmation running, which keeps it only when
    // the weighing ships; outside a confirmation the caller holds it (the held pair).
    void RetemTransacao();
    // What RetemTransacao held, undone now (its work failed).
    void DesfazRetida();
    // What the last confirmation did ("Peso Confirmado!" follows it).
    const ResultadoPesagem& UltimoResultado() const { return ultimo_; }

private:
    // The checks and the route: what the weighing did; refused when it stopped before its end.
    ResultadoPesagem Passos(ContextoConfirmacao& c);
    ResultadoPesagem Rota(ContextoConfirmacao& c);
    // A carcass label of a version-1 traceability weighing, not made a quarter: no box yet.
    bool EtiquetaCarcacaSemCaixa(const ContextoConfirmacao& c, int versao) const;
    // The one place a refusal of the confirmation is acted on: told and ended as the read's
    // course ends it, then the pending weighing's code put back and, when asked, the refocus.
    ResultadoPesagem Recusada(const Recusa& recusa, bool refoco);
    void RefocoManual();
    void Conclui();
    void Desarma();
    void EncerraAberta();
    void ReinicioFinal();

    TF_ExpedicaoNovoDetalhe& e_;
    ContextoConfirmacao* atual_ = nullptr;
    ResultadoPesagem ultimo_;
    // A traceability route ran: the carcass labels it read are dropped at the end.
    bool rastreabilidade_ = false;
};

}  // namespace korva::shipping
