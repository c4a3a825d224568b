// The core's loop on Qt's, offscreen: a pseudo-terminal, timers and posted calls are served
// while Qt's loop runs, the core's own waits run Qt's events, and device input that arrives
// while a dialog is open runs after it closes, a message window of the windowed backend among
// them.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/core/event_loop.h"
#include "platform/core/wait_epoch.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/qt/qt_runtime.h"

namespace {

using namespace std::chrono_literals;
using korva::core::EventLoop;
namespace qt = korva::ui::qt;

// A device on a pseudo-terminal: the loop watches the slave, the test writes on the master.
class Pty {
public:
    Pty() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(slave_, F_SETFL, fcntl(slave_, F_GETFL) | O_NONBLOCK);
    }
    ~Pty() {
        close(master_);
        close(slave_);
    }
    int device() const { return slave_; }
    void send(const std::string& s) const {
        if (write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size()))
            throw std::runtime_error("pty write failed");
    }
    std::string drain() const {
        std::string out;
        char buf[256];
        for (ssize_t n; (n = read(slave_, buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<size_t>(n));
        return out;
    }

private:
    int master_ = -1, slave_ = -1;
};

class QtLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qt::ensure_application();
    }
    void SetUp() override { qt::drive_event_loop(loop); }

    // Runs Qt's own loop until quit() or the time is up.
    void run_qt(std::chrono::milliseconds limit = 5s) {
        QTimer::singleShot(limit, &qt_loop, &QEventLoop::quit);
        qt_loop.exec();
    }
    void quit_qt() { qt_loop.quit(); }

    EventLoop loop;
    QEventLoop qt_loop;
};

TEST_F(QtLoop, OneApplicationPerProcess) {
    EXPECT_EQ(&qt::ensure_application(), qApp);
    EXPECT_EQ(&qt::ensure_application(), &qt::ensure_application());
    EventLoop::Driver* driver = loop.driver();
    ASSERT_NE(driver, nullptr);
    qt::drive_event_loop(loop);
    EXPECT_EQ(loop.driver(), driver);
}

TEST_F(QtLoop, PtyInputReachesTheWatchWhileQtRuns) {
    Pty pty;
    std::string got;
    EventLoop::Id id = loop.watch(pty.device(), POLLIN, [&](short revents) {
        EXPECT_TRUE(revents & POLLIN);
        got += pty.drain();
        if (got.size() >= 8) {
            loop.unwatch(id);  // from inside its own notifier's signal
            quit_qt();
        }
    });
    QTimer::singleShot(20ms, [&] { pty.send("1234"); });
    QTimer::singleShot(60ms, [&] { pty.send("5678"); });
    run_qt();
    EXPECT_EQ(got, "12345678");
}

TEST_F(QtLoop, CoreTimersFireUnderQtsLoop) {
    int ticks = 0;
    bool once = false;
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration at_once{};
    loop.start_timer(
        40ms,
        [&] {
            once = true;
            at_once = std::chrono::steady_clock::now() - start;
        },
        false);
    EventLoop::Id repeating = loop.start_timer(10ms, [&] {
        if (++ticks == 5) quit_qt();
    });
    run_qt();
    loop.stop_timer(repeating);
    EXPECT_EQ(ticks, 5);
    ASSERT_TRUE(once);
    EXPECT_GE(at_once, 35ms);  // room for the clock's granularity
}

TEST_F(QtLoop, APostFromAnotherThreadWakesQt) {
    std::thread::id ran_on;
    std::thread poster([&] {
        loop.post([&] {
            ran_on = std::this_thread::get_id();
            quit_qt();
        });
    });
    run_qt();
    poster.join();
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST_F(QtLoop, TheCoresOwnWaitsRunQtsEvents) {
    // A handler that pumps the core's loop (as station code does) still serves Qt and devices.
    Pty pty;
    bool qt_event = false;
    std::string got;
    loop.watch(pty.device(), POLLIN, [&](short) { got += pty.drain(); });
    QTimer::singleShot(10ms, [&] { qt_event = true; });
    QTimer::singleShot(30ms, [&] { pty.send("ok"); });
    EXPECT_TRUE(loop.run_until([&] { return qt_event && got == "ok"; }, 5s));
    // A wait with nothing to do returns when its time is up.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.run_once(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
}

TEST_F(QtLoop, TheManualClockStillRulesTimers) {
    loop.use_manual_clock(1000);
    bool fired = false;
    loop.start_timer(
        100ms, [&] { fired = true; }, false);
    run_qt(150ms);
    EXPECT_FALSE(fired);
    loop.advance(100ms);
    EXPECT_TRUE(fired);
}

TEST_F(QtLoop, AnErrorInACallbackComesOutOfTheCoresWait) {
    loop.post([] { throw std::runtime_error("leitor caiu"); });
    EXPECT_THROW(loop.run_until([] { return false; }, 1s), std::runtime_error);
    loop.post([] { throw std::runtime_error("de novo"); });
    run_qt(50ms);
    EXPECT_THROW(qt::rethrow_loop_error(loop), std::runtime_error);
    EXPECT_NO_THROW(qt::rethrow_loop_error(loop));
}

TEST_F(QtLoop, InputDuringADialogRunsAfterItClosesNeverInside) {
    Pty pty;
    QMessageBox box(QMessageBox::Warning, "Expedição", "Caixa já lida");
    bool inside_dialog = false, seen_before_close = false;
    int timer_ticks_in_dialog = 0;
    std::string got;
    loop.watch(pty.device(), POLLIN, [&](short) {
        inside_dialog |= QApplication::activeModalWidget() != nullptr;
        got += pty.drain();
    });
    loop.start_timer(10ms, [&] { timer_ticks_in_dialog += box.isVisible(); });
    QTimer::singleShot(30ms, [&] { pty.send("caixa"); });
    QTimer::singleShot(200ms, [&] {
        seen_before_close = !got.empty();
        box.done(QMessageBox::Ok);
    });
    EXPECT_EQ(qt::exec_dialog(loop, box), QMessageBox::Ok);
    EXPECT_FALSE(seen_before_close);
    EXPECT_FALSE(loop.watches_held());
    EXPECT_TRUE(loop.run_until([&] { return got == "caixa"; }, 5s));
    EXPECT_FALSE(inside_dialog);
    EXPECT_GT(timer_ticks_in_dialog, 0);  // timers still run under a dialog
}

TEST(QtWindowed, AReaderPacketDuringAMessageWindowRunsAfterItIsAnswered) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    korva::ui::Application app([](EventLoop& loop) { return qt::make_windowed_backend(loop); });
    ASSERT_NE(dynamic_cast<qt::QtBackend*>(&app.backend()), nullptr);
    ASSERT_NE(app.loop().driver(), nullptr);
    Pty pty;
    std::string got;
    bool inside_window = false, seen_before_answer = false;
    app.loop().watch(pty.device(), POLLIN, [&](short) {
        inside_window |= QApplication::activeModalWidget() != nullptr;
        got += pty.drain();
    });
    QTimer::singleShot(30ms, [&] { pty.send("00020011"); });
    QTimer::singleShot(200ms, [&] {
        seen_before_answer = !got.empty();
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Ok)->click();  // answered by its own button
    });
    EXPECT_EQ(korva::ui::message_dlg(app, "Caixa já lida", korva::ui::DialogType::Warning,
                                     korva::ui::mb_ok),
              korva::ui::ModalResult::Ok);
    EXPECT_FALSE(seen_before_answer);
    EXPECT_TRUE(app.loop().run_until([&] { return got == "00020011"; }, 5s));
    EXPECT_FALSE(inside_window);
}

// A timer that runs while a message window is open is a wait of its own; closing the window
// is another: what the timer kept (a database answer asked ahead) is not taken after it.
TEST(QtWindowed, ClosingAMessageWindowMovesTheWaitPastWhatRanInsideIt) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    korva::ui::Application app([](EventLoop& loop) { return qt::make_windowed_backend(loop); });
    uint64_t inside = 0;
    bool ran = false;
    app.loop().start_timer(
        30ms,
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            ran = true;
            inside = korva::core::wait_epoch();
            box->button(QMessageBox::Ok)->click();
        },
        false);
    QTimer::singleShot(5s, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    const uint64_t before = korva::core::wait_epoch();
    korva::ui::message_dlg(app, "Existem Etiquetas Aguardando a Pesagem",
                           korva::ui::DialogType::Warning, korva::ui::mb_ok);
    ASSERT_TRUE(ran);
    EXPECT_GT(inside, before);
    EXPECT_GT(korva::core::wait_epoch(), inside);
}

// A device's error while a modal form is up cannot pass through Qt's loop: the form's run
// raises it once the form has closed.
TEST(QtWindowed, AReaderErrorDuringAModalFormIsRaisedWhenItCloses) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    korva::ui::Application app([](EventLoop& loop) { return qt::make_windowed_backend(loop); });
    Pty pty;
    app.loop().watch(pty.device(), POLLIN, [&](short) {
        pty.drain();
        throw korva::core::Error("leitor desconectado");
    });
    auto* form = korva::ui::make<korva::ui::Form>(&app);
    form->set_bounds(0, 0, 200, 100);
    bool closed_by_us = false;
    QTimer::singleShot(30ms, [&] { pty.send("00020011"); });
    QTimer::singleShot(200ms, [&] {
        closed_by_us = true;
        app.dispatch([&] { form->set_modal_result(korva::ui::ModalResult::Ok); });
    });
    try {
        form->show_modal();
        ADD_FAILURE() << "the reader's error was lost";
    } catch (const korva::core::Error& e) {
        EXPECT_STREQ(e.what(), "leitor desconectado");
    }
    EXPECT_TRUE(closed_by_us);
    EXPECT_FALSE(form->visible());
}

}  // namespace
