/*
 * Declares a container control with a centred caption, whose bevel and background settings are
 * plain public fields, so writing to them runs no code and notifies nobody.
 */
#pragma once
// A container with bevels; its caption is centred.
#include <string>

#include "platform/ui/control.h"

namespace korva::ui {

enum class BevelCut { None, Lowered, Raised, Space };

class Panel : public Control {
public:
    explicit Panel(Component* owner) : Control(owner, true) { set_alignment(Alignment::Center); }
    std::string class_name() const override { return "TPanel"; }
    BevelCut bevel_outer = BevelCut::Raised;
    BevelCut bevel_inner = BevelCut::None;
    int bevel_width = 1;
    bool parent_background = true;
};

}  // namespace korva::ui
