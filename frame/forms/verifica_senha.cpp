/*
 * Asks for a user and password again and records the outcome in Conectou, which outlives the short
 * login connection. Showing the dialog fills in the user name and clears Conectou; Enter moves
 * from user to password and then to B_OK, whose handler runs the check. Usuario_Liberado is a
 * separate question: it looks up the right of the user name in the field and does not consult
 * Conectou.
 */
#include "frame/forms/verifica_senha.h"

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {

TF_Verifica_Senha* F_Verifica_Senha = nullptr;

TF_Verifica_Senha::TF_Verifica_Senha(ui::Component* owner, db::Session& session)
    : TFilter(owner), Query1(session, kDataBase), session_(session) {
    set_name("F_Verifica_Senha");
    MontaLoginControls(*this, *this);
    set_key_preview(false);
    Query1.sql().add("SELECT /*PRG #4760*/ * FROM DUAL");
    // The lambdas call virtual methods, so a derived dialog's overrides run without being
    // connected again.
    on_create = [this](ui::Component& s) { FormCreate(s); };
    on_show = [this](ui::Component& s) { FormShow(s); };
    Usuario->on_exit = [this](ui::Component& s) { UsuarioExit(s); };
    Usuario->on_key_down = [this](ui::Component& s, int& key, ui::ShiftState shift) {
        UsuarioKeyDown(s, key, shift);
    };
    Senha->on_key_down = [this](ui::Component& s, int& key, ui::ShiftState shift) {
        SenhaKeyDown(s, key, shift);
    };
}

void TF_Verifica_Senha::FormCreate(ui::Component&) {
    // Cleared at creation and not in FormShow, so a caller can set it before showing the dialog.
    encerra_item = false;
}

void TF_Verifica_Senha::FormShow(ui::Component&) {
    Usuario->set_text(UsuarioBanco(session_));
    // A success from an earlier showing must not count for this one.
    Conectou = false;
}

void TF_Verifica_Senha::UsuarioExit(ui::Component&) {
    Usuario->set_text(core::upper(Usuario->text()));
}

void TF_Verifica_Senha::UsuarioKeyDown(ui::Component&, int& key, ui::ShiftState) {
    if (key == ui::keys::enter) Senha->set_focus();
    if (key == ui::keys::escape) B_Cancela->click();
}

void TF_Verifica_Senha::SenhaKeyDown(ui::Component&, int& key, ui::ShiftState) {
    if (key == ui::keys::enter) B_OK->click();
    if (key == ui::keys::escape) B_Cancela->click();
}

// The dialog closes only on success. After a refusal it stays open with Conectou false, ready for
// another password.
void TF_Verifica_Senha::B_OKClick(ui::Component&) {
    try {
        Query1.open();  // binds it to the shared database
    } catch (const ui::UnexpectedInteraction&) {
        throw;
    } catch (...) {
    }
    // Opening was only for the binding, and its failure is passed over: the answer comes from the
    // login connection alone.
    Query1.close();
    Conectou = ConfereUsuarioSenha(Database_Login, session_.database(kDataBase), Usuario->text(),
                                   Senha->text());
    if (Conectou) {
        close();
        return;
    }
    ui::message_dlg(app(), kSenhaNaoConfere, ui::DialogType::Error, ui::mb_ok);
    RetomaSenha(*Senha);
}

bool TF_Verifica_Senha::Usuario_Liberado() {
    db::Query q(session_, kDataBase);
    q.sql().add(encerra_item ? "SELECT /*PRG #4760*/ ENCERRAR_ITEM_EXPEDICAO"
                             : "SELECT /*PRG #4760*/ LIBERAR_EXPEDICAO");
    q.sql().add("  FROM KORVA_RH.FUNCIONARIO");
    q.sql().add(" WHERE USERNAME = :USUARIO");
    q.param_by_name("USUARIO").set_as_string(Usuario->text());
    q.open();
    // No row and a null right both mean no; a value of 0 or 2 fails the comparison below.
    if (q.eof() || q.field(0).is_null()) return false;
    return q.field(0).as_float() == 1;
}

}  // namespace korva::frame
