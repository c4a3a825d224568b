#pragma once
// The host's way into the shipping screen: the list of loads, shown modally (after the
// comparison of the server's clock with the workstation's) or not.
#include <functional>

#include "platform/core/date_time.h"

namespace korva::ui {
class Application;
}
namespace korva::db {
class Session;
}

namespace korva::shipping {

class TF_ExpedicaoNovo;

// The list of loads most recently created; cleared when a modal call frees its screen.
extern TF_ExpedicaoNovo* F_ExpedicaoNovo;

// The workstation's clock (local date and time); tests replace it.
extern std::function<core::DateTime()> RelogioEstacao;

// Creates the list owned by the application into F_ExpedicaoNovo, reads the server's and the
// workstation's clocks and shows it. A failure of the server-time query reaches the caller.
void Ex_F_ExpedicaoNovo(ui::Application& app, db::Session& session, bool modal);

// Non-modal: shows and returns. Modal: refuses with a warning when the clocks are more than
// three hours apart (compared in whole seconds), else shows modally; then frees the screen.
void ExibeTelaExpedicao(TF_ExpedicaoNovo* Tela, bool Modal, core::DateTime servidor,
                        core::DateTime local);

// Whether the server's and the workstation's clocks are at most three hours apart.
bool RelogiosConferem(core::DateTime servidor, core::DateTime local);

}  // namespace korva::shipping
