#pragma once
// How the list's actions refuse: the message, then the silent abort.
#include <string>

#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"

namespace korva::shipping {

[[noreturn]] inline void recusa(ui::Application& app, const std::string& texto,
                                ui::DialogType tipo) {
    ui::message_dlg(app, texto, tipo, ui::mb_ok);
    core::abort_silently();
}

}  // namespace korva::shipping
