#pragma once
// An on/off switch.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

// The on/off switch.
class ToggleSwitch : public Control {
public:
    explicit ToggleSwitch(Component* owner) : Control(owner, true) { set_tab_stop(true); }
    std::string class_name() const override { return "TToggleSwitch"; }
    bool on() const { return on_; }
    // Changing the state runs the click handler, as the user's toggle does.
    void set_on(bool v);
    void click() override { set_on(!on_); }
    void key_press(char32_t& key) override;
    std::string state_caption_on = "On", state_caption_off = "Off";
    std::string display_text() const override { return on_ ? state_caption_on : state_caption_off; }

private:
    bool on_ = false;
};

}  // namespace korva::ui
