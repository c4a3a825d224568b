#pragma once
// A stoppage of the loading, recorded for the station's current order with its reason: the
// order's load, the database user and the server's time as the screen opened.
#include <functional>
#include <string>

#include "frame/controls/num_edit.h"
#include "frame/detail_grid2.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::ui {
class DBText;
class Label;
class SpeedButton;
}  // namespace korva::ui

namespace korva::shipping {

class TF_ExpedicaoParalisacao : public frame::TF_DetailGrid2 {
public:
    TF_ExpedicaoParalisacao(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoParalisacao"; }

    // The order, set by the opener.
    double vSequencialPedido = 0;

    db::Query Q_Paralisacao;
    db::DataSource DS_Paralisacao;
    ui::DBText* DBText1;  // Romaneio
    ui::DBText* DBText2;  // Pedido
    ui::DBText* DBText3;  // Data
    ui::DBText* DBText4;  // Usuário
    frame::TNumEdit* NumEdit1;
    ui::Label* Label6;
    ui::SpeedButton* b_motivo;
    ui::SpeedButton* b_CadastroMotivo;

    void FormCreate(ui::Component& Sender) override;
    void FormShow(ui::Component& Sender) override;
    void b_motivoClick(ui::Component& Sender);
    void NumEdit1Exit(ui::Component& Sender);
    void NumEdit1KeyDown(ui::Component& Sender, int& Key, ui::ShiftState Shift);
    void b_CadastroMotivoClick(ui::Component& Sender);
    // Inserts the stoppage as one unit of work and closes; a refusal leaves the screen open.
    void B_GravaClick(ui::Component& Sender) override;
};

}  // namespace korva::shipping
