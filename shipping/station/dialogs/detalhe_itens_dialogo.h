#pragma once
// The boxes shipped into one order item, newest first, with what is left of the item in
// units and kilograms.
#include <string>

#include "frame/forms/single_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/db_grid.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class Label;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalheItens : public frame::TF_Single_Form {
public:
    TF_ExpedicaoNovoDetalheItens(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheItens"; }

    // The station's item, set by the caller before it opens Q_Item_Pedido_Lote.
    double restante = 0;
    bool por_unidade = false;

    void Q_Item_Pedido_LoteAfterOpen(db::Query& dataset);
    void DBGrid1DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);

    db::Query Q_Item_Pedido_Lote;
    db::DataSource DS_Item_Pedido_Lote{&Q_Item_Pedido_Lote};
    ui::DBGrid* DBGrid1;
    ui::Label* lblProduto;
    ui::Label* lblQuantidadeTotal;
    ui::Label* lblPesoTotal;
    ui::Label* lblPesoMedio;
    ui::Label* lblPesoRestante;
    ui::Label* lblQuantidadeRestante;
};

}  // namespace korva::shipping
