#pragma once
// The one user-interface thread's loop: posted calls, file-descriptor watches (serial ports,
// sockets) and timers. Reentrant, so that a modal step may pump it from inside a handler.
// Tests switch it to a manual clock and move time themselves. A windowed toolkit's loop may
// drive it (see Driver): the toolkit then waits, and this loop only says what to wait for.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace korva::core {

class EventLoop {
public:
    using Id = uint64_t;
    using Callback = std::function<void()>;
    using FdCallback = std::function<void(short revents)>;

    // Another loop that runs this one: it watches the descriptors and the next due time itself
    // and hands what happens back (deliver, run_posted, run_due_timers); the core's own waits
    // (run_once, run_until) wait on it, so that a handler pumping also runs the other's events.
    class Driver {
    public:
        virtual ~Driver() = default;
        virtual void watch_added(Id id, int fd, short events) = 0;
        virtual void watch_removed(Id id) = 0;
        // A timer started, stopped or fired, or the clock changed: next_due() may have moved.
        virtual void timers_changed() = 0;
        // hold_watches() or release_watches() changed whether watches are delivered.
        virtual void watches_held(bool held) = 0;
        // Runs the other loop's events, waiting up to max_wait for one.
        virtual void wait(std::chrono::milliseconds max_wait) = 0;
    };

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

    // Hands the loop to a driver (null: runs by itself again); it is told of every watch.
    void set_driver(std::unique_ptr<Driver> driver);
    Driver* driver() const { return driver_.get(); }
    // For a driver: the descriptor that becomes readable when a call is posted.
    int wake_fd() const { return wake_fd_; }
    // For a driver: runs the watch's callback with what poll() says of its descriptor now
    // (nothing when it is not ready any more, or the watch is gone or held).
    void deliver(Id watch);
    bool run_posted();
    bool run_due_timers() { return run_timers(); }
    // The earliest due time on the loop's clock; INT64_MAX without timers.
    int64_t next_due() const;
    // Counts every callback run, so that a driver can tell whether a wait ran any.
    uint64_t callbacks_run() const { return callbacks_run_; }

    // While held (a count), descriptors are not delivered: what arrives waits in them until
    // the last release. A dialog's nested loop holds them, so that device input never runs
    // inside it.
    void hold_watches();
    void release_watches();
    bool watches_held() const { return holds_ > 0; }
    class WatchHold {
    public:
        explicit WatchHold(EventLoop& loop) : loop_(loop) { loop_.hold_watches(); }
        ~WatchHold() { loop_.release_watches(); }
        WatchHold(const WatchHold&) = delete;
        WatchHold& operator=(const WatchHold&) = delete;

    private:
        EventLoop& loop_;
    };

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
    bool run_timers();
    bool poll_fds(int timeout_ms);
    void timers_changed();

    int wake_fd_ = -1;
    Id next_id_ = 1;
    std::map<Id, Watch> watches_;
    std::map<Id, Timer> timers_;
    std::mutex posted_mutex_;
    std::vector<Callback> posted_;
    bool manual_ = false;
    int64_t manual_now_ = 0;
    bool quit_ = false;
    int holds_ = 0;
    uint64_t callbacks_run_ = 0;
    std::unique_ptr<Driver> driver_;
};

}  // namespace korva::core
