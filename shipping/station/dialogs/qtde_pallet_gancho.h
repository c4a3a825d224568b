#pragma once
// The load's hook and pallet counts: a record form over the station's Q_QtdePalletGancho, each
// count on its own panel, shown by the user's rights.
#include <string>

#include "frame/detail_grid5.h"

namespace korva::db {
class DataSource;
}
namespace korva::ui {
class DBEdit;
class Label;
class Panel;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoNovoDetalheQtdePalletGancho : public frame::TF_DetailGrid5 {
public:
    TF_ExpedicaoNovoDetalheQtdePalletGancho(ui::Component* owner, db::Session& session,
                                            db::DataSource& dados);
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalheQtdePalletGancho"; }

    void FormShow(ui::Component& Sender) override;

    ui::Panel* pnlQtdeGanchos;
    ui::Label* lblQtdeGanchos;
    ui::DBEdit* edtQtdeGanchos;
    ui::Panel* pnlQtdePallet;
    ui::Label* lblQtdePallet;
    ui::DBEdit* edtQtdePallets;
};

}  // namespace korva::shipping
