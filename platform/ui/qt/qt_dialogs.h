#pragma once
// Dialogs as Qt windows: message boxes with the buttons of their set, input boxes and the
// open-file dialog.
#include <optional>
#include <string>

#include "platform/ui/backend.h"

class QWidget;

namespace korva::ui::qt {

// Shows the dialog until it is answered, over the owner's window when one is given. With a
// scripted answer, the window is answered by its own button as soon as it shows; else the user
// answers.
DialogAnswer run_dialog(const DialogRequest& request, const std::string& app_title,
                        const std::optional<DialogAnswer>& scripted, QWidget* owner);

}  // namespace korva::ui::qt
