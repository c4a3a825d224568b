/*
 * Builds the toolbar strip, then adds a left-aligned spacer without an outer bevel, 8 wide, to the
 * strip's panel.
 */
#include "frame/forms/global_form5.h"

#include "platform/ui/builder.h"

namespace korva::frame {

TF_Global_Form5::TF_Global_Form5(ui::Component* owner) : Form(owner) {
    MontaToolbarStrip(*this, *this, "<Inserir um Título>", 26, 70);
    Panel_Separator_1 = ui::add<ui::Panel>(*Panel_ToolBar, "Panel_Separator_1", {0, 0, 8, 0});
    Panel_Separator_1->set_align(ui::Align::Left);
    Panel_Separator_1->bevel_outer = ui::BevelCut::None;
}

}  // namespace korva::frame
