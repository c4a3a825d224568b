#pragma once
// The one user-interface thread's loop: posted calls, file-descriptor watches (serial ports,
// sockets) and timers. Reentrant, so that a modal step may pump it from inside a handler.
// Tests switch it to a manual clock and move time themselves.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace korva::core {

class EventLoop {
public:
    using Id = uint64_t;
    using Callback = std::function<void()>;
    using FdCallback = std::function<void(short revents)>;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Thread-safe: the only call another thread may make.
    void post(Callback fn);

    // events: POLLIN, POLLOUT ... (poll.h).
    Id watch(int fd, short events, FdCallback fn);
    void unwatch(Id id);
    Id start_timer(std::chrono::milliseconds interval, Callback fn, bool repeat = true);
    void stop_timer(Id id);
    bool timer_active(Id id) const { return timers_.count(id) != 0; }

    // Milliseconds on the loop's clock (monotonic, or the manual clock).
    int64_t now_ms() const;
    void use_manual_clock(int64_t start_ms = 0);
    bool manual_clock() const { return manual_; }
    // Moves the manual clock on, firing due timers in time order.
    void advance(std::chrono::milliseconds ms);

    // One pass without waiting: posted calls, ready descriptors, due timers.
    // Returns whether anything ran.
    bool process_pending();
    // Waits up to max_wait for something to happen, then runs it.
    bool run_once(std::chrono::milliseconds max_wait);
    // Runs until done() holds or the timeout passes; returns done().
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void run();
    void quit() { quit_ = true; }

private:
    struct Watch {
        int fd;
        short events;
        FdCallback fn;
    };
    struct Timer {
        int64_t interval, due;
        bool repeat;
        Callback fn;
    };
    bool run_posted();
    bool run_timers();
    bool poll_fds(int timeout_ms);
    int64_t next_due() const;

    int wake_fd_ = -1;
    Id next_id_ = 1;
    std::map<Id, Watch> watches_;
    std::map<Id, Timer> timers_;
    std::mutex posted_mutex_;
    std::vector<Callback> posted_;
    bool manual_ = false;
    int64_t manual_now_ = 0;
    bool quit_ = false;
};

}  // namespace korva::core
