/*
 * Counts the lots a load shipped per kind of volume and shows them in a grid with the grand total
 * beneath. The constructor binds grid and query once; each show puts vSequencialRomaneio into the
 * query and runs it again. The total travels with the rows, so no second statement is needed.
 */
#include "shipping/station/dialogs/expedidos_dialogo.h"

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/label.h"

namespace korva::shipping {

namespace {

// The outer window sum repeats the grand total on each row: groups of 10 and 5 both carry
// QUANTIDADE_TOTAL 15. A lot's own product, where it has one, decides the kind of volume ahead of
// the order item's.
constexpr const char* kExpedido = R"(SELECT /*PRG #4402*/ X.*,
       SUM(X.QUANTIDADE) OVER () QUANTIDADE_TOTAL
  FROM (SELECT PR.ESPECIE_VOLUME, COUNT(*) QUANTIDADE
          FROM KORVA_VEN.ITEM_PEDIDO_LOTE L
          JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO
          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO
          JOIN KORVA_VEN.PRODUTO PR
            ON PR.SEQUENCIAL_PRODUTO = NVL(L.SEQUENCIAL_PRODUTO, I.SEQUENCIAL_PRODUTO)
         WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
         GROUP BY PR.ESPECIE_VOLUME) X
 ORDER BY X.ESPECIE_VOLUME)";

}  // namespace

TF_Expedidos::TF_Expedidos(ui::Component* owner, db::Session& session)
    : TF_Single_Form(owner), Q_Expedido(session, frame::kDataBase) {
    set_name("F_Expedidos");
    set_caption("Expedidos");
    Q_Expedido.name = "Q_Expedido";
    Q_Expedido.sql().set_text(kExpedido);
    DBGrid1 = ui::add<ui::DBGrid>(*this, "DBGrid1", {0, 40, 300, 240});
    DBGrid1->set_data_source(&DS_Expedido);
    DBGrid1->add_column("ESPECIE_VOLUME", "Unidade");
    DBGrid1->add_column("QUANTIDADE", "Quantidade");
    // The grid's footer.
    lblTotalExpedido = ui::add<ui::Label>(*this, "lblTotalExpedido", {8, 286, 120, 16});
    lblTotalExpedido->set_caption("Total Expedido");
    lblQuantidadeTotal = ui::add<ui::Label>(*this, "lblQuantidadeTotal", {136, 286, 100, 16});
}

void TF_Expedidos::FormShow(ui::Component& Sender) {
    TF_Single_Form::FormShow(Sender);
    Q_Expedido.close();
    Q_Expedido.param_by_name("SEQUENCIAL_ROMANEIO").set_value(vSequencialRomaneio);
    Q_Expedido.open();
    // A load with nothing shipped gives no row, hence no total to read.
    lblQuantidadeTotal->set_caption(
        Q_Expedido.is_empty() ? "0" : Q_Expedido.field_by_name("QUANTIDADE_TOTAL").as_string());
}

}  // namespace korva::shipping
