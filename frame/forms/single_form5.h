#pragma once
// The plain base screen: Enter moves on like Tab, the leave button or Esc closes the screen.
// A derived screen overrides a handler and calls this one first.
#include <string>

#include "frame/forms/global_form5.h"
#include "frame/forms/leave_controls.h"

namespace korva::frame {

class TF_Single_Form5 : public TF_Global_Form5, public LeaveControls {
public:
    explicit TF_Single_Form5(ui::Component* owner);
    std::string class_name() const override { return "TF_Single_Form5"; }

    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormDestroy(ui::Component& sender);
    virtual void FormKeyPress(ui::Component& sender, char32_t& key);
    virtual void B_SairClick(ui::Component& sender);
    // Clicks B_Sair, so that a rebound leave button also answers Esc.
    virtual void Sair1Click(ui::Component& sender);
};

}  // namespace korva::frame
