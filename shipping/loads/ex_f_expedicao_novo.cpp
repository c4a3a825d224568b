/*
 * Opens the list of loads for the host and settles how long the screen lives. Ex_F_ExpedicaoNovo
 * creates it, publishes it in F_ExpedicaoNovo and reads both clocks; ExibeTelaExpedicao then shows
 * it. A modal screen is freed on every way out, a failed clock reading included, while a non-modal
 * one stays with the application that owns it.
 */
#include "shipping/loads/ex_f_expedicao_novo.h"

#include <cmath>

#include "frame/lookups.h"
#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "platform/ui/dialogs.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

TF_ExpedicaoNovo* F_ExpedicaoNovo = nullptr;

std::function<core::DateTime()> RelogioEstacao = [] { return core::DateTime::now(); };

namespace {

constexpr int64_t kToleranciaSegundos = 3 * 60 * 60;  // 0.125 day

// Rounding to whole seconds keeps the noise of fractional days from tipping a difference of
// exactly three hours.
int64_t segundos(core::DateTime d) {
    return static_cast<int64_t>(std::llround(d.value() * 86400.0));
}

}  // namespace

// With the server at 12:00:00, a workstation at 15:00:00 passes and one at 15:00:01 does not.
bool RelogiosConferem(core::DateTime servidor, core::DateTime local) {
    const int64_t s = segundos(servidor), l = segundos(local);
    return !(s - kToleranciaSegundos > l || s + kToleranciaSegundos < l);
}

void ExibeTelaExpedicao(TF_ExpedicaoNovo* Tela, bool Modal, core::DateTime servidor,
                        core::DateTime local) {
    if (!Modal) {
        Tela->show();
        return;
    }
    // The screen goes when the call ends, whatever happened; the reference is cleared first,
    // while it still names this screen.
    struct Libera {
        TF_ExpedicaoNovo* tela;
        ~Libera() {
            // A newer screen may have taken the reference meanwhile; that one must stay.
            if (F_ExpedicaoNovo == tela) F_ExpedicaoNovo = nullptr;
            ui::Component::free(tela);
        }
    } libera{Tela};
    if (!RelogiosConferem(servidor, local)) {
        ui::message_dlg(Tela->app(), "Data/hora do servidor é muito diferente do computador local.",
                        ui::DialogType::Warning, ui::mb_ok);
        return;
    }
    Tela->show_modal();
}

void Ex_F_ExpedicaoNovo(ui::Application& app, db::Session& session, bool modal) {
    auto* tela = ui::make<TF_ExpedicaoNovo>(&app, session);
    F_ExpedicaoNovo = tela;
    core::DateTime servidor, local;
    try {
        servidor = frame::DataHoraServidor(session);
        local = RelogioEstacao();
    } catch (...) {
        // Not shown: a modal call frees it as it would after showing it.
        if (modal) {
            if (F_ExpedicaoNovo == tela) F_ExpedicaoNovo = nullptr;
            ui::Component::free(tela);
        }
        throw;
    }
    ExibeTelaExpedicao(tela, modal, servidor, local);
}

}  // namespace korva::shipping
