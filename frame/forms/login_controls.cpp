#include "frame/forms/login_controls.h"

#include "platform/core/text.h"
#include "platform/ui/builder.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {

void MontaLoginControls(ui::Form& form, LoginControls& c) {
    form.set_caption("Login");
    form.set_border_icons(ui::bi_system_menu);
    form.set_bounds(0, 0, 320, 180);
    c.Image1 = ui::add<ui::Image>(form, "Image1", {8, 48, 48, 48});
    c.Label1 =
        ui::add<ui::Label>(form, "Label1", {64, 48, 240, 13}, "Digite o nome do usuário e a senha");
    c.Label2 = ui::add<ui::Label>(form, "Label2", {64, 76, 60, 13}, "Usuário");
    c.Label3 = ui::add<ui::Label>(form, "Label3", {64, 104, 60, 13}, "Senha");
    c.Usuario = ui::add<ui::Edit>(form, "Usuario", {128, 72, 170, 21});
    c.Usuario->set_char_case(ui::CharCase::Upper);
    c.Usuario->set_tab_order(0);
    c.Senha = ui::add<ui::Edit>(form, "Senha", {128, 100, 170, 21});
    c.Senha->set_password_char(U'*');
    c.Senha->set_tab_order(1);
}

void RetomaSenha(ui::Edit& senha) {
    // The field usually keeps the focus through the refusal, and so is not entered again: it
    // selects its text here.
    senha.set_focus();
    senha.select_all();
    senha.notify(ui::Property::Text);
}

bool ConfereUsuarioSenha(db::Database& login, const db::Database& shared,
                         const std::string& usuario, const std::string& senha) {
    try {
        login.close();
        login.set_params(shared.params());
        login.set_param_value("SERVER NAME", shared.param_value("SERVER NAME"));
        // Oracle's user names know no case; the database's login roles are lower case.
        login.set_param_value("USER NAME", core::lower(usuario));
        login.set_param_value("PASSWORD", senha);
        login.open();
    } catch (const ui::UnexpectedInteraction&) {
        throw;
    } catch (...) {
        // Refused for whatever reason: the same answer for all of them.
    }
    bool conectou = login.connected();
    login.close();
    // The password is not kept once the check is done.
    login.set_param_value("PASSWORD", "");
    return conectou;
}

}  // namespace korva::frame
