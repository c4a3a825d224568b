#pragma once
// Qt for the windowed user interface: the process's one QApplication, and the core's loop run
// on Qt's, so that timers, serial ports and sockets are served while a window is up.
#include <memory>
#include <string>

class QApplication;
class QDialog;

namespace korva::core {
class EventLoop;
}
namespace korva::ui {
class Application;
class Backend;
class Form;
}  // namespace korva::ui

namespace korva::ui::qt {

// Whether Qt can show a window: QT_QPA_PLATFORM names a platform, or DISPLAY or WAYLAND_DISPLAY
// is set.
bool display_available();

// The process's QApplication, made on first use (Qt reads QT_QPA_PLATFORM itself). Throws when
// there is no display to show it on, or when a QCoreApplication without widgets exists.
QApplication& ensure_application();

// Whether the process is exiting past the point Qt's per-thread text caches are gone: a window
// may then be dropped but no longer hidden or laid out.
bool qt_exiting();

// Runs the loop on Qt's from now on: its watches become socket notifiers, its timers a QTimer
// at the next due time, a posted call wakes Qt, and its own run_once/run_until run Qt's events.
// The loop owns what does it; a second call changes nothing.
void drive_event_loop(core::EventLoop& loop);

// The first error a loop callback threw inside Qt's loop (where it cannot pass through Qt),
// thrown again here; nothing when there was none. The core's own waits do it themselves.
void rethrow_loop_error(core::EventLoop& loop);

// Runs a dialog's modal loop with the loop's watches held: device input that arrives while it
// is open runs after it closes, never inside it. Timers and posted calls still run.
int exec_dialog(core::EventLoop& loop, QDialog& dialog);

// The windowed backend on the loop: ensure_application, drive_event_loop and the Qt backend.
// KORVA_CAPTURA names a folder the backend writes a picture of every form shown to. Throws when
// no display is available or the Qt backend is not built.
std::unique_ptr<ui::Backend> make_windowed_backend(core::EventLoop& loop);

// When the application shows windows: its test driver answers every dialog and modal form from
// now on, and one the driver does not expect fails as on the headless backend (a script's run
// never waits for a user). False when it shows none.
bool script_windows(ui::Application& app);

// Writes the form's window, as painted now, to a PNG file; false when the application shows no
// windows. Throws when the file cannot be written.
bool capture_form(ui::Application& app, ui::Form& form, const std::string& path);

}  // namespace korva::ui::qt
