#pragma once
// A flat button that never takes the focus.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

// A button drawn inside a tool bar or panel; it does not take the focus.
class SpeedButton : public Control {
public:
    explicit SpeedButton(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TSpeedButton"; }
    bool dialog_char(char32_t key) override;
    void click() override;
    bool flat = false;
    bool down = false;
    int group_index = 0;
    bool allow_all_up = false;
    std::string glyph;  // the picture's name
};

}  // namespace korva::ui
