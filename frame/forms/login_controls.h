#pragma once
// What the password re-check and the approval login share: the user and password fields on a
// TFilter, and the check itself, made by opening a second database connection with the typed
// user and password.
#include <string>

#include "platform/db/database.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace korva::frame {

struct LoginControls {
    ui::Image* Image1 = nullptr;
    ui::Label* Label1 = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Label* Label3 = nullptr;
    ui::Edit* Usuario = nullptr;  // forced to upper case
    ui::Edit* Senha = nullptr;    // taken as typed, shown as "*"
};

// Builds the layout on the dialog (caption "Login", system menu only).
void MontaLoginControls(ui::Form& form, LoginControls& c);

// Connects `login` with the shared database's parameters, the user and the password; true when
// the server let the user in. The connection is closed again at once; any failure (wrong
// password, unknown or locked user, unreachable server) is false, and its text is not kept.
// User names match without regard to case, as Oracle's do.
bool ConfereUsuarioSenha(db::Database& login, const db::Database& shared,
                         const std::string& usuario, const std::string& senha);

// The password field back for another try after a refusal: focused, its text selected, so the
// password typed next replaces the refused one.
void RetomaSenha(ui::Edit& senha);

// The text shown when the check fails.
inline constexpr const char* kSenhaNaoConfere = "Senha e usuário não combinam !";

}  // namespace korva::frame
