// The core's loop on Qt's: what it watches Qt watches, and what Qt sees it hands back.
#include <poll.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <map>
#include <vector>

#include "platform/core/event_loop.h"
#include "platform/ui/qt/qt_runtime.h"

namespace korva::ui::qt {

namespace {

using core::EventLoop;

class QtDriver final : public EventLoop::Driver {
public:
    explicit QtDriver(EventLoop& loop) : loop_(loop) {
        auto* wake = new QSocketNotifier(loop.wake_fd(), QSocketNotifier::Read, &owner_);
        QObject::connect(wake, &QSocketNotifier::activated,
                         [this] { guarded([this] { loop_.run_posted(); }); });
        timer_ = new QTimer(&owner_);
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            guarded([this] { loop_.run_due_timers(); });
            arm();  // a timer that fired a little early is waited for again
        });
    }

    void watch_added(EventLoop::Id id, int fd, short events) override {
        std::vector<QSocketNotifier*>& list = notifiers_[id];
        auto add = [&](QSocketNotifier::Type type) {
            auto* n = new QSocketNotifier(fd, type, &owner_);
            n->setEnabled(!held_);
            QObject::connect(n, &QSocketNotifier::activated,
                             [this, id] { guarded([this, id] { loop_.deliver(id); }); });
            list.push_back(n);
        };
        if (events & POLLIN) add(QSocketNotifier::Read);
        if (events & POLLOUT) add(QSocketNotifier::Write);
        if (events & POLLPRI) add(QSocketNotifier::Exception);
    }

    void watch_removed(EventLoop::Id id) override {
        auto it = notifiers_.find(id);
        if (it == notifiers_.end()) return;
        // Perhaps from inside the notifier's own signal: it goes once that has returned.
        for (QSocketNotifier* n : it->second) {
            n->setEnabled(false);
            n->deleteLater();
        }
        notifiers_.erase(it);
    }

    void timers_changed() override { arm(); }

    void watches_held(bool held) override {
        held_ = held;
        for (auto& [id, list] : notifiers_)
            for (QSocketNotifier* n : list)
                n->setEnabled(!held);
    }

    void wait(std::chrono::milliseconds max_wait) override {
        uint64_t before = loop_.callbacks_run();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (max_wait.count() > 0 && loop_.callbacks_run() == before && !error_) {
            // The limit's own timer event ends the wait when nothing else comes.
            QTimer limit;
            limit.setSingleShot(true);
            limit.start(static_cast<int>(std::min<int64_t>(max_wait.count(), INT_MAX)));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        rethrow();
    }

    void rethrow() {
        if (!error_) return;
        std::exception_ptr e = error_;
        error_ = nullptr;
        std::rethrow_exception(e);
    }

private:
    // An exception must not pass through Qt's loop: it is kept and thrown again by the next
    // wait (or rethrow_loop_error).
    template <class F>
    void guarded(F&& fn) {
        try {
            fn();
        } catch (...) {
            if (!error_) error_ = std::current_exception();
        }
    }

    void arm() {
        int64_t due = loop_.next_due();
        // On the manual clock the test moves time itself.
        if (loop_.manual_clock() || due == INT64_MAX) {
            timer_->stop();
            return;
        }
        int64_t in = std::clamp<int64_t>(due - loop_.now_ms(), 0, INT_MAX);
        timer_->start(static_cast<int>(in));
    }

    EventLoop& loop_;
    QObject owner_;  // parent of the notifiers and the timer
    QTimer* timer_ = nullptr;
    std::map<EventLoop::Id, std::vector<QSocketNotifier*>> notifiers_;
    bool held_ = false;
    std::exception_ptr error_;
};

}  // namespace

void drive_event_loop(core::EventLoop& loop) {
    if (dynamic_cast<QtDriver*>(loop.driver())) return;
    ensure_application();
    loop.set_driver(std::make_unique<QtDriver>(loop));
}

void rethrow_loop_error(core::EventLoop& loop) {
    if (auto* d = dynamic_cast<QtDriver*>(loop.driver())) d->rethrow();
}

int exec_dialog(core::EventLoop& loop, QDialog& dialog) {
    EventLoop::WatchHold hold(loop);
    return dialog.exec();
}

}  // namespace korva::ui::qt
