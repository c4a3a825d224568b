#pragma once
// A radio button; checking one unchecks its siblings.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class RadioButton : public Control {
public:
    explicit RadioButton(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TRadioButton"; }
    bool checked() const { return checked_; }
    // Checking one unchecks its siblings; checking runs the click handler.
    void set_checked(bool v);
    void click() override { set_checked(true); }

private:
    bool checked_ = false;
};

}  // namespace korva::ui
