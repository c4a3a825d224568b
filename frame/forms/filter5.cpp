/*
 * Builds the two-button dialog base whose handlers end the modal loop with Ok or Cancel. Events go
 * through virtual handlers, so overrides in derived dialogs take effect.
 */
#include "frame/forms/filter5.h"

#include "frame/forms/enter_key.h"
#include "platform/ui/builder.h"

namespace korva::frame {

TFilter5::TFilter5(ui::Component* owner) : Form(owner) {
    set_key_preview(true);
    MontaToolbarStrip(*this, *this, "Filter5", 25, 67);
    SpeedButton2 = ui::add<ui::SpeedButton>(*ToolBar1, "SpeedButton2", {0, 0, 67, 25}, "&OK");
    SpeedButton1 = ui::add<ui::SpeedButton>(*ToolBar1, "SpeedButton1", {67, 0, 67, 25}, "&Cancela");
    on_key_press = [this](ui::Component& sender, char32_t& key) { FormKeyPress(sender, key); };
    SpeedButton2->on_click = [this](ui::Component& sender) { SpeedButton2Click(sender); };
    SpeedButton1->on_click = [this](ui::Component& sender) { SpeedButton1Click(sender); };
}

void TFilter5::FormKeyPress(ui::Component&, char32_t& key) {
    // Under this rule a memo gets no exception: Enter leaves it for the next control instead of
    // starting a new line.
    TrataEnter(*this, key, EnterRule::Filter5);
}

void TFilter5::SpeedButton2Click(ui::Component&) {
    set_active_control(nullptr);
    set_modal_result(ui::ModalResult::Ok);
}

void TFilter5::SpeedButton1Click(ui::Component&) {
    set_active_control(nullptr);
    set_modal_result(ui::ModalResult::Cancel);
}

}  // namespace korva::frame
