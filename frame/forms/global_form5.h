/*
 * Declares a form joined with the toolbar strip and one extra panel.
 */
#pragma once
// The toolbar frame beneath TF_Single_Form5.
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"

namespace korva::frame {

class TF_Global_Form5 : public ui::Form, public ToolbarStrip {
public:
    explicit TF_Global_Form5(ui::Component* owner);
    std::string class_name() const override { return "TF_Global_Form5"; }

    // Set by the constructor, as a child of the strip's Panel_ToolBar.
    ui::Panel* Panel_Separator_1;
};

}  // namespace korva::frame
