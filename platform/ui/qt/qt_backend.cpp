#include "platform/ui/qt/qt_backend.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace korva::ui::qt {

class FormWindow {};

QtBackend::QtBackend() = default;
QtBackend::QtBackend(core::EventLoop&) : QtBackend() {}
QtBackend::~QtBackend() = default;

void QtBackend::attach(Application& app) {
    app_ = &app;
    driver_ = std::make_unique<TestDriver>(app);
}

DialogAnswer QtBackend::show_dialog(const DialogRequest& request) {
    return driver_->answer(request);
}

void QtBackend::run_modal(Form& form) {
    driver_->run_modal(form);
}

void QtBackend::form_shown(Form&) {}
void QtBackend::form_hidden(Form&) {}
void QtBackend::beep() {
    QApplication::beep();
}
void QtBackend::set_clipboard(std::optional<std::string>) {}
std::optional<std::string> QtBackend::clipboard() const {
    return std::nullopt;
}
int QtBackend::text_width(const Font&, std::string_view text) const {
    return static_cast<int>(text.size()) * 6;
}
int QtBackend::text_height(const Font&) const {
    return 13;
}
void QtBackend::invalidate(Control&) {}
void QtBackend::changed(Control&, Property) {}
void QtBackend::control_gone(Control&) {}
QWidget* QtBackend::widget_of(const Control&) const {
    return nullptr;
}

}  // namespace korva::ui::qt
