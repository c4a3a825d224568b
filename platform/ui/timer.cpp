/*
 * Keeps at most one loop timer per component: each setter that changes something goes through
 * update(), which stops the old timer and starts another only if enabled, interval and handler
 * allow it.
 */
#include "platform/ui/timer.h"

#include <chrono>

#include "platform/core/errors.h"
#include "platform/ui/application.h"

namespace korva::ui {

Timer::Timer(Component* owner) : Component(owner) {}

Timer::~Timer() {
    if (id_ && loop_) loop_->stop_timer(id_);
}

void Timer::set_enabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    update();
}

void Timer::set_interval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    update();
}

void Timer::set_on_timer(NotifyEvent handler) {
    on_timer_ = std::move(handler);
    update();
}

// Restarts the timer: a change of interval or a re-enable counts from now.
void Timer::update() {
    if (id_ && loop_) loop_->stop_timer(id_);
    id_ = 0;
    // id_ is already 0 here, so running() reports false.
    if (!enabled_ || interval_ <= 0 || !on_timer_) return;
    Application* app = application();
    if (!app) throw core::Error("A timer needs the application object");
    loop_ = &app->loop();
    std::weak_ptr<void> guard = alive();
    id_ = loop_->start_timer(std::chrono::milliseconds(interval_), [this, guard, app] {
        // Tested before this is touched, as the component may be gone by then.
        if (guard.expired()) return;
        app->dispatch([this] { fire(on_timer_, *this); }, this);
    });
}

}  // namespace korva::ui
