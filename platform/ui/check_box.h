#pragma once
// A check box with an optional grayed state.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class CheckBox : public Control {
public:
    explicit CheckBox(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TCheckBox"; }
    bool checked() const { return state_ == CheckState::Checked; }
    // A change of state runs the click handler, also when set by code (as in the original).
    void set_checked(bool v) { set_state(v ? CheckState::Checked : CheckState::Unchecked); }
    CheckState state() const { return state_; }
    virtual void set_state(CheckState s);
    bool allow_grayed = false;
    // The user's click toggles (through grayed when allowed).
    void click() override;
    void key_press(char32_t& key) override;  // Space toggles

protected:
    // As a data link shows the field.
    void set_state_quietly(CheckState s) {
        state_ = s;
        notify(Property::Checked);
    }

private:
    CheckState state_ = CheckState::Unchecked;
};

}  // namespace korva::ui
