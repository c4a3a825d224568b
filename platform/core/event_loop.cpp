/*
 * Runs posted calls, then ready descriptors, then due timers in each pass, and between passes
 * waits in poll() or in the driver. Handlers may call back into the loop, so a callback is copied
 * or moved out of its container before it runs, and ids are looked up again before each handler.
 * The mutex guards the posted list alone; watches, timers and counters belong to the loop's
 * thread.
 */
#include "platform/core/event_loop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/core/wait_epoch.h"

namespace korva::core {

EventLoop::EventLoop() {
    // Non-blocking because run_posted() reads it on every pass, even with nothing posted; a
    // blocking read would stop the loop there.
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

EventLoop::~EventLoop() {
    driver_.reset();  // it watches the wake descriptor
    if (wake_fd_ >= 0) close(wake_fd_);
}

void EventLoop::set_driver(std::unique_ptr<Driver> driver) {
    driver_ = std::move(driver);
    if (!driver_) return;
    // The new driver has missed earlier calls, so present watches, a hold and the timers are
    // replayed to it.
    for (const auto& [id, w] : watches_)
        driver_->watch_added(id, w.fd, w.events);
    if (holds_) driver_->watches_held(true);
    driver_->timers_changed();
}

void EventLoop::timers_changed() {
    if (driver_) driver_->timers_changed();
}

void EventLoop::hold_watches() {
    // The driver hears only of the outermost hold: two nested holds give one watches_held(true),
    // and the inner release gives nothing.
    if (holds_++ == 0 && driver_) driver_->watches_held(true);
}

void EventLoop::release_watches() {
    if (holds_ > 0 && --holds_ == 0 && driver_) driver_->watches_held(false);
}

void EventLoop::deliver(Id id) {
    if (holds_) return;
    auto it = watches_.find(id);
    if (it == watches_.end()) return;
    // Asked again because another handler may have emptied the descriptor since the driver saw it
    // ready.
    pollfd p{it->second.fd, it->second.events, 0};
    if (::poll(&p, 1, 0) <= 0 || !p.revents) return;
    // A copy, since the handler may unwatch its own id and so destroy the function held in the
    // map.
    FdCallback fn = it->second.fn;
    ++callbacks_run_;
    advance_wait_epoch();
    fn(p.revents);
}

void EventLoop::post(Callback fn) {
    {
        std::lock_guard lock(posted_mutex_);
        posted_.push_back(std::move(fn));
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wake_fd_, &one, sizeof one);
}

EventLoop::Id EventLoop::watch(int fd, short events, FdCallback fn) {
    Id id = next_id_++;
    watches_[id] = Watch{fd, events, std::move(fn)};
    if (driver_) driver_->watch_added(id, fd, events);
    return id;
}

void EventLoop::unwatch(Id id) {
    if (watches_.erase(id) && driver_) driver_->watch_removed(id);
}

EventLoop::Id EventLoop::start_timer(std::chrono::milliseconds interval, Callback fn, bool repeat) {
    Id id = next_id_++;
    // At least 1 ms: with 0 a repeating timer would stay due at the same instant and advance()
    // would never end.
    int64_t iv = std::max<int64_t>(interval.count(), 1);
    timers_[id] = Timer{iv, now_ms() + iv, repeat, std::move(fn)};
    timers_changed();
    return id;
}

void EventLoop::stop_timer(Id id) {
    if (timers_.erase(id)) timers_changed();
}

int64_t EventLoop::now_ms() const {
    if (manual_) return manual_now_;
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void EventLoop::use_manual_clock(int64_t start_ms) {
    // Read before manual_ is set, while now_ms() still gives the old clock. Timers keep their
    // remaining time: one due in 300 ms is due at start_ms + 300, an overdue one at start_ms.
    int64_t real = now_ms();
    manual_ = true;
    manual_now_ = start_ms;
    for (auto& [id, t] : timers_)
        t.due = start_ms + std::max<int64_t>(t.due - real, 0);
    timers_changed();
}

void EventLoop::advance(std::chrono::milliseconds ms) {
    int64_t target = manual_now_ + ms.count();
    // The clock stops at each due time, so handlers see the time they were due. From 0,
    // advance(250) fires a repeating 100 ms timer at 100 and 200, then ends at 250.
    for (;;) {
        int64_t due = next_due();
        if (due > target) break;
        manual_now_ = std::max(manual_now_, due);
        run_timers();
    }
    manual_now_ = target;
}

int64_t EventLoop::next_due() const {
    int64_t due = INT64_MAX;
    for (const auto& [id, t] : timers_)
        due = std::min(due, t.due);
    return due;
}

bool EventLoop::run_posted() {
    std::vector<Callback> batch;
    {
        std::lock_guard lock(posted_mutex_);
        // Swapped out so that the callbacks run without the lock; one that posts again queues for
        // a later pass.
        batch.swap(posted_);
    }
    uint64_t drained;
    [[maybe_unused]] ssize_t n = read(wake_fd_, &drained, sizeof drained);
    callbacks_run_ += batch.size();
    advance_wait_epoch();
    for (auto& fn : batch)
        fn();
    return !batch.empty();
}

bool EventLoop::run_timers() {
    int64_t now = now_ms();
    std::vector<std::pair<int64_t, Id>> due;
    for (const auto& [id, t] : timers_)
        if (t.due <= now) due.emplace_back(t.due, id);
    // By due time, then by id, so timers due together fire in the order they were started.
    std::sort(due.begin(), due.end());
    for (auto [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // stopped by an earlier handler
        Callback fn = it->second.fn;
        // Settled before the call, so a handler that pumps the loop does not fire the same tick
        // again. Counted from now, missed ticks are dropped: interval 100, due 1000, run at 1250
        // gives 1350.
        if (it->second.repeat)
            it->second.due = now + it->second.interval;
        else
            timers_.erase(it);
        ++callbacks_run_;
        advance_wait_epoch();
        fn();
    }
    if (!due.empty()) timers_changed();
    return !due.empty();
}

bool EventLoop::poll_fds(int timeout_ms) {
    std::vector<pollfd> fds;
    std::vector<Id> ids;
    fds.push_back({wake_fd_, POLLIN, 0});
    // Placeholder that keeps ids and fds in step; real ids start at 1, and the loop below skips
    // this slot.
    ids.push_back(0);
    for (const auto& [id, w] : watches_) {
        if (holds_) break;
        fds.push_back({w.fd, w.events, 0});
        ids.push_back(id);
    }
    int n = ::poll(fds.data(), fds.size(), timeout_ms);
    if (n <= 0) return false;
    bool ran = false;
    for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        auto it = watches_.find(ids[i]);
        if (it == watches_.end()) continue;  // unwatched by an earlier handler
        if (holds_) break;                   // an earlier handler opened a dialog
        FdCallback fn = it->second.fn;
        ++callbacks_run_;
        advance_wait_epoch();
        fn(fds[i].revents);
        ran = true;
    }
    return ran;
}

bool EventLoop::process_pending() {
    bool ran = run_posted();
    ran |= poll_fds(0);
    ran |= run_timers();
    return ran;
}

bool EventLoop::run_once(std::chrono::milliseconds max_wait) {
    if (driver_) {
        // The driver's loop delivers this one's events as well as its own.
        uint64_t before = callbacks_run_;
        // Work already done forbids a wait, but the driver still gets a turn for its own events.
        if (process_pending()) max_wait = std::chrono::milliseconds(0);
        driver_->wait(max_wait);
        return callbacks_run_ != before;
    }
    if (process_pending()) return true;
    int64_t wait = max_wait.count();
    // A manual clock does not move during the wait, so its timers cannot shorten it. Otherwise
    // max_wait 1000 with a timer due in 40 ms waits 40.
    if (!manual_) {
        int64_t due = next_due();
        if (due != INT64_MAX) wait = std::min(wait, std::max<int64_t>(due - now_ms(), 0));
    }
    bool ran = poll_fds(static_cast<int>(std::clamp<int64_t>(wait, 0, INT_MAX)));
    ran |= run_posted();
    ran |= run_timers();
    return ran;
}

bool EventLoop::run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    using namespace std::chrono;
    // Measured on the real clock even under a manual one. The 50 ms slices recheck done() when no
    // event arrives.
    auto end = steady_clock::now() + timeout;
    while (!done()) {
        auto left = duration_cast<milliseconds>(end - steady_clock::now());
        if (left.count() <= 0) return done();
        run_once(std::min(left, milliseconds(50)));
    }
    return true;
}

void EventLoop::run() {
    quit_ = false;
    while (!quit_)
        run_once(std::chrono::milliseconds(1000));
}

}  // namespace korva::core
