#pragma once
// What the screens need from the desktop: dialogs, running a modal form, the clipboard and the
// beep, and word of each change to a control. The headless backend answers from a test
// driver; a windowed one draws.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace korva::ui {

class Application;
class Control;
class Form;
class TestDriver;

// What changed on a control, so that a windowed backend updates that one widget.
enum class Property {
    Bounds,
    Text,  // caption or text
    Font,
    Color,
    Enabled,
    Visible,
    ReadOnly,
    Alignment,
    TabOrder,
    Parent,
    Hint,
    Checked,    // check boxes, radio buttons, toggle switches, speed buttons
    Items,      // the items of a list or combo
    ItemIndex,  // the selected item
    Value,      // a progress bar's position or range, a numeric edit's value
    Menu,       // a popup menu's items
    Focus       // the control took the focus
};

enum class DialogType { Warning, Error, Information, Confirmation, Custom };

// Button sets of a message dialog.
enum DialogButton : uint16_t {
    mb_yes = 1,
    mb_no = 2,
    mb_ok = 4,
    mb_cancel = 8,
    mb_abort = 16,
    mb_retry = 32,
    mb_ignore = 64,
    mb_all = 128,
    mb_no_to_all = 256,
    mb_yes_to_all = 512
};
using DialogButtons = uint16_t;
inline constexpr DialogButtons mb_yes_no = mb_yes | mb_no;
inline constexpr DialogButtons mb_yes_no_cancel = mb_yes | mb_no | mb_cancel;
inline constexpr DialogButtons mb_ok_cancel = mb_ok | mb_cancel;
inline constexpr DialogButtons mb_abort_retry_ignore = mb_abort | mb_retry | mb_ignore;
inline constexpr DialogButtons mb_retry_cancel = mb_retry | mb_cancel;

enum class DialogKind { Message, MessageBox, Input, OpenFile };

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    DialogType type = DialogType::Information;
    std::string caption;
    std::string text;  // the message, the prompt of an input box, or a file dialog's folder
    DialogButtons buttons = mb_ok;
    std::string value;  // an input box's default, or a file dialog's file name
};

struct DialogAnswer {
    ModalResult result = ModalResult::Cancel;
    std::string value;  // an input box's text, or the chosen file's path, after OK
};

class Backend {
public:
    virtual ~Backend() = default;
    // The application this backend serves, told once it exists (its loop among it).
    virtual void attach(Application&) {}
    // Shows the dialog and returns the user's answer.
    virtual DialogAnswer show_dialog(const DialogRequest& request) = 0;
    // Runs a modal form until it closes (its modal result is set and its close accepted).
    virtual void run_modal(Form& form) = 0;
    virtual void form_shown(Form&) {}
    // The form is showing and its show handler has run.
    virtual void form_ready(Form&) {}
    virtual void form_hidden(Form&) {}
    virtual void beep() = 0;
    virtual void set_clipboard(std::optional<std::string> text) = 0;
    virtual std::optional<std::string> clipboard() const = 0;
    // Text measures in pixels for controls that size themselves to their text.
    virtual int text_width(const Font& font, std::string_view text) const = 0;
    virtual int text_height(const Font& font) const = 0;
    // A control's look changed: a windowed backend repaints it.
    virtual void invalidate(Control&) {}
    // One property of a control changed after it was made.
    virtual void changed(Control&, Property) {}
    // The control is about to go (its destruction has begun).
    virtual void control_gone(Control&) {}
    // The application's mouse pointer changed (the hourglass while something works).
    virtual void cursor_changed(Application&) {}
    // The driver a test answers dialogs and modal forms with, where the backend has one.
    virtual TestDriver* test_driver() { return nullptr; }
};

}  // namespace korva::ui
