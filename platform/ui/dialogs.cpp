/*
 * Builds a request for each standard dialog and hands it to the application's backend, which shows
 * it and gives back the answer. The public dialog functions go through show_modal_dialog, so each
 * wait on the operator advances the wait epoch on both sides. They differ in what they make of the
 * answer: a modal result, a typed text, a file path or nothing at all. Two further functions turn
 * enum values into the words on screen, and message_dlg takes its title from one of them.
 */
#include "platform/ui/dialogs.h"

#include "platform/core/wait_epoch.h"
#include "platform/ui/application.h"

namespace korva::ui {

namespace {

// A dialog is a wait on the operator, as a modal form is: what was read before it may be stale
// when it is shown, and what the loop ran inside it is older than its close.
DialogAnswer show_modal_dialog(Application& app, const DialogRequest& r) {
    // The second advance sits in a destructor so that it runs after show_dialog has made its
    // answer, and also when show_dialog throws.
    struct Closed {
        ~Closed() { core::advance_wait_epoch(); }
    };
    core::advance_wait_epoch();
    Closed closed;
    return app.backend().show_dialog(r);
}

}  // namespace

const char* dialog_title(DialogType t) {
    switch (t) {
        case DialogType::Warning:
            return "Aviso";
        case DialogType::Error:
            return "Erro";
        case DialogType::Information:
            return "Informação";
        case DialogType::Confirmation:
            return "Confirmação";
        default:
            return "";
    }
}

// Names a single button; a value that matches no case gives an empty caption. The result is a
// string literal, so callers must not free it.
const char* button_caption(DialogButton b) {
    switch (b) {
        case mb_yes:
            return "Sim";
        case mb_no:
            return "Não";
        case mb_ok:
            return "OK";
        case mb_cancel:
            return "Cancelar";
        case mb_abort:
            return "Anular";
        case mb_retry:
            return "Repetir";
        case mb_ignore:
            return "Ignorar";
        case mb_all:
            return "Todos";
        case mb_no_to_all:
            return "Não para todos";
        case mb_yes_to_all:
            return "Sim para todos";
        default:
            return "";
    }
}

ModalResult message_dlg(Application& app, const std::string& text, DialogType type,
                        DialogButtons buttons) {
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.type = type;
    // dialog_title has no words for Custom, so that type takes the application's title instead of
    // an empty caption.
    r.caption = type == DialogType::Custom ? app.title() : dialog_title(type);
    r.text = text;
    r.buttons = buttons;
    return show_modal_dialog(app, r).result;
}

void show_message(Application& app, const std::string& text) {
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.type = DialogType::Custom;
    r.caption = app.title();
    r.text = text;
    r.buttons = mb_ok;
    show_modal_dialog(app, r);
}

ModalResult message_box(Application& app, const std::string& text, const std::string& caption,
                        unsigned flags) {
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.caption = caption;
    r.text = text;
    // The low four bits choose the buttons and the next four the icon: 0x24 splits into 4, yes_no,
    // and 0x20, icon_question. Zero, which is mbx::ok, and unlisted values fall to a lone OK;
    // higher bits are ignored.
    switch (flags & 0x0F) {
        case mbx::ok_cancel:
            r.buttons = mb_ok_cancel;
            break;
        case mbx::abort_retry_ignore:
            r.buttons = mb_abort_retry_ignore;
            break;
        case mbx::yes_no_cancel:
            r.buttons = mb_yes_no_cancel;
            break;
        case mbx::yes_no:
            r.buttons = mb_yes_no;
            break;
        case mbx::retry_cancel:
            r.buttons = mb_retry_cancel;
            break;
        default:
            r.buttons = mb_ok;
    }
    switch (flags & 0xF0) {
        case mbx::icon_error:
            r.type = DialogType::Error;
            break;
        case mbx::icon_question:
            r.type = DialogType::Confirmation;
            break;
        case mbx::icon_warning:
            r.type = DialogType::Warning;
            break;
        case mbx::icon_information:
            r.type = DialogType::Information;
            break;
        default:
            // Without an icon flag the type is Custom, yet the caption stays the one the caller
            // passed.
            r.type = DialogType::Custom;
    }
    return show_modal_dialog(app, r).result;
}

bool input_query(Application& app, const std::string& caption, const std::string& prompt,
                 std::string& value) {
    DialogRequest r;
    r.kind = DialogKind::Input;
    r.caption = caption;
    r.text = prompt;
    r.buttons = mb_ok_cancel;
    r.value = value;
    DialogAnswer a = show_modal_dialog(app, r);
    // Any result but Ok returns before value is touched; input_box relies on this to hand back its
    // default.
    if (a.result != ModalResult::Ok) return false;
    value = a.value;
    return true;
}

std::optional<std::string> open_file_dialog(Application& app, const std::string& title,
                                            const std::string& folder,
                                            const std::string& file_name) {
    DialogRequest r;
    r.kind = DialogKind::OpenFile;
    r.caption = title;
    r.text = folder;
    r.buttons = mb_ok_cancel;
    r.value = file_name;
    DialogAnswer a = show_modal_dialog(app, r);
    // An OK without a path counts as no choice, so a returned string is never empty.
    if (a.result != ModalResult::Ok || a.value.empty()) return std::nullopt;
    return a.value;
}

std::string input_box(Application& app, const std::string& caption, const std::string& prompt,
                      const std::string& default_value) {
    std::string v = default_value;
    input_query(app, caption, prompt, v);
    return v;
}

}  // namespace korva::ui
