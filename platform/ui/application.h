#pragma once
// The application object: the one user-interface loop (timers and device events), the handler
// of unhandled exceptions, the forms on screen and the modal stack, the clipboard and the beep.
// Forms and components reach it through their owner chain; nothing here is process-wide.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event_loop.h"
#include "platform/ui/backend.h"
#include "platform/ui/component.h"

namespace korva::ui {

class Form;
class HeadlessBackend;

class Application : public Component {
public:
    // Without a backend the headless one is used.
    explicit Application(std::unique_ptr<Backend> backend = nullptr);
    // A backend made on the application's own loop: a windowed one runs that loop on its own.
    using BackendMaker = std::function<std::unique_ptr<Backend>(core::EventLoop&)>;
    explicit Application(const BackendMaker& make_backend);
    ~Application() override;
    std::string class_name() const override { return "TApplication"; }
    Application* application() const override { return const_cast<Application*>(this); }

    core::EventLoop& loop() { return loop_; }
    Backend& backend() { return *backend_; }
    // The headless backend, or null under another one.
    HeadlessBackend* headless();

    const std::string& title() const { return title_; }
    void set_title(std::string t) { title_ = std::move(t); }

    // The one handler of unhandled exceptions (the silent abort never reaches it). Without a
    // handler the error's text is shown in an error dialog.
    std::function<void(Component& sender, const std::exception& e)> on_exception;
    void handle_exception(std::exception_ptr e, Component* sender = nullptr);
    // Runs fn as one delivered message: its exceptions go to the handler, and a modal form
    // whose modal result was set on the way closes afterwards.
    void dispatch(const std::function<void()>& fn, Component* sender = nullptr);
    // Runs what is pending on the loop (posted calls, ready devices, due timers).
    void process_messages();

    // Forms on screen, last activated last; the active form.
    Form* active_form() const { return active_form_; }
    const std::vector<Form*>& shown_forms() const { return shown_; }
    Form* modal_form() const { return modal_.empty() ? nullptr : modal_.back(); }
    // Closes the innermost modal form when its modal result is set.
    void check_modal();

    // The mouse pointer over the whole application (the hourglass while something works).
    enum class Cursor { Default, HourGlass, SqlWait, Hand };
    Cursor cursor() const { return cursor_; }
    void set_cursor(Cursor c);

    void beep();
    int text_width(const Font& font, std::string_view text) const {
        return backend_->text_width(font, text);
    }
    int text_height(const Font& font) const { return backend_->text_height(font); }
    void set_clipboard_text(const std::string& text) { backend_->set_clipboard(text); }
    std::string clipboard_text() const;
    bool clipboard_has_text() const { return backend_->clipboard().has_value(); }
    void clear_clipboard() { backend_->set_clipboard(std::nullopt); }

private:
    friend class Form;
    void form_shown(Form* f);
    void form_hidden(Form* f);
    void form_gone(Form* f);
    void activate(Form* f);

    core::EventLoop loop_;
    std::unique_ptr<Backend> backend_;
    std::string title_;
    std::vector<Form*> shown_;
    std::vector<Form*> modal_;
    Form* active_form_ = nullptr;
    Cursor cursor_ = Cursor::Default;
};

}  // namespace korva::ui
