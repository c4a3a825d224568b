/*
 * Limits the approval login to the session's own user and lets leaving a filled password field
 * confirm it. A matching user goes on to the inherited check; fechando_, shared by the handlers,
 * keeps the closing dialog from confirming again.
 */
#include "shipping/loads/expedicao_login.h"

#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"

namespace korva::shipping {

TF_ExpedicaoLogin* F_ExpedicaoLogin = nullptr;

TF_ExpedicaoLogin::TF_ExpedicaoLogin(ui::Component* owner, db::Session& session)
    : TF_Login_Aprovacao(owner, session), session_(session) {
    set_name("F_ExpedicaoLogin");
    Senha->on_exit = [this](ui::Component& s) { SenhaExit(s); };
}

void TF_ExpedicaoLogin::FormShow(ui::Component& sender) {
    // A flag left from an earlier closing would silence the password field.
    fechando_ = false;
    TF_Login_Aprovacao::FormShow(sender);
}

void TF_ExpedicaoLogin::SenhaExit(ui::Component&) {
    if (!fechando_ && !Senha->text().empty()) B_OK->click();
}

void TF_ExpedicaoLogin::B_OKClick(ui::Component& sender) {
    // The dispatch is the session user's: another user's right password does not start it.
    if (core::upper(core::trim(Usuario->text())) != core::upper(frame::UsuarioBanco(session_))) {
        Conectou = false;
        ui::message_dlg(app(), frame::kSenhaNaoConfere, ui::DialogType::Error, ui::mb_ok);
        Current_User.clear();
        frame::RetomaSenha(*Senha);
        return;
    }
    fechando_ = true;  // the close leaves the password field: it checks nothing again
    TF_Login_Aprovacao::B_OKClick(sender);
    // After a refused password the dialog stays, so leaving the field must check again.
    fechando_ = Conectou;
}

void TF_ExpedicaoLogin::B_CancelaClick(ui::Component& sender) {
    fechando_ = true;
    TF_Login_Aprovacao::B_CancelaClick(sender);
}

}  // namespace korva::shipping
