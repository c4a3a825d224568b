#pragma once
// The windowed backend on Qt Widgets. Each shown form is mirrored as a window with one widget
// per control; change notifications update that widget; input on a widget goes to the same
// entry points the test driver uses, so a screen behaves alike headless and windowed. Made
// once a QApplication exists.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"
#include "platform/ui/test_driver.h"

class QWidget;

namespace korva::core {
class EventLoop;
}

namespace korva::ui::qt {

class FormWindow;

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
    void form_hidden(Form& form) override;
    void beep() override;
    void set_clipboard(std::optional<std::string> text) override;
    std::optional<std::string> clipboard() const override;
    int text_width(const Font& font, std::string_view text) const override;
    int text_height(const Font& font) const override;
    void invalidate(Control& c) override;
    void changed(Control& c, Property p) override;
    void control_gone(Control& c) override;

    // The widget that shows a control (a form's is its window), or null when none does.
    QWidget* widget_of(const Control& c) const;
    // When the driver holds an expectation, dialogs and modal forms are answered through
    // their real windows.
    TestDriver* test_driver() override { return driver_.get(); }

private:
    Application* app_ = nullptr;
    std::unique_ptr<TestDriver> driver_;
    std::map<const Form*, std::unique_ptr<FormWindow>> windows_;
};

}  // namespace korva::ui::qt
