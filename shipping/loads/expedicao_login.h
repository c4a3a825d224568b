#pragma once
// The dispatch password ("Login"): the operator types the session user's password again before
// a dispatch starts, or before a load with unchecked customers is let through. The approval
// login's layout and check, for the session's own user only.
#include <string>

#include "frame/forms/login_aprovacao.h"

namespace korva::shipping {

class TF_ExpedicaoLogin : public frame::TF_Login_Aprovacao {
public:
    TF_ExpedicaoLogin(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_ExpedicaoLogin"; }

    void FormShow(ui::Component& sender) override;
    virtual void SenhaExit(ui::Component& sender);
    void B_OKClick(ui::Component& sender) override;
    void B_CancelaClick(ui::Component& sender) override;

private:
    db::Session& session_;
    bool fechando_ = false;
};

// Set by the tax check while its login is open.
extern TF_ExpedicaoLogin* F_ExpedicaoLogin;

}  // namespace korva::shipping
