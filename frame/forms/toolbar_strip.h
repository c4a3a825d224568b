#pragma once
// The toolbar strip along the top of every base screen: a panel holding a line along its
// bottom, a top panel and the tool bar with the screen's buttons.
#include <string>

#include "platform/ui/bevel.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"
#include "platform/ui/tool_bar.h"

namespace korva::frame {

struct ToolbarStrip {
    ui::Panel* Panel_ToolBar = nullptr;
    ui::Bevel* Bevel_Panel = nullptr;
    ui::Panel* Panel_TopToolBar = nullptr;
    ui::ToolBar* ToolBar1 = nullptr;
};

// Builds the frame of a base screen: its caption, a single border, centred on the screen, and
// the strip with tool buttons of the given size.
void MontaToolbarStrip(ui::Form& form, ToolbarStrip& strip, const std::string& caption,
                       int button_height, int button_width);

// Widens a tool button to its caption, as a bar that shows captions does, and never below the
// given width. Headless, the measure is the headless backend's.
void AjustaLarguraBotao(ui::Control& button, int minimum);

}  // namespace korva::frame
