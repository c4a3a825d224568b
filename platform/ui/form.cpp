/*
 * Runs a form's life on screen: showing, modal running, closing, keyboard focus and the routing of
 * keys. active_ is the chosen control and entered_ tells whether it really holds the focus, so a
 * choice made while the form is hidden waits for show(). Moves of the focus go through
 * focus_control, which gives up when a handler it runs moves the focus again. A key passes from
 * press_key through shortcuts, dialog keys and the form's preview to the focused control, then on
 * as a character through press_char.
 */
#include "platform/ui/form.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/wait_epoch.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/main_menu.h"
#include "platform/ui/popup_menu.h"

namespace korva::ui {

namespace {

// The given application wins over the owner's. With neither, construction throws, so the other
// methods can use app_ without a null test.
Application* find_app(Component* owner, Application* app) {
    if (app) return app;
    if (owner)
        if (Application* a = owner->application()) return a;
    throw core::Error("A form needs the application object");
}

}  // namespace

Form::Form(Component* owner, Application* app) : Control(owner, true), app_(find_app(owner, app)) {
    set_visible_state(false);
    set_caption("");
}

Form::~Form() {
    // Done while the Form part still exists, so that a notification sent during it still reaches
    // Form's override.
    destroy_components();
    app_->form_gone(this);
}

void Form::after_construction() {
    fire(on_create, *this);
}

void Form::before_destruction() {
    if (visible()) {
        set_visible_state(false);
        app_->form_hidden(this);
    }
    fire(on_destroy, *this);
}

void Form::set_menu(MainMenu* m) {
    menu_ = m;
    // Lets notification() clear menu_ when the menu goes first; press_key would otherwise follow a
    // dangling pointer.
    subscribe(m);
}

void Form::notification(Component* gone) {
    Control::notification(gone);
    if (gone == menu_) menu_ = nullptr;
}

// --- focus -------------------------------------------------------------------------------

void Form::set_active_control(Control* c) {
    if (c && c->form() != this) throw core::Error("Invalid active control");
    // While hidden, the choice is just noted, without handlers or a can_focus test; show() makes
    // that test later.
    if (!visible()) {
        active_ = c;
        entered_ = false;
        return;
    }
    if (c && !c->can_focus()) throw core::Error("Cannot focus a disabled or invisible window");
    focus_control(c);
}

void Form::focus_control(Control* target) {
    // Counted before the early return: when an exit handler sets the focus back to the current
    // control, the outer call still sees a new serial and stops, so the focus stays.
    uint64_t serial = ++focus_serial_;
    if (target == active_ && entered_) return;
    if (active_ && entered_) {
        // Leave from the focused control outwards, up to a container that holds the target.
        for (Control* c = active_; c && c != this; c = c->parent()) {
            if (target && c->contains(target)) break;
            // When an exit handler itself moves the focus, its control is not exited a second
            // time, but the containers around it are.
            if (c == exiting_) continue;
            // An exit handler that raises keeps the focus, and leaves no mark behind.
            struct Exiting {
                Control*& slot;
                Control* outer;
                ~Exiting() { slot = outer; }
            } exiting{exiting_, exiting_};
            exiting_ = c;
            auto guard = c->alive();
            c->do_exit();
            if (guard.expired()) return;
            if (focus_serial_ != serial) return;  // an exit handler moved or kept the focus
        }
    }
    Control* old = entered_ ? active_ : nullptr;
    active_ = target;
    entered_ = target != nullptr;
    if (!target) return;
    target->notify(Property::Focus);
    std::vector<Control*> chain;
    // Containers that already held the old focus are not entered again. The others are entered
    // from the outside in, so a newly reached panel comes before the edit inside it.
    for (Control* c = target; c && c != this; c = c->parent()) {
        if (old && c->contains(old)) break;
        chain.push_back(c);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->do_enter();
        if (focus_serial_ != serial) return;
    }
}

std::vector<Control*> Form::tab_order_list() const {
    std::vector<Control*> out;
    std::function<void(const Control*)> walk = [&](const Control* parent) {
        std::vector<Control*> kids;
        for (Control* c : parent->controls())
            if (c->windowed()) kids.push_back(c);
        // Controls with equal tab orders keep their order in controls(). Each container is
        // followed directly by its own children.
        std::stable_sort(kids.begin(), kids.end(),
                         [](Control* a, Control* b) { return a->tab_order() < b->tab_order(); });
        for (Control* c : kids) {
            out.push_back(c);
            walk(c);
        }
    };
    walk(this);
    return out;
}

Control* Form::find_next_control(Control* from, bool forward) const {
    auto list = tab_order_list();
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    int start = -1;
    if (from) start = static_cast<int>(std::find(list.begin(), list.end(), from) - list.begin());
    // With no starting control, or one not in the list, going forward starts at n - 1 so the first
    // step lands on 0; going backward starts at 0 and lands on n - 1.
    if (start < 0 || start >= n) start = forward ? n - 1 : 0;
    int i = start;
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i - 1 + n) % n;
        Control* c = list[i];
        if (c != from && c->tab_stop() && c->can_focus()) return c;
    }
    return nullptr;
}

void Form::select_next(bool forward) {
    if (Control* c = find_next_control(active_, forward)) c->set_focus();
}

void Form::select_first() {
    if (Control* c = find_next_control(nullptr, true)) c->set_focus();
}

// No exit handler runs here, unlike in control_hidden; the focus is simply forgotten, so no later
// key goes to the removed control.
void Form::control_removed(Control* c) {
    if (active_ && c->contains(active_)) {
        active_ = nullptr;
        entered_ = false;
    }
}

void Form::control_hidden(Control* c) {
    // A control hidden or disabled with the focus inside gives it up: the form is left
    // without an active control (the control's exit handler runs), as in the original.
    if (active_ && c->contains(active_) && entered_ && visible()) focus_control(nullptr);
}

// --- showing -----------------------------------------------------------------------------

void Form::set_visible(bool v) {
    if (v)
        show();
    else
        hide();
}

void Form::show() {
    if (!visible()) {
        set_visible_state(true);
        app_->form_shown(this);
        fire(on_show, *this);
        if (!visible()) return;  // hidden again by its show handler
        app_->backend().form_ready(*this);
    }
    app_->activate(this);
    if (!visible()) return;
    // A control chosen while the form was hidden gets the focus now; if it can no longer take it,
    // the first suitable one in tab order does.
    if (active_ && !entered_) {
        if (active_->can_focus())
            focus_control(active_);
        else
            active_ = nullptr;
    }
    if (!active_) select_first();
}

void Form::hide() {
    if (!visible()) return;
    // Marked hidden before on_hide runs, so a handler that calls hide() again returns at once.
    set_visible_state(false);
    fire(on_hide, *this);
    app_->form_hidden(this);
}

ModalResult Form::show_modal() {
    if (visible() || modal_) throw core::Error("Cannot make a visible window modal");
    // Set before show(), so a handler that calls close() meanwhile leaves a result for the modal
    // run instead of hiding the form.
    modal_ = true;
    modal_result_ = ModalResult::None;
    app_->modal_.push_back(this);
    core::advance_wait_epoch();
    auto guard = alive();
    try {
        show();
        app_->check_modal();
        if (modal_) app_->backend().run_modal(*this);
        if (modal_) {  // the backend gave up on it
            modal_result_ = ModalResult::Cancel;
            end_modal();
        }
    } catch (...) {
        // A handler that raises must not leave the form on the modal list, but the form may be
        // gone by now.
        if (!guard.expired() && modal_) end_modal();
        throw;
    }
    return modal_result_;
}

void Form::end_modal() {
    core::advance_wait_epoch();
    auto& m = app_->modal_;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
    modal_ = false;
    hide();
}

void Form::close_modal() {
    // This stays None when close_query refuses, so the switch below resets the result and the form
    // remains open and modal.
    CloseAction action = CloseAction::None;
    try {
        if (close_query()) {
            action = CloseAction::Hide;
            fire(on_close, *this, action);
        }
    } catch (...) {
        // A failing close handler (a refused save) keeps the form open; the error goes to the
        // application's handler as any other handler's would.
        modal_result_ = ModalResult::None;
        app_->handle_exception(std::current_exception(), this);
        return;
    }
    switch (action) {
        case CloseAction::None:
            modal_result_ = ModalResult::None;
            return;
        case CloseAction::Free:
            end_modal();
            release();
            return;
        default:
            end_modal();
    }
}

void Form::close() {
    // A modal form is not hidden here, nor does on_close run; a result already chosen is kept,
    // otherwise closing counts as Cancel.
    if (modal_) {
        if (modal_result_ == ModalResult::None) modal_result_ = ModalResult::Cancel;
        return;
    }
    if (!close_query()) return;
    CloseAction action = CloseAction::Hide;
    fire(on_close, *this, action);
    switch (action) {
        case CloseAction::None:
            break;
        case CloseAction::Hide:
            hide();
            break;
        case CloseAction::Free:
            hide();
            release();
            break;
        case CloseAction::Minimize:
            window_state_ = WindowState::Minimized;
            break;
    }
}

bool Form::close_query() {
    bool can = true;
    fire(on_close_query, *this, can);
    return can;
}

void Form::release() {
    // Freed from the loop, so the close code that called this can finish, and show_modal can still
    // read its result. After a second release, the later post finds the guard expired and does
    // nothing.
    std::weak_ptr<void> guard = alive();
    Form* self = this;
    app_->loop().post([guard, self] {
        if (!guard.expired()) Component::free(self);
    });
}

// --- keys ----------------------------------------------------------------------------------

bool Form::dispatch_dialog_char(Control* c, char32_t ch) {
    for (Control* child : c->controls()) {
        if (!child->visible() || !child->enabled()) continue;
        if (child->dialog_char(ch)) return true;
        if (dispatch_dialog_char(child, ch)) return true;
    }
    return false;
}

bool Form::dialog_key(int key, ShiftState shift, Control* target) {
    // The control has first say: a memo may want Enter for a line break.
    if (target->wants_key(key, shift)) return false;
    if (key == keys::tab && !(shift & (ss_ctrl | ss_alt))) {
        select_next(!(shift & ss_shift));
        return true;
    }
    if ((key == keys::enter || key == keys::escape) && shift == ss_none) {
        // The default button takes Enter (unless another button has the focus); the cancel
        // button takes Esc.
        if (key == keys::enter)
            if (auto* focused_button = dynamic_cast<Button*>(target)) {
                focused_button->click();  // the focused button acts as the default one
                return true;
            }
        // The first usable button in tab order with the matching role is clicked; without one,
        // false lets the key go on to the control.
        for (Control* c : tab_order_list()) {
            auto* b = dynamic_cast<Button*>(c);
            if (!b || !b->showing() || !b->enabled_chain()) continue;
            if ((key == keys::enter && b->is_default()) || (key == keys::escape && b->cancel())) {
                b->click();
                return true;
            }
        }
    }
    return false;
}

void Form::press_key(int key, ShiftState shift) {
    Control* target = active_ && entered_ ? active_ : this;
    // The order decides who wins: each step that takes the key returns, so a shortcut beats the
    // control's own use of a key, and dialog keys never reach the preview.
    ShortCut sc = make_shortcut(key, shift);
    // Menu shortcuts come first: the popup menus from the control outwards, then the main menu.
    for (Control* c = target; c; c = c->parent())
        if (c->popup_menu() && c->popup_menu()->dispatch_shortcut(sc)) return;
    if (menu_ && menu_->dispatch_shortcut(sc)) return;
    if ((shift & ss_alt) && !(shift & ss_ctrl) && key > ' ' && key < 0x80) {
        if (dispatch_dialog_char(this, static_cast<char32_t>(key))) return;
    }
    if (target != this && dialog_key(key, shift, target)) return;
    if (key_preview_ && target != this) {
        // The handler gets the key by reference; setting it to 0 stops it before the control sees
        // it.
        fire(on_key_down, *this, key, shift);
        if (key == 0) return;
    }
    target->key_down(key, shift);
    if (key == 0) return;
    char32_t ch = 0;
    // Ctrl and Alt combinations give no character, so an edit handles Ctrl+C once, in key_down.
    // Unshifted letters are lowered: 65 + 32 = 97 turns 'A' into 'a'.
    if (!(shift & (ss_ctrl | ss_alt))) {
        if (key == keys::enter || key == keys::escape || key == keys::back) ch = key;
        if (key == keys::tab) ch = '\t';
        if (key == keys::space || (key >= '0' && key <= '9')) ch = static_cast<char32_t>(key);
        if (key >= 'A' && key <= 'Z')
            ch = static_cast<char32_t>((shift & ss_shift) ? key : key + 32);
    }
    if (ch) press_char(ch);
    int up = key;
    if (up) target->key_up(up, shift);
}

void Form::press_char(char32_t ch) {
    // Looked up afresh, since key_down may have moved the focus; the character follows it.
    Control* target = active_ && entered_ ? active_ : this;
    if (key_preview_ && target != this) {
        fire(on_key_press, *this, ch);
        if (ch == 0) return;
    }
    target->key_press(ch);
}

void Form::type_text(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = core::utf8_decode(text, i);
        Control* target = active_ && entered_ ? active_ : this;
        // Letters and digits come with their key code, as a keyboard sends them.
        int key = 0;
        if (cp < 0x80 && std::isalnum(static_cast<int>(cp)))
            key = std::toupper(static_cast<int>(cp));
        // Typing "b" sends key 'B', then the character 'b'. Shortcuts, dialog keys and key_up play
        // no part here, and a key set to 0 drops just its own character.
        if (key) {
            if (key_preview_ && target != this) {
                fire(on_key_down, *this, key, ss_none);
                if (key == 0) continue;
            }
            target->key_down(key, ss_none);
            if (key == 0) continue;
        }
        press_char(cp);
    }
}

}  // namespace korva::ui
