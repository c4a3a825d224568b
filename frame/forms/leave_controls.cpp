/*
 * Creates the leave button and the Esc menu item without binding their clicks. LigaEventosSingle
 * does that and dereferences both pointers, so it must run after this function.
 */
#include "frame/forms/leave_controls.h"

#include "platform/ui/builder.h"

namespace korva::frame {

void MontaLeaveControls(ui::Form& form, ToolbarStrip& strip, LeaveControls& leave,
                        const std::string& button_hint, const std::string& item_caption) {
    // Takes its size from the strip's tool bar, which therefore has to exist already.
    leave.B_Sair = ui::add<ui::SpeedButton>(
        *strip.ToolBar1, "B_Sair",
        {0, 0, strip.ToolBar1->button_width, strip.ToolBar1->button_height}, "&Sair");
    leave.B_Sair->set_hint(button_hint);
    leave.B_Sair->set_show_hint(true);
    leave.B_Sair->flat = true;
    leave.B_Sair->glyph = "sair";
    leave.PopupMenu3 = ui::make<ui::PopupMenu>(&form);
    leave.PopupMenu3->set_name("PopupMenu3");
    leave.Sair1 = ui::add_item(*leave.PopupMenu3, "Sair1", item_caption, "Esc");
    form.set_popup_menu(leave.PopupMenu3);
}

}  // namespace korva::frame
