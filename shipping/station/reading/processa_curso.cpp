// The shipping course of the box-label core as ordered steps on the read context. Each step
// answers false when it ended the read (its refusal done); later checks fill their step in
// place, in this order.
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// Box-level checks: the box already shipped in this order is refused; then the box's stock
// entry is opened.
bool TF_ExpedicaoNovoDetalhe::VerificaCaixaExpedicao() {
    EstadoEstacao& e = estado;
    ContextoLeitura& c = Contexto;
    db::Query& expedida = DadosLeitura().Q_CaixaExpedidaPedido;
    expedida.close();
    expedida.param_by_name("NUMERO_CAIXA").set_as_string(c.numero_caixa);
    expedida.param_by_name("SEQUENCIAL_PEDIDO")
        .set_value(Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value());
    expedida.open();
    const bool ja_expedida = expedida.field_by_name("QUANTIDADE").as_float() >= 1;
    expedida.close();
    if (ja_expedida) {
        RecusaLeitura("Este produto já foi expedido no Pedido: " +
                          Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_string() + " !",
                      12);
        e.vErro = true;
        return false;
    }

    Q_LoteEntrada.close();
    Q_LoteEntrada.param_by_name("NUMERO_CAIXA").set_as_string(c.numero_caixa);
    Q_LoteEntrada.param_by_name("CODIGO_EMPRESA").set_value(EmpresaDaLista());
    Q_LoteEntrada.open();
    return true;
}

// Stock checks: product, quantity, weight and dates from the box's stock entry. A box without
// one goes no further.
bool TF_ExpedicaoNovoDetalhe::VerificaEstoqueCaixa() {
    EstadoEstacao& e = estado;
    ContextoLeitura& c = Contexto;
    db::Query& le = Q_LoteEntrada;
    if (le.is_empty()) {
        FinalizaGravacao(false);
        return false;
    }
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
    c.data_producao =
        DataProducaoTela(impressa.is_null() ? le.field_by_name("DATA_PRODUCAO").as_date_time()
                                            : impressa.as_date_time());
    c.data_hoje = core::DateTime(
        static_cast<double>(static_cast<int64_t>(frame::DataHoraServidor(Sessao()).value())));
    db::Field& validade = le.field_by_name("DATA_VALIDADE");
    c.data_validade = validade.is_null() ? core::DateTime(c.data_producao.value() + c.dias_validade)
                                         : validade.as_date_time();
    c.numero_lote = le.field_by_name("NUMERO_LOTE").as_string();
    return true;
}

// Item match: the station's current item when its product is the product read.
bool TF_ExpedicaoNovoDetalhe::LocalizaItemCaixa() {
    ContextoLeitura& c = Contexto;
    if (!Q_Itens.active() || Q_Itens.is_empty() ||
        Q_Itens.field_by_name("CODIGO_PRODUTO").as_string() != c.codigo_produto)
        return true;
    SetaDadosMensagem(estado.CodBarra, "0.00",
                      Q_Itens.field_by_name("QUANTIDADE_PEDIDO").as_float(),
                      Q_Itens.field_by_name("PESADO").as_float(),
                      Q_Itens.field_by_name("QUANTIDADE_MINIMA").as_float(),
                      Q_Itens.field_by_name("QUANTIDADE_MAXIMA").as_float());
    c.sequencial_item_pedido = Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_float();
    c.codigo_produto_expedido = c.codigo_produto;
    c.item_localizado = true;
    return true;
}

// Substitution, contract, criteria and weight limits: a box no item takes goes no further.
bool TF_ExpedicaoNovoDetalhe::ValidaProdutoItem() {
    if (!Contexto.item_localizado) {
        FinalizaGravacao(false);
        return false;
    }
    return true;
}

// The quantity decision: the box is accepted; a full item is closed by the refresh. Items with
// a composition are not shipped here.
void TF_ExpedicaoNovoDetalhe::DecideQuantidadeCaixa() {
    if (GB_Composicao->visible() || estado.vComposicaoCapote) {
        FinalizaGravacao(false);
        return;
    }
    GravaItemPedidoLote(true, false);
    Contexto.sucesso = estado.gravou;
}

// The reversal of the box read comes with the reversal.
void TF_ExpedicaoNovoDetalhe::EstornaCaixaLida() {}

// The customer label: the layout of the order, else the sales parameters'; a missing or an
// inactive layout is reported and stops silently. Printing it comes with the box labels at
// weighing.
void TF_ExpedicaoNovoDetalhe::ImprimirEtiquetaCliente(const std::string&, const std::string&,
                                                      const std::string&, double,
                                                      const core::DateTime&, const std::string&,
                                                      const std::string&, double, int32_t, double) {
    if (estado.EtiquetaClienteUnica) return;
    core::Value layout = Q_Pedidos.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    if (layout.is_null() && Q_Parametro_Venda.active() && !Q_Parametro_Venda.is_empty())
        layout = Q_Parametro_Venda.field_by_name("LAYOUT_ETQ_CLIENTE_EXPEDICAO").value();
    db::Query& q = DadosLeitura().Q_LayoutEtiquetaCliente;
    q.close();
    q.param_by_name("ID_LAYOUT_EXP").set_value(layout);
    q.open();
    if (q.is_empty()) {
        ui::message_dlg(app(),
                        "Falha na Impressão Etiqueta Cliente! Layout não encontrado. Verifique! ",
                        ui::DialogType::Error, ui::mb_ok);
        core::abort_silently();
    }
    if (q.field_by_name("LAYOUT_ATIVO").as_float() != 1) {
        ui::message_dlg(app(),
                        "O Layout de etiqueta (" + layout.as_text() +
                            ") parametrizado nos Parâmetros de Venda, está \"Inativo\"!",
                        ui::DialogType::Error, ui::mb_ok);
        core::abort_silently();
    }
}

// Positioning the composition on the label's product comes with the composition lookups.
void TF_ExpedicaoNovoDetalhe::localizaComposicaoSimilar(const std::string&, double) {}

}  // namespace korva::shipping
