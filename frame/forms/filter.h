#pragma once
// The base of small OK/Cancel dialogs. OK and Cancel only close: callers read the outcome
// from the dialog's own fields, never from its modal result.
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

class TFilter : public ui::Form, public ToolbarStrip {
public:
    explicit TFilter(ui::Component* owner);
    std::string class_name() const override { return "TFilter"; }

    virtual void FormKeyPress(ui::Component& sender, char32_t& key);
    virtual void B_OKClick(ui::Component& sender);
    virtual void B_CancelaClick(ui::Component& sender);

    ui::SpeedButton* B_OK;
    ui::SpeedButton* B_Cancela;
};

}  // namespace korva::frame
