#pragma once
// The hooks and pallets that leave with the load: the user's two rights decide which count the
// record form shows; saving writes both to the load.
#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class PalletsGanchos {
public:
    explicit PalletsGanchos(TF_ExpedicaoNovoDetalhe& estacao);

    void btnPalletsGanchosClick(ui::Component& sender);
    // Both 0, then the rights of the database user's employee row when there is one.
    void PermissoesPalletGancho(core::Value& ganchos, core::Value& pallets);

    db::Query Q_QtdePalletGancho;
    db::UpdateSql U_QtdePalletGancho;
    db::DataSource DS_QtdePalletGancho{&Q_QtdePalletGancho};

private:
    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
