#pragma once
// The plain base screen: Enter moves on like Tab, the leave button or Esc closes the screen.
// A derived screen overrides a handler and calls this one first.
#include <string>

#include "frame/forms/global_form.h"
#include "frame/forms/leave_controls.h"

namespace korva::frame {

class TF_Single_Form : public TF_Global_Form, public LeaveControls {
public:
    explicit TF_Single_Form(ui::Component* owner);
    std::string class_name() const override { return "TF_Single_Form"; }

    virtual void FormCreate(ui::Component& sender);
    virtual void FormShow(ui::Component& sender);
    virtual void FormDestroy(ui::Component& sender);
    virtual void FormKeyPress(ui::Component& sender, char32_t& key);
    void B_SairClick(ui::Component& sender) override;
    // Clicks B_Sair, so that a rebound leave button also answers Esc.
    virtual void Sair1Click(ui::Component& sender);
};

}  // namespace korva::frame
