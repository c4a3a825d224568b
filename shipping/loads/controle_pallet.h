#pragma once
// Pallet control ("Controle Pallet's"): how many pallets each order of a load carries. Orders
// without a stored count propose their shipping pallets of 'CSO' products; the counts typed are
// stored per order and their sum on the load, then handed to the opener.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/forms/single_form5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class DBGrid;
class Label;
class Panel;
class SpeedButton;
}  // namespace korva::ui

namespace korva::shipping {

// One order's row: the count typed (or proposed) and the count the order has stored.
struct LinhaPallet {
    double digitado = 0;
    double gravado = 0;
};
// What a save puts on the load: the rows above 0 as typed, each other row at its stored count;
// none when no row is above 0 (the save then writes nothing).
std::optional<double> TotalPallets(const std::vector<LinhaPallet>& linhas);

class TF_ControlePallet : public frame::TF_Single_Form5 {
public:
    TF_ControlePallet(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ControlePallet"; }

    // Called with the load's new total after a save that stored one.
    std::function<void(ui::Component& sender, double quantidade)> vAtualizaQtde;

    db::Query q_pedidos;
    db::UpdateSql upd_pedidos;  // no statements: rows are never written through the dataset
    db::DataSource ds_pedidos;
    ui::DBGrid* grdPedidos;
    ui::SpeedButton* SpeedButton1;
    ui::Panel* pnlRodape;
    // The footer: what the save will put on the load, or the load's stored count when it
    // would write nothing.
    ui::Label* lblTotalPallet;

    // Opens the orders of the load.
    void AbrePedidos(int64_t romaneio);
    // A typed quantity of the current row (run as the row is posted).
    void grdPedidosQtdePalletPropertiesValidate();
    void SpeedButton1Click(ui::Component& sender);
    void SomaRodape();

private:
    std::vector<LinhaPallet> Linhas();
    db::Session& session_;
    int64_t romaneio_ = 0;
};

}  // namespace korva::shipping
