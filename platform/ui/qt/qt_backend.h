#pragma once
// The windowed backend on Qt Widgets. Each shown form is mirrored as a window with one widget
// per control; change notifications update that widget; input on a widget goes through the
// test driver's entry points (the ones a test's clicks and keys take), so a screen behaves
// alike headless and windowed. Made once a QApplication exists.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/backend.h"
#include "platform/ui/test_driver.h"

class QObject;
class QEvent;
class QWidget;

namespace korva::core {
class EventLoop;
}

namespace korva::ui::qt {

class QtBackend final : public ui::Backend {
public:
    QtBackend();
    // The loop is the application's own; it is taken from the application once attached.
    explicit QtBackend(core::EventLoop& loop);
    ~QtBackend() override;

    void attach(Application& app) override;
    DialogAnswer show_dialog(const DialogRequest& request) override;
    void run_modal(Form& form) override;
    void form_shown(Form& form) override;
    void form_ready(Form& form) override;
    void form_hidden(Form& form) override;
    void beep() override;
    void set_clipboard(std::optional<std::string> text) override;
    std::optional<std::string> clipboard() const override;
    int text_width(const Font& font, std::string_view text) const override;
    int text_height(const Font& font) const override;
    void invalidate(Control& c) override;
    void changed(Control& c, Property p) override;
    void control_gone(Control& c) override;
    void cursor_changed(Application& app) override;

    // The widget that shows a control (a form's is its window), or null when none does.
    QWidget* widget_of(const Control& c) const;
    // When the driver holds an expectation, the dialog or modal form it expects is answered
    // through its real window.
    TestDriver* test_driver() override { return driver_.get(); }
    // Scripted: the driver answers every dialog and modal form, and one it does not expect
    // fails as on the headless backend; else what it does not expect waits for the user.
    void set_scripted(bool v) { scripted_ = v; }
    // Each form shown from now on is also written, as painted, to a PNG in the folder (its
    // name, else its class, and a counter: F_Lista-1.png); empty stops it.
    void set_capture_folder(std::string folder) { capture_folder_ = std::move(folder); }
    // Writes the form's window, as painted now, to a PNG file.
    void save_picture(Form& f, const std::string& path);

private:
    struct State;
    friend class InputFilter;
    bool input_event(QObject* target, QEvent* event);
    template <class Base>
    QWidget* make_window();
    void build(Control& c, QWidget* parent);
    void forget(QWidget* w);
    void deliver(const std::function<void()>& input);
    void layout(Control& c);
    void rebuild(Control& c);
    void apply_tab_order(Form& f);
    Control* control_at(QObject* o) const;
    // The window of the active form, which a dialog shows over; null when it has none.
    QWidget* owner_window() const;
    // The form's window made the active one again, the focus on its form's active control.
    void give_back(QWidget* window);
    // Qt's focus on the widget of the form's active control, where the form has one.
    void focus_active_control(Form& f);

    Application* app_ = nullptr;
    std::unique_ptr<TestDriver> driver_;
    std::unique_ptr<State> s_;
    bool scripted_ = false;
    std::string capture_folder_;
    int captures_ = 0;
};

}  // namespace korva::ui::qt
