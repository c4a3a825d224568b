/*
 * Builds the two-button dialog base and routes its events to virtual handlers, so that a derived
 * dialog's override runs without binding anything again.
 */
#include "frame/forms/filter.h"

#include "frame/forms/enter_key.h"
#include "platform/ui/builder.h"

namespace korva::frame {

TFilter::TFilter(ui::Component* owner) : Form(owner) {
    // Lets the form see keys ahead of the focused control, which FormKeyPress needs to handle
    // Enter for all of them.
    set_key_preview(true);
    MontaToolbarStrip(*this, *this, "Filter", 25, 67);
    B_OK = ui::add<ui::SpeedButton>(*ToolBar1, "B_OK", {0, 0, 67, 25}, "&OK");
    B_Cancela = ui::add<ui::SpeedButton>(*ToolBar1, "B_Cancela", {67, 0, 67, 25}, "&Cancela");
    on_key_press = [this](ui::Component& sender, char32_t& key) { FormKeyPress(sender, key); };
    B_OK->on_click = [this](ui::Component& sender) { B_OKClick(sender); };
    B_Cancela->on_click = [this](ui::Component& sender) { B_CancelaClick(sender); };
}

void TFilter::FormKeyPress(ui::Component&, char32_t& key) {
    TrataEnter(*this, key, EnterRule::Filter);
}

void TFilter::B_OKClick(ui::Component&) {
    close();
}

void TFilter::B_CancelaClick(ui::Component&) {
    close();
}

}  // namespace korva::frame
