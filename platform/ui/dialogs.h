#pragma once
// Message dialogs, message boxes and input boxes, all through the application's backend.
#include <optional>
#include <string>

#include "platform/ui/backend.h"

namespace korva::ui {

class Application;

ModalResult message_dlg(Application& app, const std::string& text, DialogType type,
                        DialogButtons buttons);
// The words the standard dialogs show, in the screens' language: a button's caption ("Sim",
// "Não", "Cancelar", "OK"...) and a message dialog's title by its type ("Aviso", "Erro",
// "Informação", "Confirmação"; empty for a custom one).
const char* button_caption(DialogButton b);
const char* dialog_title(DialogType t);
void show_message(Application& app, const std::string& text);

// Message boxes with the original's flags and results.
namespace mbx {
inline constexpr unsigned ok = 0, ok_cancel = 1, abort_retry_ignore = 2, yes_no_cancel = 3,
                          yes_no = 4, retry_cancel = 5;
inline constexpr unsigned icon_error = 0x10, icon_question = 0x20, icon_warning = 0x30,
                          icon_information = 0x40;
}  // namespace mbx
// Returns the pressed button as a modal result (IDOK 1 ... IDNO 7).
ModalResult message_box(Application& app, const std::string& text, const std::string& caption,
                        unsigned flags);

// The typed text after OK; the default after Cancel.
std::string input_box(Application& app, const std::string& caption, const std::string& prompt,
                      const std::string& default_value);
// True after OK, with value holding the typed text; value unchanged after Cancel.
bool input_query(Application& app, const std::string& caption, const std::string& prompt,
                 std::string& value);

// An open-file dialog with its title, the folder it opens in and the file name it offers: the
// chosen file's path, or nothing after Cancel.
std::optional<std::string> open_file_dialog(Application& app, const std::string& title,
                                            const std::string& folder,
                                            const std::string& file_name = {});

}  // namespace korva::ui
