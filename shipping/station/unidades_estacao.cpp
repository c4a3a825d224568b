/*
 * Assembles the station's units and connects them to the station and to each other. Simple units
 * receive the station itself; those of the reading course and the weighing receive a bundle of
 * references and callbacks, built by PartesDoCurso or PartesDaPesagem, plus the sibling units they
 * call. The callbacks reach back into the station only when a unit invokes them, as with the
 * animal's label dialog. The bundles and callbacks refer to the station, so it must outlive the
 * units.
 */
#include "shipping/station/unidades_estacao.h"

#include "platform/ui/builder.h"
#include "shipping/station/dialogs/etiqueta_rastreabilidade_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/perguntas_etiqueta.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

namespace {

// What the course's steps reach of the station.
PartesCurso PartesDoCurso(TF_ExpedicaoNovoDetalhe& e) {
    // The values are matched by position, so their order must follow the fields of PartesCurso.
    // The controls are dereferenced here, which requires them to exist before the units are made.
    return PartesCurso{e.Sessao(),
                       e.BancoEstacao(),
                       e.estado.configuracao,
                       e.estado,
                       e,
                       PerguntasCurso(e.Fila, e.app(), e),
                       ControlesCurso{*e.rbEmbarqueLeitor, *e.rbEmbarqueBalanca,
                                      *e.cbLeituraDePallets, *e.CheckBox_LerEtiqueta,
                                      *e.Edit_Carcaca, *e.AdrockDateTimeEdit1, *e.GB_Composicao},
                       [&e] { e.DesligaPesagemArquivo(); }};
}

// The animal's six labels in their dialog, on the dialog's own reader: the station's serial
// reader is closed while it is up and opened again once it is gone, whatever happened.
bool EtiquetasDoAnimal(TF_ExpedicaoNovoDetalhe& e,
                       const std::function<void(const std::optional<std::string>&)>& segue) {
    const bool serial = TipoLeitorEstacao() == "S";
    // The port is closed only if it was open, yet libera reopens it whenever the reader type is
    // "S", even if it was closed on entry.
    if (serial && e.ComPortLeitor.connected()) e.ComPortLeitor.close();
    auto* dialogo = ui::make<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade>(e);
    auto libera = [&] {
        ui::Component::free(dialogo);
        if (serial) e.abrirConexaoLeitor(e.ComPortLeitor, e.ComDataPacket1);
    };
    bool lidas = false;
    try {
        e.PassoModal([&] { return dialogo->show_modal(); });
        lidas = dialogo->leituraEtiquetasRastreabilidadeConcluida();
        // Runs while the dialog still exists and the serial reader is still closed. It is called
        // on an incomplete reading too, with nullopt in place of the last label, so segue must
        // handle both cases.
        segue(lidas ? std::optional(dialogo->ultimaEtiquetaRastreabilidadeLida()) : std::nullopt);
    } catch (...) {
        libera();
        throw;
    }
    // Kept outside the try: if reopening the reader threw inside it, the catch would call libera
    // again and free the dialog twice.
    libera();
    return lidas;
}

// What the weighing's routes reach of the station.
PartesPesagem PartesDaPesagem(TF_ExpedicaoNovoDetalhe& e) {
    // Also matched by position, with the station filling two fields in a row. Each call starts
    // with an empty EtiquetasLidas.
    return PartesPesagem{
        e.Sessao(),
        e.BancoEstacao(),
        e.estado.configuracao,
        e.estado,
        e,
        e,
        e.Conexao,
        AvisosPesagem(e, e.Fila, e.app(), [&e] { e.DesligaPesagemArquivo(); }),
        PerguntasCurso(e.Fila, e.app(), e),
        TelaPesagem(e),
        EtiquetasLidas{},
        [&e](double tara) { return e.validaTaraProduto(tara); },
        [&e] { return e.exigeExpedirTodasEtiquetas(); },
        [&e](const std::function<void(const std::optional<std::string>&)>& segue) {
            return EtiquetasDoAnimal(e, segue);
        },
        PerguntasCaixaPesada{
            [&e](const ProdutoEtiqueta& produto) { perguntas_etiqueta::Produto(e, produto); },
            [&e](double id_layout) { perguntas_etiqueta::Campos(e, id_layout); },
            [&e](const std::string& codigo, bool sem_entrada) {
                perguntas_etiqueta::LayoutCodigo(e, codigo, sem_entrada);
            },
            [&e](const std::string& codigo, bool imprime_empresa, const std::string& produto,
                 bool sem_entrada) {
                perguntas_etiqueta::Nucleo(e, codigo, imprime_empresa, produto, sem_entrada);
            }}};
}

}  // namespace

// Members are built in the order the header declares them, whatever the order here. Several units
// receive siblings declared after them, as EtiquetaPesada does with Leitura, so their constructors
// may only keep those references and must not call through them yet.
UnidadesEstacao::UnidadesEstacao(TF_ExpedicaoNovoDetalhe& estacao)
    : Conexao(estacao),
      Servicos(estacao),
      Tara(estacao),
      Impressao(estacao),
      Composicao(estacao),
      Etiquetas(estacao),
      CaixaLida(estacao),
      EtiquetaPesada(PartesDaPesagem(estacao), Composicao, Impressao, Leitura),
      Pedidos(estacao),
      Encerramento(estacao),
      Liberacao(estacao),
      Contagens(estacao),
      Dialogos(estacao),
      Balanca(estacao),
      Gancheiras(PartesDaPesagem(estacao), Leitura, Reversao, Etiquetas),
      Pallets(estacao),
      Portao(estacao),
      Quarteios(PartesDaPesagem(estacao), Entrada, Confirmacao),
      Rastreabilidade(estacao),
      Caixas(PartesDaPesagem(estacao), Leitura, EtiquetaPesada, CaixaPesada, Rastreabilidade,
             Etiquetas, Entrada),
      CaixaPesada(PartesDaPesagem(estacao), Leitura, Validacao, ItensCompostos, Servicos, Gravacao,
                  Pedidos),
      Confirmacao(estacao),
      Chave(estacao),
      Pesagem(estacao),
      Regras(estacao),
      Estoque(estacao),
      Entrada(estacao),
      Composicoes(estacao),
      Verificacao(PartesDoCurso(estacao), Regras, Estoque, Gancheiras, Gravacao, Confirmacao),
      Localizacao(PartesDoCurso(estacao), Estoque, Entrada, *estacao.DBGrid1),
      Mercado(PartesDoCurso(estacao), Regras, Servicos),
      ItensCompostos(PartesDoCurso(estacao), Decisao, Validacao),
      Validacao(PartesDoCurso(estacao), Localizacao),
      Decisao(PartesDoCurso(estacao), Servicos, Gravacao),
      Gravacao(estacao),
      Reversao(estacao),
      Leitura(estacao),
      Rota(estacao),
      CodigoBarras(estacao),
      Importacao(estacao),
      PalletTendal(PartesDaPesagem(estacao), Leitura, Gravacao, EtiquetaPesada, Entrada) {
    // The grids' clicks show the product of the item or composition row.
    estacao.DBGrid1->on_cell_click = [this](ui::Column&) { Localizacao.DBGrid1CellClick(); };
    // Both grid handlers capture this, so they are valid only while this object lives at the same
    // address.
    estacao.DBGrid3->on_cell_click = [this](ui::Column&) { Localizacao.DBGrid3CellClick(); };
}

}  // namespace korva::shipping
