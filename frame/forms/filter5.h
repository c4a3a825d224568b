#pragma once
// The base of the station's OK/Cancel dialogs, read by their modal result. Both buttons first
// take the focus off the focused control, so that an edit hands its text to its field and runs
// its exit handler before the dialog closes.
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

class TFilter5 : public ui::Form, public ToolbarStrip {
public:
    explicit TFilter5(ui::Component* owner);
    std::string class_name() const override { return "TFilter5"; }

    virtual void FormKeyPress(ui::Component& sender, char32_t& key);
    virtual void SpeedButton2Click(ui::Component& sender);  // OK
    virtual void SpeedButton1Click(ui::Component& sender);  // Cancel

    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton1;
};

}  // namespace korva::frame
