#pragma once
// A box, frame or line drawn for grouping.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

class Bevel : public Control {
public:
    explicit Bevel(Component* owner) : Control(owner, false) {}
    std::string class_name() const override { return "TBevel"; }
    BevelShape shape = BevelShape::Box;
    bool lowered = true;
};

}  // namespace korva::ui
