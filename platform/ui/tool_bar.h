#pragma once
// A bar of tool buttons along the top of its parent.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class ToolBar : public Control {
public:
    explicit ToolBar(Component* owner) : Control(owner, true) { set_align(Align::Top); }
    std::string class_name() const override { return "TToolBar"; }
    int button_height = 22;
    int button_width = 23;
    bool show_captions = false;
    bool flat = false;
};

}  // namespace korva::ui
