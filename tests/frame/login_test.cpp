// The password re-check and the approval login, against real login roles of the database.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "frame/forms/login_aprovacao.h"
#include "frame/forms/verifica_senha.h"
#include "frame/lookups.h"
#include "platform/ui/builder.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// Opens the two login dialogs on top of the screen-test fixture and drives them by keyboard and
// mouse. A handler given to expect_modal plays the user while show_modal is running, and the
// checks after show_modal look at what the closed dialog left behind. Passwords are tried against
// the database's own roles, while the rights come from the employee rows inserted by the
// constructor.
class LoginTest : public test::ScreenTest {
protected:
    LoginTest() : ScreenTest("korva_tpl") {
        // The host leaves its server for the module; the checks connect there.
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        // The two right columns are opposite for SUPERVISOR and OPERADOR, so reading the wrong one
        // gives a wrong answer. KORVA holds a null and a 2, values that must not count as a
        // granted right.
        db.exec(
            "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, "
            "liberar_expedicao, encerrar_item_expedicao) VALUES "
            "(1, 'Supervisor', 'SUPERVISOR', 1, 0), (2, 'Operador', 'OPERADOR', 0, 1), "
            "(3, 'Nulo', 'KORVA', NULL, 2)");
    }
    // A refused password: the dialog open for another try, the focus on the password, all of it
    // selected, so that the one typed next replaces it.
    static void outra_tentativa(ui::Form& f, ui::Edit& senha) {
        EXPECT_TRUE(f.visible()) << "open for another try";
        EXPECT_EQ(f.active_control(), &senha);
        EXPECT_EQ(senha.sel_start(), 0);
        EXPECT_EQ(senha.sel_length(), senha.length());
    }
    // Backends of the role still connected (the server needs a moment to let one go).
    bool sem_conexao_de(const std::string& role) {
        // Up to 200 tries with 10 ms between them, about two seconds in all, before the connection
        // is taken as still open.
        for (int i = 0; i < 200; ++i) {
            if (db.scalar("SELECT count(*) FROM pg_stat_activity WHERE usename = '" + role + "'") ==
                "0")
                return true;
            usleep(10000);
        }
        return false;
    }
};

TEST_F(LoginTest, AWrongThenARightPasswordAndTheRightsOfTheUser) {
    // Registered before show_modal, which does not return until the dialog closes. One handler
    // covers a refused try and the accepted one after it, so it also checks that the dialog
    // survives the refusal.
    drv.expect_modal("TF_Verifica_Senha", [&](ui::Form& f) {
        auto& d = static_cast<TF_Verifica_Senha&>(f);
        EXPECT_EQ(d.Usuario->text(), "KORVA") << "the current user is filled in";
        EXPECT_EQ(f.active_control(), d.Usuario);
        drv.focus(*d.Usuario);
        // Without the selection the typed name would be added to the KORVA already in the field
        // instead of replacing it.
        d.Usuario->select_all();
        drv.type(f, "supervisor");
        drv.press(f, ui::keys::enter);  // on to the password
        // The name was typed in lower case and is upper case once the focus has moved on.
        EXPECT_EQ(d.Usuario->text(), "SUPERVISOR");
        EXPECT_EQ(f.active_control(), d.Senha);
        // User names ignore case but passwords do not, so this one must be refused.
        drv.type(f, "sup3r-visor");  // the right letters in the wrong case
        drv.expect_dialog(ui::ModalResult::Ok, "Senha e usuário não combinam !");
        drv.press(f, ui::keys::enter);
        EXPECT_FALSE(d.Conectou);
        outra_tentativa(f, *d.Senha);
        drv.type(f, "Sup3r-Visor");
        // One asterisk for each of the 11 characters of the new password; leftovers of the refused
        // one would make the mask longer.
        EXPECT_EQ(d.Senha->display_text(), "***********");
        drv.press(f, ui::keys::enter);
    });
    // Made without an owning handle and kept in the global pointer, because the dialog is still
    // needed after it closes for the connection and rights checks. It is freed by hand at the end.
    F_Verifica_Senha = ui::make<TF_Verifica_Senha>(&app, session);
    F_Verifica_Senha->show_modal();
    EXPECT_TRUE(F_Verifica_Senha->Conectou);
    EXPECT_FALSE(F_Verifica_Senha->Database_Login.connected()) << "closed right after the check";
    EXPECT_TRUE(sem_conexao_de("supervisor"));
    EXPECT_EQ(UsuarioBanco(session), "KORVA") << "the shared session is untouched";

    struct Case {
        const char* usuario;
        bool encerra_item, liberado;
    };
    // With encerra_item false the right comes from liberar_expedicao, with true from
    // encerrar_item_expedicao, and only the value 1 grants it. OPERADOR has 0 and 1, so the
    // answers are false and then true. KORVA has null and 2, so both are false, and a user without
    // a row is refused too.
    const Case cases[] = {
        {"SUPERVISOR", false, true}, {"SUPERVISOR", true, false}, {"OPERADOR", false, false},
        {"OPERADOR", true, true},    {"KORVA", false, false},     {"KORVA", true, false},
        {"NINGUEM", false, false},
    };
    for (const Case& c : cases) {
        // The right is looked up for the name now in the field, so one dialog can answer for
        // several users without a new login.
        F_Verifica_Senha->Usuario->set_text(c.usuario);
        F_Verifica_Senha->encerra_item = c.encerra_item;
        EXPECT_EQ(F_Verifica_Senha->Usuario_Liberado(), c.liberado)
            << c.usuario << " " << c.encerra_item;
    }
    ui::Component::free(F_Verifica_Senha);
    // The pointer is global, so it is cleared to keep later code from reaching the freed dialog.
    F_Verifica_Senha = nullptr;
}

TEST_F(LoginTest, EscInTheUserFieldCancels) {
    drv.expect_modal("TF_Verifica_Senha", [&](ui::Form& f) {
        auto& d = static_cast<TF_Verifica_Senha&>(f);
        drv.press(f, ui::keys::escape);
        EXPECT_FALSE(d.Conectou);
    });
    ui::show_modal(ui::make_owned<TF_Verifica_Senha>(&app, session),
                   [](TF_Verifica_Senha& d, ui::ModalResult) { EXPECT_FALSE(d.Conectou); });
    // Esc in the password field as well.
    drv.expect_modal("TF_Verifica_Senha", [&](ui::Form& f) {
        auto& d = static_cast<TF_Verifica_Senha&>(f);
        // The password is the right one, so a false Conectou afterwards shows that typing alone
        // does not log in and that Esc discards it.
        drv.type_into(*d.Senha, "korva");
        drv.press(f, ui::keys::escape);
    });
    ui::show_modal(ui::make_owned<TF_Verifica_Senha>(&app, session),
                   [](TF_Verifica_Senha& d, ui::ModalResult) { EXPECT_FALSE(d.Conectou); });
}

TEST_F(LoginTest, ApprovalLoginTakesTheCurrentUserAndOnlyItsPassword) {
    // The wrong password comes first, then the right one, each with a new dialog. The handlers
    // capture senha and certa by reference, which holds because show_modal runs them within the
    // same iteration.
    for (const char* senha : {"errada", "korva"}) {
        bool certa = std::string(senha) == "korva";
        drv.expect_modal("TF_Login_Aprovacao", [&](ui::Form& f) {
            auto& d = static_cast<TF_Login_Aprovacao&>(f);
            EXPECT_EQ(d.Usuario->text(), "KORVA");
            EXPECT_EQ(f.active_control(), d.Senha) << "the focus starts on the password";
            drv.type(f, senha);
            if (!certa) drv.expect_dialog(ui::ModalResult::Ok, "Senha e usuário não combinam !");
            drv.press(f, ui::keys::enter);
            if (!certa) {
                EXPECT_FALSE(d.Conectou);
                // The approving user is filled in only by a successful login, so a caller cannot
                // mistake a refused name for an approval.
                EXPECT_EQ(d.Current_User, "");
                EXPECT_EQ(f.active_control(), d.Senha);
                EXPECT_EQ(d.Senha->text(), senha) << "Enter did not move on";
                // After a refusal the dialog is still open, so the handler has to close it; with
                // the right password Enter has already done so.
                drv.press(f, ui::keys::escape);
            }
        });
        ui::show_modal(ui::make_owned<TF_Login_Aprovacao>(&app, session),
                       [&](TF_Login_Aprovacao& d, ui::ModalResult) {
                           EXPECT_EQ(d.Conectou, certa);
                           EXPECT_EQ(d.Current_User, certa ? "KORVA" : "");
                           if (certa) {
                               // The code handed back must be the one the shared session reports
                               // for its user, as both are KORVA here.
                               EXPECT_EQ(d.Codigo_User, CodigoUsuarioBanco(session));
                           }
                       });
    }
}

TEST_F(LoginTest, ApprovalLoginSelectsAWrongPasswordSoTheRightOneTypedNextConnects) {
    drv.expect_modal("TF_Login_Aprovacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_Login_Aprovacao&>(f);
        drv.type(f, "errada");
        drv.expect_dialog(ui::ModalResult::Ok, "Senha e usuário não combinam !");
        drv.press(f, ui::keys::enter);
        EXPECT_FALSE(d.Conectou);
        outra_tentativa(f, *d.Senha);
        // Typed straight over the selected wrong password. Five asterisks mean a replacement; had
        // the text been appended to "errada", there would be eleven.
        drv.type(f, "korva");
        EXPECT_EQ(d.Senha->display_text(), "*****") << "the right password replaced the wrong";
        drv.press(f, ui::keys::enter);
    });
    ui::show_modal(ui::make_owned<TF_Login_Aprovacao>(&app, session),
                   [&](TF_Login_Aprovacao& d, ui::ModalResult) {
                       EXPECT_TRUE(d.Conectou);
                       EXPECT_EQ(d.Current_User, "KORVA");
                   });
}

TEST_F(LoginTest, AUserTypedInAnyCaseLogsInAsItsRole) {
    for (const char* usuario : {"Supervisor", "SUPERVISOR", "supervisor"}) {
        drv.expect_modal("TF_Login_Aprovacao", [&](ui::Form& f) {
            auto& d = static_cast<TF_Login_Aprovacao&>(f);
            // The name is set from code, and the focus starts on the password. Moving it into the
            // user field and out again runs the same steps as a person leaving the field, after
            // which the name is upper case.
            d.Usuario->set_text(usuario);
            drv.focus(*d.Usuario);
            drv.focus(*d.Senha);
            EXPECT_EQ(d.Usuario->text(), "SUPERVISOR");
            drv.type(f, "Sup3r-Visor");
            // Confirms with the button, the other path beside Enter.
            drv.click(*d.B_OK);
        });
        ui::show_modal(
            ui::make_owned<TF_Login_Aprovacao>(&app, session),
            [&](TF_Login_Aprovacao& d, ui::ModalResult) { EXPECT_TRUE(d.Conectou) << usuario; });
    }
    // An unknown user gets the same answer as a wrong password.
    drv.expect_modal("TF_Login_Aprovacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_Login_Aprovacao&>(f);
        d.Usuario->set_text("NINGUEM");
        // This password belongs to another role, so the refusal rests on the user name alone.
        drv.type_into(*d.Senha, "Sup3r-Visor");
        drv.expect_dialog(ui::ModalResult::Ok, "Senha e usuário não combinam !");
        drv.click(*d.B_OK);
        // The refusal leaves the dialog open, and Cancel ends it.
        drv.click(*d.B_Cancela);
    });
    ui::show_modal(ui::make_owned<TF_Login_Aprovacao>(&app, session),
                   [&](TF_Login_Aprovacao& d, ui::ModalResult) { EXPECT_FALSE(d.Conectou); });
}

}  // namespace
}  // namespace korva::frame
