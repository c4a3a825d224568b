// The station's seams: routines declared in their units' headers and defined here with what
// the station does today, nothing or the share of the course it has. A routine that gets its
// whole body moves to its unit's folder and leaves this file (shipping/station/README.md lists
// them).
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// --- reading: stock checks and decoding of a box --------------------------------------------

// The box already shipped in this order is refused; then the box's stock entry is opened.
bool VerificacaoCaixa::VerificaCaixaExpedicao() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = e_.Leitura.Contexto;
    // Asked with the hook check on the reader's course; else here.
    bool ja_expedida = false;
    if (c.expedida_no_pedido && c.expedida_caixa == core::trim(c.numero_caixa)) {
        ja_expedida = *c.expedida_no_pedido;
    } else {
        db::Query& expedida = e_.Leitura.DadosLeitura().Q_CaixaExpedidaPedido;
        expedida.reabre(
            {{"NUMERO_CAIXA", c.numero_caixa},
             {"SEQUENCIAL_PEDIDO", e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()}});
        ja_expedida = expedida.field_by_name("QUANTIDADE").as_float() >= 1;
        expedida.close();
    }
    if (ja_expedida) {
        e_.Leitura.RecusaLeitura("Este produto já foi expedido no Pedido: " +
                                     e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_string() +
                                     " !",
                                 12);
        e.vErro = true;
        return false;
    }

    // The reader's route opened it for this box already.
    db::Query& le = e_.Q_LoteEntrada;
    const bool aberto = le.active() &&
                        le.param_by_name("NUMERO_CAIXA").value().as_text() == c.numero_caixa &&
                        le.param_by_name("CODIGO_EMPRESA").value().as_float() == EmpresaDaLista();
    if (!aberto)
        le.reabre({{"NUMERO_CAIXA", c.numero_caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    return true;
}

// Product, quantity, weight and dates from the box's stock entry; a box without one is
// refused.
bool VerificacaoCaixa::VerificaEstoqueCaixa() {
    EstadoEstacao& e = e_.estado;
    ContextoLeitura& c = e_.Leitura.Contexto;
    db::Query& le = e_.Q_LoteEntrada;
    if (le.is_empty()) return e_.Leitura.RecusaLeitura("Etiqueta não Localizada no Estoque!", 21);
    e.origemOp = le.field_by_name("ORIGEM_OP").as_string();
    e.LeuProdutoCompostoBalanca = le.field_by_name("PRODUTO_COMPOSTO").as_float() == 1;

    e.xquantidade = le.field_by_name("APURACAO_QUANTIDADE_EXPEDIDA").as_float() == 1
                        ? le.field_by_name("QUANTIDADE").as_float()
                        : 1;
    if (e.xquantidade <= 0) e.xquantidade = 1;
    c.codigo_produto = le.field_by_name("CODIGO_PRODUTO").as_string();
    c.codigo_produto_etiqueta = c.codigo_produto;
    c.dias_validade = static_cast<int32_t>(le.field_by_name("DIAS_VALIDADE").as_integer());
    c.codigo_almoxarifado = le.field_by_name("CODIGO_ALMOXARIFADO").as_float();

    if (!e.pesandoGancheira && !e.LendoMultiplasEtiquetas && !e.vLendoPalletTendal) {
        const double expedido = le.field_by_name("PESO_EXPEDIDO").as_float();
        e.peso = expedido > 0 && !e.vExpedidoPesandoCapoteSemEtiqueta
                     ? expedido
                     : le.field_by_name("PESO").as_float();
    }

    // The printing date, else the production date.
    db::Field& impressa = le.field_by_name("DATA_IMPRESSA");
    c.data_producao = e_.Estoque.DataProducaoTela(
        impressa.is_null() ? le.field_by_name("DATA_PRODUCAO").as_date_time()
                           : impressa.as_date_time());
    c.data_hoje = core::DateTime(static_cast<double>(
        static_cast<int64_t>(frame::DataHoraServidorAproximada(e_.Sessao()).value())));
    db::Field& validade = le.field_by_name("DATA_VALIDADE");
    c.data_validade = validade.is_null() ? core::DateTime(c.data_producao.value() + c.dias_validade)
                                         : validade.as_date_time();
    c.numero_lote = le.field_by_name("NUMERO_LOTE").as_string();
    return true;
}

// --- reading: order-item matching ----------------------------------------------------------

// The station's current item, when its product is the product read.
bool LocalizacaoItem::LocalizaItemCaixa() {
    ContextoLeitura& c = e_.Leitura.Contexto;
    if (!e_.Q_Itens.active() || e_.Q_Itens.is_empty() ||
        e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string() != c.codigo_produto)
        return true;
    SetaDadosMensagem(e_.estado.CodBarra, "0.00",
                      e_.Q_Itens.field_by_name("QUANTIDADE_PEDIDO").as_float(),
                      e_.Q_Itens.field_by_name("PESADO").as_float(),
                      e_.Q_Itens.field_by_name("QUANTIDADE_MINIMA").as_float(),
                      e_.Q_Itens.field_by_name("QUANTIDADE_MAXIMA").as_float());
    c.sequencial_item_pedido = e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float();
    c.codigo_produto_expedido = c.codigo_produto;
    c.item_localizado = true;
    return true;
}

// --- reading: substitution, contract, criteria and weight limits ---------------------------

// A box no item takes is refused.
bool ValidacaoProduto::ValidaProdutoItem() {
    const ContextoLeitura& c = e_.Leitura.Contexto;
    if (c.item_localizado) return true;
    db::Field* descricao = e_.Q_LoteEntrada.find_field("DESCRICAO");
    return e_.Leitura.RecusaLeitura("O produto " + c.codigo_produto + " - " +
                                        (descricao != nullptr ? descricao->as_string() : "") +
                                        " não Pertence a este Pedido",
                                    19, true);
}

// --- reading: vehicle capacity and the quantity decision -----------------------------------

// A complete item takes no more boxes; any other box is accepted, and a full item is closed
// by the refresh. A box the writer found taken meanwhile ends the read.
bool DecisaoQuantidade::DecideQuantidadeCaixa() {
    if (e_.Q_Itens.field_by_name("EXPEDIDO").as_float() == 1)
        return e_.Leitura.RecusaLeitura("A quantidade total desse produto já foi atingida !", 20);
    e_.Gravacao.GravaItemPedidoLote(true, false);
    ContextoLeitura& c = e_.Leitura.Contexto;
    c.sucesso = e_.estado.gravou;
    return !c.gravacao_recusada;
}

// --- reading: destination-market rules -----------------------------------------------------

bool RegrasMercado::ValidaDestinoMercado() {
    return true;
}

// --- reading: items with a composition -----------------------------------------------------

// Items with a composition are not shipped.
bool ExpedicaoComposicao::ExpedeComposicao() {
    e_.FinalizaGravacao(false);
    return false;
}

// --- reading: composition lookups ----------------------------------------------------------

void LocalizacaoComposicao::localizaComposicaoSimilar(const std::string&, double) {}

// --- reading: reversal ---------------------------------------------------------------------

void EstornoCaixa::EstornaCaixaLida() {}

// --- reading: carcass and product entry ----------------------------------------------------

void EntradaProduto::NumEdit3Exit(ui::Component*) {}
void EntradaProduto::ExibeProdutoItem() {}
void EntradaProduto::ExibeProdutoComposicao() {}

// --- weighing: scale choice and connection -------------------------------------------------

void ConexaoBalanca::PreparaModoPesagem() {}

// --- dialogs: the small station dialogs and the stoppages ----------------------------------

void DialogosEstacao::MostraDetalhesItens(double) {}
void DialogosEstacao::MostraExpedidos(double) {}
void DialogosEstacao::MostraParalisacao(double) {}

}  // namespace korva::shipping
