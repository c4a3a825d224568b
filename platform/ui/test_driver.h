#pragma once
// The headless backend's test driver. A test queues the answers of the dialogs it expects (in
// order) and a script for each modal form it expects (by class or name); the script types into
// controls, presses keys and clicks buttons as a user would. A dialog or modal form nobody
// expected fails the test with its text.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/events.h"
#include "platform/ui/types.h"

namespace korva::ui {

class Application;
class Control;
class Form;
class MenuItem;

// Raised by the driver when the program does something the test did not expect. It is not a
// program error: the application's exception handler lets it through.
class UnexpectedInteraction : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct ShownDialog {
    DialogRequest request;
    DialogAnswer answer;
};

class TestDriver {
public:
    explicit TestDriver(Application& app) : app_(app) {}

    // Dialogs, answered in the order queued. text_part, when given, must occur in the text.
    void expect_dialog(ModalResult answer, std::string text_part = "");
    // An input box or query: the text typed and OK, or Cancel when value is empty.
    void expect_input(std::optional<std::string> value, std::string prompt_part = "");
    // An open-file dialog: the path chosen, or Cancel when path is empty; title_part, when
    // given, must occur in its title.
    void expect_file(std::optional<std::string> path, std::string title_part = "");
    // A modal form, by its class name or component name, driven by script.
    void expect_modal(std::string class_or_name, std::function<void(Form&)> script);

    // Input as a user gives it: each is one message (its errors go to the application's
    // handler, and a modal form whose result was set closes after it).
    void click(Control& c);
    void dbl_click(Control& c);
    // A mouse button pressed over the control (without the click that a release would give).
    void mouse_down(Control& c, MouseButton button = MouseButton::Left, int x = 0, int y = 0);
    void click(MenuItem& item);
    void focus(Control& c);
    void press(Form& f, int key, ShiftState shift = ss_none);
    void type(Form& f, std::string_view text);
    void type_into(Control& c, std::string_view text);  // focus, then type
    void close(Form& f);
    // Moves the application's manual clock on, firing due timers.
    void advance(std::chrono::milliseconds ms);

    const std::vector<ShownDialog>& dialogs() const { return dialogs_; }
    const std::vector<std::string>& modal_forms() const { return modal_forms_; }
    const std::vector<std::string>& failures() const { return failures_; }
    // Expectations queued and never met, as failures; true when none.
    bool verify();
    size_t pending() const { return answers_.size() + modals_.size(); }
    bool expects_dialog() const { return !answers_.empty(); }
    bool expects_modal() const { return !modals_.empty(); }
    // Forgets what is queued: a script that keeps one answer ready for whatever may come.
    void drop_pending() {
        answers_.clear();
        modals_.clear();
    }

    // Called with the text of every failure before the driver raises it.
    std::function<void(const std::string&)> on_failure;
    [[noreturn]] void fail(const std::string& text);

    // Used by the backend.
    DialogAnswer answer(const DialogRequest& r);
    void run_modal(Form& f);

private:
    struct Answer {
        DialogKind kind;
        ModalResult result;
        std::optional<std::string> value;
        std::string part;
    };
    struct ModalScript {
        std::string who;
        std::function<void(Form&)> script;
    };
    void require_usable(Control& c, const char* what);

    Application& app_;
    std::deque<Answer> answers_;
    std::deque<ModalScript> modals_;
    std::vector<ShownDialog> dialogs_;
    std::vector<std::string> modal_forms_;
    std::vector<std::string> failures_;
};

}  // namespace korva::ui
