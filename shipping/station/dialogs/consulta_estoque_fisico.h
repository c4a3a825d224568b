#pragma once
// The physical stock of the station's product in a warehouse at a date: boxes and kilograms
// per chamber, address, production date and SIF.
#include <string>

#include "frame/consult_form5.h"
#include "platform/core/date_time.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class BandedTableView;
class Grid;
class Label;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ConsultaEstoqueFisico : public frame::TF_Consult_Form5 {
public:
    TF_ConsultaEstoqueFisico(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ConsultaEstoqueFisico"; }

    // Set by the caller before the screen shows.
    core::DateTime dData_Base;
    double nAlmoxarifado = 0;
    double nProduto = 0;

    void FormShow(ui::Component& Sender) override;
    void Q_EstoqueFisicoAfterOpen(db::Query& dataset);

    db::Query Q_EstoqueFisico;
    db::DataSource DS_EstoqueFisico{&Q_EstoqueFisico};
    // Chamber, address, production date and SIF, then the stock under its band, with sums.
    ui::Label* lblAlmoxarifado;  // the headings: warehouse, product, base date
    ui::Label* lblProduto;
    ui::Label* lblDataBase;
    ui::Grid* cxGrid1;
    ui::BandedTableView* cxGrid1DBBandedTableView1;

private:
    void MontaGrade();
};

}  // namespace korva::shipping
