#pragma once
// A timer component on the application's loop: fires its handler every interval while it is
// enabled and has a handler, on the user-interface thread.
#include <cstdint>
#include <string>

#include "platform/core/event_loop.h"
#include "platform/ui/component.h"
#include "platform/ui/events.h"

namespace korva::ui {

class Timer : public Component {
public:
    explicit Timer(Component* owner);
    ~Timer() override;
    std::string class_name() const override { return "TTimer"; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool v);
    int interval() const { return interval_; }  // milliseconds
    void set_interval(int ms);
    // Assign through this, so that the timer starts once it has a handler.
    void set_on_timer(NotifyEvent handler);
    const NotifyEvent& on_timer() const { return on_timer_; }
    bool running() const { return id_ != 0; }

private:
    void update();
    NotifyEvent on_timer_;
    bool enabled_ = true;
    int interval_ = 1000;
    core::EventLoop::Id id_ = 0;
    core::EventLoop* loop_ = nullptr;
};

}  // namespace korva::ui
