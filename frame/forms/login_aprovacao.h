#pragma once
// The approval login asked for before a load is closed or its closing undone; the caller takes
// the approver from the user field.
#include <cstdint>
#include <string>

#include "frame/forms/filter.h"
#include "frame/forms/login_controls.h"
#include "platform/db/database.h"

namespace korva::frame {

class TF_Login_Aprovacao : public TFilter, public LoginControls {
public:
    TF_Login_Aprovacao(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_Login_Aprovacao"; }

    virtual void FormShow(ui::Component& sender);
    virtual void FormKeyDown(ui::Component& sender, int& key, ui::ShiftState shift);
    virtual void UsuarioExit(ui::Component& sender);
    void B_OKClick(ui::Component& sender) override;

    bool Conectou = false;
    std::string Current_User;
    int32_t Codigo_User = 0;
    db::Database Database_Login{"Database_Login"};

private:
    db::Session& session_;
};

// Set by the callers while the dialog is open.
extern TF_Login_Aprovacao* F_Login_Aprovacao;

}  // namespace korva::frame
