#pragma once
// A captioned frame holding controls.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

class GroupBox : public Control {
public:
    explicit GroupBox(Component* owner) : Control(owner, true) {}
    std::string class_name() const override { return "TGroupBox"; }
};

}  // namespace korva::ui
