/*
 * Plays the user for an application without a screen. Expected answers and modal scripts wait in
 * two queues, and the backend's calls to answer() and run_modal() take from the front, so dialogs
 * must come in the order they were expected. The input methods first check that their target can
 * be used, then run the action through the application's dispatch. A mismatch goes through fail(),
 * which records it and throws, while verify() turns whatever is still queued into failures.
 */
#include "platform/ui/headless.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"
#include "platform/ui/popup_menu.h"

#include <algorithm>

namespace korva::ui {

namespace {

// Gives the button bit that answer() tests against the buttons a dialog offers. A result without a
// button, such as None, gives 0, which matches no mask, so it is refused as an answer.
DialogButtons button_of(ModalResult r) {
    switch (r) {
        case ModalResult::Ok:
            return mb_ok;
        case ModalResult::Cancel:
            return mb_cancel;
        case ModalResult::Abort:
            return mb_abort;
        case ModalResult::Retry:
            return mb_retry;
        case ModalResult::Ignore:
            return mb_ignore;
        case ModalResult::Yes:
            return mb_yes;
        case ModalResult::No:
            return mb_no;
        case ModalResult::All:
            return mb_all;
        case ModalResult::NoToAll:
            return mb_no_to_all;
        case ModalResult::YesToAll:
            return mb_yes_to_all;
        default:
            return 0;
    }
}

const char* type_name(DialogType t) {
    switch (t) {
        case DialogType::Warning:
            return "warning";
        case DialogType::Error:
            return "error";
        case DialogType::Information:
            return "information";
        case DialogType::Confirmation:
            return "confirmation";
        default:
            return "message";
    }
}

// The form and the texts it shows, so that a failure says which message came.
std::string form_label(Form& f) {
    // Only controls showing at this moment add their text. Components that are not controls fail
    // the cast and are skipped.
    std::string out = f.class_name() + " '" + f.name() + "' (\"" + f.caption() + "\")";
    for (Component* c : f.components()) {
        auto* shown = dynamic_cast<Control*>(c);
        if (shown == nullptr || !shown->showing()) continue;
        if (auto* memo = dynamic_cast<Memo*>(c); memo != nullptr && !memo->text().empty())
            out += " \"" + memo->text() + "\"";
        else if ((shown->class_name() == "TLabel" || shown->class_name() == "TPanel") &&
                 !shown->caption().empty())
            out += " \"" + shown->caption() + "\"";
    }
    return out;
}

}  // namespace

// A warning with caption Save and text Sure? reads: warning dialog "Save": "Sure?". Message boxes
// take the same branch as message dialogs.
std::string describe(const DialogRequest& r) {
    std::string kind = r.kind == DialogKind::Input ? "input box"
                       : r.kind == DialogKind::OpenFile
                           ? "file dialog"
                           : std::string(type_name(r.type)) + " dialog";
    std::string out = kind;
    if (!r.caption.empty()) out += " \"" + r.caption + "\"";
    out += ": \"" + r.text + "\"";
    return out;
}

// Never returns normally, and callers rely on that: answer() reads the front of its queue right
// after the empty check. The text is recorded before the throw, so it stays in the list even if a
// handler on the way catches the exception.
void TestDriver::fail(const std::string& text) {
    failures_.push_back(text);
    if (on_failure) on_failure(text);
    throw UnexpectedInteraction(text);
}

// An empty text part accepts a dialog with any text.
void TestDriver::expect_dialog(ModalResult answer, std::string text_part) {
    answers_.push_back({DialogKind::Message, answer, std::nullopt, std::move(text_part)});
}

// No value stands for a cancelled box. A value, even an empty string, stands for OK.
void TestDriver::expect_input(std::optional<std::string> value, std::string prompt_part) {
    ModalResult r = value ? ModalResult::Ok : ModalResult::Cancel;
    answers_.push_back({DialogKind::Input, r, std::move(value), std::move(prompt_part)});
}

void TestDriver::expect_file(std::optional<std::string> path, std::string title_part) {
    ModalResult r = path ? ModalResult::Ok : ModalResult::Cancel;
    answers_.push_back({DialogKind::OpenFile, r, std::move(path), std::move(title_part)});
}

void TestDriver::expect_modal(std::string class_or_name, std::function<void(Form&)> script) {
    modals_.push_back({std::move(class_or_name), std::move(script)});
}

// The expectation leaves the queue before it is checked, so a mismatch uses it up too. Only
// accepted dialogs reach the dialogs_ record.
DialogAnswer TestDriver::answer(const DialogRequest& r) {
    if (answers_.empty()) fail("Unexpected " + describe(r));
    Answer a = answers_.front();
    answers_.pop_front();
    // Message dialogs and message boxes answer alike; input boxes and file dialogs are their own.
    auto sort = [](DialogKind k) { return k == DialogKind::MessageBox ? DialogKind::Message : k; };
    bool input = r.kind == DialogKind::Input || r.kind == DialogKind::OpenFile;
    if (sort(a.kind) != sort(r.kind))
        fail("Expected " +
             std::string(a.kind == DialogKind::Input      ? "an input box"
                         : a.kind == DialogKind::OpenFile ? "a file dialog"
                                                          : "a dialog") +
             " but got " + describe(r));
    // Input boxes and file dialogs may match on caption or text; the line break keeps a one-line
    // part from matching across the two. Message dialogs match on their text alone.
    std::string hay = input ? r.caption + "\n" + r.text : r.text;
    if (!a.part.empty() && hay.find(a.part) == std::string::npos)
        fail("Expected a dialog with \"" + a.part + "\" but got " + describe(r));
    // The answer must be a button on offer: Yes for a dialog with only OK and Cancel gives 0 here
    // and fails.
    if (!input && !(button_of(a.result) & r.buttons))
        fail("The answer is not a button of the " + describe(r));
    DialogAnswer out{a.result, a.value.value_or("")};
    dialogs_.push_back({r, out});
    return out;
}

// The form is noted in modal_forms_ before any check, so an unexpected one is listed too.
void TestDriver::run_modal(Form& f) {
    modal_forms_.push_back(f.class_name() + ":" + f.name());
    if (modals_.empty()) fail("Unexpected modal form " + form_label(f));
    // The script is copied and removed before it runs, because it may open another modal form,
    // which enters this method again and needs the next script at the front.
    ModalScript m = modals_.front();
    modals_.pop_front();
    // The class name must match exactly, the form's name in any case.
    if (m.who != f.class_name() && !core::iequals(m.who, f.name()))
        fail("Expected the modal form " + m.who + " but got " + form_label(f));
    // The script or the messages after it may free the form. The guard is tested first below, so
    // that a freed form is not touched.
    auto guard = f.alive();
    if (m.script) m.script(f);
    // A modal result set by the script closes the form only once the current message is done, so
    // pending messages run before the check that it closed.
    app_.process_messages();
    if (!guard.expired() && f.modal() && f.visible())
        fail("The modal form " + form_label(f) + " is still open after its script");
}

// Reports every leftover instead of stopping at the first, which is why it does not use fail().
// Both queues end up empty, so a second call returns true unless something new was expected.
bool TestDriver::verify() {
    bool ok = true;
    while (!answers_.empty()) {
        failures_.push_back("An expected dialog never showed" +
                            (answers_.front().part.empty()
                                 ? std::string()
                                 : ": \"" + answers_.front().part + "\""));
        if (on_failure) on_failure(failures_.back());
        answers_.pop_front();
        ok = false;
    }
    while (!modals_.empty()) {
        failures_.push_back("The expected modal form " + modals_.front().who + " never showed");
        if (on_failure) on_failure(failures_.back());
        modals_.pop_front();
        ok = false;
    }
    return ok;
}

// Stops input that a real user could not give. The verb in what goes into the message, as in:
// Cannot click TButton 'ok'. A control without a form skips the second check.
void TestDriver::require_usable(Control& c, const char* what) {
    if (!c.showing() || !c.enabled_chain())
        fail(std::string("Cannot ") + what + " " + c.class_name() + " '" + c.name() +
             "': it is hidden or disabled");
    if (Form* f = c.form(); f && !f->visible())
        fail(std::string("Cannot ") + what + " '" + c.name() + "': its form is not showing");
}

void TestDriver::click(Control& c) {
    require_usable(c, "click");
    app_.dispatch(
        [&] {
            // The focus moves before the click, as with a real mouse, so the control being left
            // runs its exit handler (a data edit posts its text) before the click handler reads
            // anything. Controls that are not tab stops leave the focus where it is.
            if (c.windowed() && c.tab_stop() && c.can_focus() && !c.focused()) c.set_focus();
            c.click();
        },
        &c);
}

void TestDriver::dbl_click(Control& c) {
    require_usable(c, "double-click");
    app_.dispatch([&] { c.dbl_click(); }, &c);
}

void TestDriver::mouse_down(Control& c, MouseButton button, int x, int y) {
    require_usable(c, "press the mouse on");
    app_.dispatch([&] { c.mouse_down(button, ss_none, x, y); }, &c);
}

void TestDriver::click(MenuItem& item) {
    if (!item.enabled() || !item.visible())
        fail("Cannot click menu item '" + item.name() + "': it is disabled or hidden");
    app_.dispatch([&] { item.click(); }, &item);
}

void TestDriver::focus(Control& c) {
    require_usable(c, "focus");
    if (!c.can_focus()) fail("Cannot focus '" + c.name() + "'");
    app_.dispatch([&] { c.set_focus(); }, &c);
}

// The key goes to the form, not to a control, so shortcuts and key preview get their turn before
// the focused control.
void TestDriver::press(Form& f, int key, ShiftState shift) {
    if (!f.visible()) fail("Cannot press a key on " + form_label(f) + ": it is not showing");
    app_.dispatch([&] { f.press_key(key, shift); }, &f);
}

void TestDriver::type(Form& f, std::string_view text) {
    if (!f.visible()) fail("Cannot type on " + form_label(f) + ": it is not showing");
    app_.dispatch([&] { f.type_text(text); }, &f);
}

void TestDriver::type_into(Control& c, std::string_view text) {
    focus(c);
    // An enter or exit handler can send the focus elsewhere, and the text would then land in
    // another control.
    if (!c.focused()) fail("'" + c.name() + "' did not take the focus");
    type(*c.form(), text);
}

void TestDriver::close(Form& f) {
    app_.dispatch([&] { f.close(); }, &f);
}

// Time moves on inside a dispatch; the call after it handles messages still waiting, so their
// effects are there when this returns.
void TestDriver::advance(std::chrono::milliseconds ms) {
    app_.dispatch([&] { app_.loop().advance(ms); });
    app_.process_messages();
}

int HeadlessBackend::text_width(const Font& font, std::string_view text) const {
    // Adding 2 rounds the division up: size 8 gives 18 / 3 = 6 per character, so "abc" is 18 wide.
    // The lower bound keeps a zero or negative size from giving no width. Characters are counted,
    // not UTF-8 bytes.
    int per_char = std::max(1, (font.size * 2 + 2) / 3);
    return per_char * static_cast<int>(core::utf8_length(text));
}

int HeadlessBackend::text_height(const Font& font) const {
    // Whole-number division: size 8 gives 8 + 2 + 3 = 13.
    return font.size + font.size / 3 + 3;
}

TestDriver& test_driver(Application& app) {
    TestDriver* d = app.backend().test_driver();
    if (!d) throw core::Error("The application's backend has no test driver");
    return *d;
}

// Gives 0 when the application has no headless backend, where test_driver() throws for a missing
// driver.
int beep_count(Application& app) {
    HeadlessBackend* h = app.headless();
    return h ? h->beeps() : 0;
}

}  // namespace korva::ui
