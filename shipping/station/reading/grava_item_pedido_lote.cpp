// The shipping record writer of a read box, the item closing, and the "Etiqueta Expedida" panel.
#include <exception>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/grava_mensagem_oracle.h"

namespace korva::shipping {

namespace {

// One block and one round trip: the package procedure runs after the update in the same session,
// so it already sees EXPEDIDO = 1. The parameter is named twice but bound by name once.
constexpr const char* kEncerraItemPedido = R"( begin 
 UPDATE KORVA_VEN.ITEM_PEDIDO 
             SET EXPEDIDO = 1 
           WHERE SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO; 
          KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO); 
 end; )";

// The warehouse of the record: the box's; in scale mode the line's production warehouse; else
// none.
core::Value AlmoxarifadoRegistro(TF_ExpedicaoNovoDetalhe& e) {
    // Zero counts as no warehouse on the box, so it falls through to the scale mode test.
    if (e.Contexto.codigo_almoxarifado != 0) return core::Value(e.Contexto.codigo_almoxarifado);
    if (e.rbEmbarqueBalanca->checked() && e.Q_LinhaProducao.active() &&
        !e.Q_LinhaProducao.is_empty()) {
        const db::Field& f = e.Q_LinhaProducao.field_by_name("CODIGO_ALMOXARIFADO_PRODUCAO");
        // A null column ends in the empty value below, so the record gets no warehouse rather than
        // warehouse 0.
        if (!f.is_null()) return core::Value(f.as_float());
    }
    return {};
}

// The stock entry of the box as the read found it; 0 without one.
double LoteEntradaLido(TF_ExpedicaoNovoDetalhe& e) {
    if (!e.Q_LoteEntrada.active() || e.Q_LoteEntrada.is_empty()) return 0;
    return e.Q_LoteEntrada.field_by_name("ID_LOTE_ENTRADA").as_float();
}

// The orders again, on the current order (the customer label does it itself after printing);
// then the vehicle's capacity.
void AtualizaPedidos(TF_ExpedicaoNovoDetalhe& e) {
    // A ticked but hidden checkbox does not count, and neither does a read with estado.gravou
    // unset; in both cases the orders are reopened here.
    const bool etiqueta_cliente = e.estado.gravou && e.cbImprimeEtiquetaCliente->checked() &&
                                  e.cbImprimeEtiquetaCliente->visible();
    if (!etiqueta_cliente && e.Q_Pedidos.active()) {
        // The key is taken before the close, because reopening loses the current row. An empty
        // list gives a null key, and the locate is then skipped.
        const core::Value pedido = e.Q_Pedidos.is_empty()
                                       ? core::Value()
                                       : e.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
        e.Q_Pedidos.close();
        e.Q_Pedidos.open();
        if (!pedido.is_null()) e.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    }
    if (F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga &&
        e.Q_DadosVeiculo.active()) {
        e.Q_DadosVeiculo.close();
        e.Q_DadosVeiculo.open();
    }
}

}  // namespace

// Gathers the record's values from the read's context and state, then draws the time and key and
// hands everything to Q_Item_Lote. A failure leaves early, so the counter, the pending quantity
// and the panel are touched only after a successful write.
void TF_ExpedicaoNovoDetalhe::GravaItemPedidoLote(bool Aceita, bool Encerra) {
    ParametrosItemLote p;
    p.ACEITA = Aceita;
    p.ENCERRA = Encerra;
    p.SEQUENCIAL_ITEM_PEDIDO = Contexto.sequencial_item_pedido;
    p.QUANTIDADE = estado.xquantidade;
    p.DATA_PRODUCAO = Contexto.data_producao;
    p.IMPORTADO = estado.ArquivoImportacao ? 1 : 0;
    p.NOME_TERMINAL = estado.nomeTerminal;
    p.TARA = estado.valorTara;
    p.CODIGO_ALMOXARIFADO = AlmoxarifadoRegistro(*this);
    p.LENDOGANCHEIRA = LendoGancheira();
    // LoteEntradaLido may give 0 here, when the read found no stock entry.
    if (p.LENDOGANCHEIRA != 0) {
        p.TARA_TOTAL = 0;
        p.ID_LOTE_ENTRADA = LoteEntradaLido(*this);
    }
    p.ID_LOTE = estado.CodBarra;
    p.NUMERO_CAIXA = Contexto.numero_caixa;
    p.PESO = estado.peso;
    p.CODIGO_PRODUTO = Contexto.codigo_produto_expedido;
    try {
        // The date comes from the database server, so records from different terminals share one
        // clock. Time and key are fetched inside the try, so their failure is reported like a
        // failed write.
        p.DATA_MOVIMENTACAO = frame::DataHoraServidor(Sessao());
        p.ID_ITEM_PEDIDO_LOTE = frame::ProximoSequencial(Sessao(), "KORVA_VEN.SQ_ITEM_PEDIDO_LOTE");
        Q_Item_Lote(BancoEstacao(), p, !ModoRetido());
    } catch (const std::exception& erro) {
        // The operator sees only the first Oracle message; an error of another kind is shown
        // whole.
        MensagemAviso(ExtraiMensagemOracle(erro.what()), 18, true, false);
        FinalizaGravacao(false);
        AtualizaPedidos(*this);
        return;
    }

    // A call that only closes the item passes Aceita false and must not raise the box count. The
    // caption is padded to six digits: 7 shows as 000007.
    if (Aceita) {
        ++estado.contador_caixas;
        txtContador->set_caption(db::format_float("000000", estado.contador_caixas));
        estado.v_expediu_quarteio = true;
    }
    // Cleared only once written, so the next box does not inherit this quantity.
    estado.xquantidade = 0;

    pnlEtiquetaExpedida->set_visible(true);
    TimerEtiquetaLida->set_enabled(true);
    AtualizaPedidos(*this);
}

// A database error leaves before the close, so Q_Itens stays open on its old rows. On success it
// is reopened to show the new state and put back on the same item.
void TF_ExpedicaoNovoDetalhe::EncerraItemPedido(double SequencialItemPedido) {
    db::Params ps;
    ps.add("SEQUENCIAL_ITEM_PEDIDO").set_as_float(SequencialItemPedido);
    BancoEstacao().connection().execute(kEncerraItemPedido, ps);
    Q_Itens.close();
    Q_Itens.open();
    Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", core::Value(SequencialItemPedido));
}

// The first tick after a record hides the panel and stops the timer, which the next record starts
// again.
void TF_ExpedicaoNovoDetalhe::TimerEtiquetaLidaTimer(ui::Component&) {
    if (!pnlEtiquetaExpedida->visible()) return;
    pnlEtiquetaExpedida->set_visible(false);
    TimerEtiquetaLida->set_enabled(false);
}

}  // namespace korva::shipping
