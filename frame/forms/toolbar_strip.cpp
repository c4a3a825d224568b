/*
 * Lays out the frame and toolbar strip of a screen and sizes its buttons to their captions.
 * MontaToolbarStrip fills the ToolbarStrip pointers from the outside in, because the inner
 * controls are created on Panel_ToolBar.
 */
#include "frame/forms/toolbar_strip.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/types.h"

namespace korva::frame {

void MontaToolbarStrip(ui::Form& form, ToolbarStrip& strip, const std::string& caption,
                       int button_height, int button_width) {
    form.set_caption(caption);
    form.set_border_style(ui::BorderStyle::Single);
    form.set_position(ui::FormPosition::ScreenCenter);
    form.set_bounds(0, 0, 640, 480);
    // Takes its width from the form, so the form's bounds must be set first.
    strip.Panel_ToolBar = ui::add<ui::Panel>(form, "Panel_ToolBar", {0, 0, form.width(), 41});
    strip.Panel_ToolBar->set_align(ui::Align::Top);
    strip.Panel_ToolBar->bevel_outer = ui::BevelCut::None;
    strip.Bevel_Panel = ui::add<ui::Bevel>(*strip.Panel_ToolBar, "Bevel_Panel", {0, 39, 0, 2});
    strip.Bevel_Panel->set_align(ui::Align::Bottom);
    strip.Bevel_Panel->shape = ui::BevelShape::TopLine;
    strip.Panel_TopToolBar =
        ui::add<ui::Panel>(*strip.Panel_ToolBar, "Panel_TopToolBar", {0, 0, 0, 2});
    strip.Panel_TopToolBar->set_align(ui::Align::Top);
    strip.Panel_TopToolBar->bevel_outer = ui::BevelCut::None;
    // Starts below the 2 pixel top panel. With button_height 33 it is 37 high and ends at 39, just
    // where Bevel_Panel begins.
    strip.ToolBar1 =
        ui::add<ui::ToolBar>(*strip.Panel_ToolBar, "ToolBar1", {0, 2, 0, button_height + 4});
    strip.ToolBar1->button_height = button_height;
    strip.ToolBar1->button_width = button_width;
    strip.ToolBar1->show_captions = true;
    strip.ToolBar1->flat = true;
}

// With a minimum of 75, a caption 50 wide gives max(75, 66) = 75 and one 80 wide gives 96. A
// button that has no application yet cannot be measured and keeps its width.
void AjustaLarguraBotao(ui::Control& button, int minimum) {
    ui::Application* app = button.application();
    if (!app) return;
    // The caption as drawn, and the tool button's frame and padding around it.
    const int texto =
        app->text_width(button.font(), ui::without_accelerator(button.display_text()));
    button.set_width(std::max(minimum, texto + 16));
}

}  // namespace korva::frame
