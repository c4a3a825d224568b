#pragma once
// A bar of tool buttons along the top of its parent. Its visible controls stand side by side
// from its left edge, in the order of their left positions (a hidden one leaves no gap).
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

protected:
    void child_changed(Control& child) override;

private:
    bool arranging_ = false;
};

}  // namespace korva::ui
