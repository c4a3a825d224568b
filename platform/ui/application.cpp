/*
 * Keeps track of the forms on screen and runs handlers under one exception policy. dispatch calls
 * the function, sends what it throws to handle_exception, and then lets check_modal close the
 * innermost modal form if a result was set. The list of shown forms is ordered by activation, so
 * its last entry is the one that gets the activation when the active form is hidden.
 */
#include "platform/ui/application.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"

namespace korva::ui {

Application::Application(std::unique_ptr<Backend> backend)
    : Component(nullptr), backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<HeadlessBackend>(*this);
    backend_->attach(*this);
}

Application::Application(const BackendMaker& make_backend) : Component(nullptr) {
    backend_ = make_backend(loop_);  // the loop is made by now
    if (!backend_) backend_ = std::make_unique<HeadlessBackend>(*this);
    backend_->attach(*this);
}

Application::~Application() {
    // Forms go while the loop and the backend still exist.
    destroy_components();
}

HeadlessBackend* Application::headless() {
    return dynamic_cast<HeadlessBackend*>(backend_.get());
}

// Rethrows to sort the exception by type; the two special types must be caught before
// std::exception to keep them from the handler. Whatever doesn't derive from std::exception passes
// on to the caller.
void Application::handle_exception(std::exception_ptr e, Component* sender) {
    try {
        std::rethrow_exception(e);
    } catch (const core::SilentAbort&) {
    } catch (const UnexpectedInteraction&) {
        throw;  // a test's failure, not the program's
    } catch (const std::exception& ex) {
        if (on_exception) {
            on_exception(sender ? *sender : *this, ex);
        } else {
            message_dlg(*this, ex.what(), DialogType::Error, mb_ok);
        }
    }
}

void Application::dispatch(const std::function<void()>& fn, Component* sender) {
    try {
        fn();
    } catch (...) {
        handle_exception(std::current_exception(), sender);
    }
    check_modal();
}

void Application::process_messages() {
    // Checks after each round, so a modal result set by one round closes its form before the next
    // one runs.
    while (loop_.process_pending())
        check_modal();
    check_modal();
}

void Application::check_modal() {
    Form* f = modal_form();
    if (f && f->modal_result() != ModalResult::None) f->close_modal();
}

void Application::beep() {
    backend_->beep();
}

std::string Application::clipboard_text() const {
    return backend_->clipboard().value_or("");
}

void Application::form_shown(Form* f) {
    // Removing the form first keeps it in the list once and moves it to the end when it is shown
    // again.
    shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
    shown_.push_back(f);
    backend_->form_shown(*f);
}

void Application::form_hidden(Form* f) {
    shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
    backend_->form_hidden(*f);
    if (active_form_ == f) {
        // Cleared before the event, so an on_deactivate handler finds no active form instead of
        // the one being hidden.
        active_form_ = nullptr;
        fire(f->on_deactivate, *f);
        // The form beneath takes the activation back (a modal form's caller among them).
        if (!shown_.empty()) activate(shown_.back());
    }
}

// Drops each pointer the application holds to the form. Unlike form_hidden it fires no event and
// activates no other form.
void Application::form_gone(Form* f) {
    backend_->control_gone(*f);
    shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
    modal_.erase(std::remove(modal_.begin(), modal_.end(), f), modal_.end());
    if (active_form_ == f) active_form_ = nullptr;
}

void Application::activate(Form* f) {
    if (active_form_ == f) return;
    if (Form* old = active_form_) {
        active_form_ = nullptr;
        fire(old->on_deactivate, *old);
    }
    active_form_ = f;
    shown_.erase(std::remove(shown_.begin(), shown_.end(), f), shown_.end());
    shown_.push_back(f);
    fire(f->on_activate, *f);
}

void Application::set_cursor(Cursor c) {
    // Setting the same cursor again doesn't reach the backend.
    if (c == cursor_) return;
    cursor_ = c;
    backend().cursor_changed(*this);
}

}  // namespace korva::ui
