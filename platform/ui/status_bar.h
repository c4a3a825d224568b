#pragma once
// The status line at the bottom of a form, in panels.
#include <string>
#include <vector>

#include "platform/ui/control.h"

namespace korva::ui {

struct StatusPanel {
    std::string text;
    int width = 50;
    Alignment alignment = Alignment::Left;
};

class StatusBar : public Control {
public:
    explicit StatusBar(Component* owner) : Control(owner, true) { set_align(Align::Bottom); }
    std::string class_name() const override { return "TStatusBar"; }
    std::vector<StatusPanel> panels;
    bool simple_panel = false;
    std::string simple_text;
};

}  // namespace korva::ui
