#pragma once
// The toolbar frame beneath TF_Single_Form.
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"

namespace korva::frame {

class TF_Global_Form : public ui::Form, public ToolbarStrip {
public:
    explicit TF_Global_Form(ui::Component* owner);
    std::string class_name() const override { return "TF_Global_Form"; }

    // Closes the screen; bound to nothing here.
    virtual void B_SairClick(ui::Component& sender);
};

}  // namespace korva::frame
