/*
 * Recomputes the current order's shipped flag in the database, then lets the order list move on.
 * The click runs one update through ExecutaUnidade and hands the same key to AvancaPedidoExpedido,
 * which rereads the orders, unless a carcass entry holds it back, and steps forward only if the
 * flag reads 1.
 */
#include "shipping/station/orders/liberacao_faturamento.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

namespace {

// The order is shipped when no item of it is open; an order without items is too.
constexpr const char* kLiberaFaturamento = R"(BEGIN /*PRG #7843*/
  UPDATE KORVA_VEN.PEDIDO P
     SET EXPEDIDO = CASE
                      WHEN (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I
                             WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                               AND I.EXPEDIDO = 1) =
                           (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I
                             WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)
                      THEN 1 ELSE 0
                    END
   WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;
END;)";

}  // namespace

LiberacaoFaturamento::LiberacaoFaturamento(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.b_liberar_faturamento->on_click = [this](ui::Component& s) {
        b_liberar_faturamentoClick(s);
    };
}

void LiberacaoFaturamento::b_liberar_faturamentoClick(ui::Component&) {
    // Copied first, because the advance reopens Q_Pedidos and needs the key to find this order
    // again.
    const double pedido = e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float();
    e_.ExecutaUnidade([&] {
        db::Query libera(e_.Sessao(), frame::kDataBase);
        libera.name = "Q_LiberaFaturamento";
        libera.sql().set_text(kLiberaFaturamento);
        libera.param_by_name("SEQUENCIAL_PEDIDO").set_value(pedido);
        libera.execute();
    });
    // Comes after the unit so that the reopened list reads the new flag.
    e_.Pedidos.AvancaPedidoExpedido(pedido);
}

}  // namespace korva::shipping
