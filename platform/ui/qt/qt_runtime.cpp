#include "platform/ui/qt/qt_runtime.h"

#include <QApplication>
#include <QFontMetrics>
#include <cstdlib>
#include <stdexcept>

#include "platform/core/event_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/backend.h"

#if __has_include("platform/ui/qt/qt_backend.h")
#include "platform/ui/qt/qt_backend.h"
#define KORVA_QT_BACKEND 1
#endif

namespace korva::ui::qt {

namespace {

bool exiting = false;

// Made after Qt's own per-thread objects, so it goes before them: the main thread's ones go at
// exit, before the exit handlers that close a module's windows.
struct ExitWatch {
    ~ExitWatch() { exiting = true; }
};

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool display_available() {
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

QApplication& ensure_application() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        auto* app = qobject_cast<QApplication*>(existing);
        if (!app) throw std::runtime_error("a Qt application without widgets is running");
        return *app;
    }
    if (!display_available())
        throw std::runtime_error(
            "no display to show windows on (DISPLAY, WAYLAND_DISPLAY or "
            "QT_QPA_PLATFORM)");
    // Qt keeps argc and argv for the application's life.
    static int argc = 1;
    static char name[] = "korva";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a module's forms may go at exit after the exit handlers, and their
    // windows need it then.
    static QApplication* app = new QApplication(argc, argv);
    // Qt's font database and style are made on first use and go with the exit handlers, in the
    // reverse order they were made: made now, they outlive the windows a module closes at exit.
    (void)QFontMetrics(QApplication::font()).height();
    (void)QApplication::style();
    static thread_local ExitWatch watch;
    (void)watch;
    return *app;
}

bool qt_exiting() {
    return exiting;
}

std::unique_ptr<ui::Backend> make_windowed_backend(core::EventLoop& loop) {
#ifdef KORVA_QT_BACKEND
    drive_event_loop(loop);
    auto backend = std::make_unique<QtBackend>(loop);
    if (const char* folder = std::getenv("KORVA_CAPTURA"); folder && *folder)
        backend->set_capture_folder(folder);
    return backend;
#else
    (void)loop;
    throw std::runtime_error("this build shows no windows: the Qt backend is missing");
#endif
}

bool script_windows(ui::Application& app) {
#ifdef KORVA_QT_BACKEND
    auto* backend = dynamic_cast<QtBackend*>(&app.backend());
    if (!backend) return false;
    backend->set_scripted(true);
    return true;
#else
    (void)app;
    return false;
#endif
}

bool capture_form(ui::Application& app, ui::Form& form, const std::string& path) {
#ifdef KORVA_QT_BACKEND
    auto* backend = dynamic_cast<QtBackend*>(&app.backend());
    if (!backend) return false;
    backend->save_picture(form, path);
    return true;
#else
    (void)app;
    (void)form;
    (void)path;
    return false;
#endif
}

}  // namespace korva::ui::qt
