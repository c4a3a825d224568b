/*
 * Checks a user name and password through Database_Login and leaves the outcome in Conectou.
 * Success closes the dialog; failure shows an error and leaves it open for another try.
 */
#include "frame/forms/login_aprovacao.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"

namespace korva::frame {

TF_Login_Aprovacao* F_Login_Aprovacao = nullptr;

TF_Login_Aprovacao::TF_Login_Aprovacao(ui::Component* owner, db::Session& session)
    : TFilter(owner), session_(session) {
    set_name("F_Login_Aprovacao");
    MontaLoginControls(*this, *this);
    on_key_press = nullptr;  // Enter checks here instead of moving on
    on_show = [this](ui::Component& s) { FormShow(s); };
    on_key_down = [this](ui::Component& s, int& key, ui::ShiftState shift) {
        FormKeyDown(s, key, shift);
    };
    Usuario->on_exit = [this](ui::Component& s) { UsuarioExit(s); };
}

void TF_Login_Aprovacao::FormShow(ui::Component&) {
    Usuario->set_text(UsuarioBanco(session_));
    Senha->set_focus();
    // Cleared on showing, so that cancelling a reopened dialog does not report an earlier success.
    Conectou = false;
}

void TF_Login_Aprovacao::FormKeyDown(ui::Component&, int& key, ui::ShiftState) {
    // The click runs the handler TFilter bound, which calls the virtual B_OKClick and so reaches
    // the override below.
    if (key == ui::keys::enter) B_OK->click();
    if (key == ui::keys::escape) B_Cancela->click();
}

void TF_Login_Aprovacao::UsuarioExit(ui::Component&) {
    Usuario->set_text(core::upper(Usuario->text()));
}

void TF_Login_Aprovacao::B_OKClick(ui::Component&) {
    Conectou = ConfereUsuarioSenha(Database_Login, session_.database(kDataBase), Usuario->text(),
                                   Senha->text());
    if (Conectou) {
        // Name and code come from the session's user; the approver's name stays in the Usuario
        // field.
        Current_User = UsuarioBanco(session_);
        Codigo_User = CodigoUsuarioBanco(session_);
        close();
        return;
    }
    ui::message_dlg(app(), kSenhaNaoConfere, ui::DialogType::Error, ui::mb_ok);
    Current_User.clear();
    RetomaSenha(*Senha);
}

}  // namespace korva::frame
