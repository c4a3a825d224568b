#pragma once
// A tool bar's button.
#include <string>

#include "platform/ui/speed_button.h"

namespace korva::ui {

// A tool bar's button.
class ToolButton : public SpeedButton {
public:
    using SpeedButton::SpeedButton;
    std::string class_name() const override { return "TToolButton"; }
    bool separator = false;
};

}  // namespace korva::ui
