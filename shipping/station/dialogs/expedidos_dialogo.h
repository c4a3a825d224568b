#pragma once
// The volumes a load shipped, per kind of volume, with their total.
#include <string>

#include "frame/forms/single_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class DBGrid;
class Label;
}  // namespace korva::ui

namespace korva::shipping {

class TF_Expedidos : public frame::TF_Single_Form {
public:
    TF_Expedidos(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Expedidos"; }

    // Set by the caller before the screen shows.
    double vSequencialRomaneio = 0;

    void FormShow(ui::Component& Sender) override;

    db::Query Q_Expedido;
    db::DataSource DS_Expedido{&Q_Expedido};
    ui::DBGrid* DBGrid1;
    ui::Label* lblTotalExpedido;    // "Total Expedido"
    ui::Label* lblQuantidadeTotal;  // the load's shipped volumes
};

}  // namespace korva::shipping
