#pragma once
// Static text, with an accelerator that focuses another control.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class Label : public Control {
public:
    explicit Label(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TLabel"; }
    // Alt+accelerator moves the focus to the focus control.
    bool dialog_char(char32_t key) override;
    Control* focus_control() const { return focus_control_; }
    void set_focus_control(Control* c);
    bool auto_size = true;
    bool word_wrap = false;
    bool transparent = false;
    bool show_accel_char = true;
    TextLayout layout = TextLayout::Top;

protected:
    void notification(Component* gone) override;

private:
    Control* focus_control_ = nullptr;
};

}  // namespace korva::ui
