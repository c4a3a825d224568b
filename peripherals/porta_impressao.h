#pragma once
// The choice of the printer port of the graphic packages, kept as the "[PORTA]" line of
// ".\PORT.INI".
#include <string>

#include "frame/forms/single_form5.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/group_box.h"
#include "platform/ui/speed_button.h"

namespace korva::peripherals {

// Caption "Porta Impressão".
class TF_PortaImpressao : public frame::TF_Single_Form5 {
public:
    explicit TF_PortaImpressao(ui::Component* owner);
    ~TF_PortaImpressao() override;
    std::string class_name() const override { return "TF_PortaImpressao"; }

    void FormShow(ui::Component& sender) override;
    void b_OKClick(ui::Component& sender);

    ui::GroupBox* GroupBox1;
    ui::ComboBox* ComboBox1;
    ui::SpeedButton* b_OK;
};

// The dialog while it exists.
extern TF_PortaImpressao* F_PortaImpressao;

}  // namespace korva::peripherals
