/*
 * Exercises an EventLoop's timers, descriptor watches and posted work. The timer tests switch to a
 * manual clock first, so time moves only through advance and the results don't depend on real
 * delays. Handlers may change the loop while it runs them: they stop timers, post more work or
 * pump it again.
 */
#include "platform/core/event_loop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <thread>
#include <vector>

using korva::core::EventLoop;
using namespace std::chrono_literals;

TEST(EventLoop, ManualClockFiresTimersInOrder) {
    EventLoop loop;
    loop.use_manual_clock();
    std::vector<std::string> fired;
    auto fast = loop.start_timer(100ms, [&] { fired.push_back("fast"); });
    loop.start_timer(
        250ms, [&] { fired.push_back("once"); }, false);
    loop.advance(99ms);
    EXPECT_TRUE(fired.empty());
    loop.advance(201ms);  // t = 300
    // The step from 99 to 300 passes 100, 200, 250 and 300, and the handlers run in order of due
    // time, not timer by timer.
    EXPECT_EQ(fired, (std::vector<std::string>{"fast", "fast", "once", "fast"}));
    loop.stop_timer(fast);
    loop.advance(1000ms);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(EventLoop, TimerStoppedByAnEarlierHandlerDoesNotFire) {
    EventLoop loop;
    loop.use_manual_clock();
    EventLoop::Id second = 0;
    int count = 0;
    loop.start_timer(
        10ms,
        [&] {
            // The id is captured by reference because the second timer is started only after this
            // one. Both are due at 10 ms, so a stop must also cancel a timer already due.
            loop.stop_timer(second);
            ++count;
        },
        false);
    second = loop.start_timer(
        10ms, [&] { ++count; }, false);
    loop.advance(10ms);
    EXPECT_EQ(count, 1);
}

TEST(EventLoop, DescriptorsAndPostsFromOtherThreads) {
    EventLoop loop;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string got;
    loop.watch(fds[0], POLLIN, [&](short) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
    });
    bool posted = false;
    std::thread t([&] {
        [[maybe_unused]] ssize_t n = write(fds[1], "abc", 3);
        // The flag is set by the loop on the test's thread, so it needs no lock.
        loop.post([&] { posted = true; });
    });
    EXPECT_TRUE(loop.run_until([&] { return posted && got == "abc"; }, 5s));
    t.join();
    close(fds[0]);
    close(fds[1]);
}

TEST(EventLoop, ReentrantPumpingFromAHandler) {
    EventLoop loop;
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(2); });
        // The nested call must run the task posted just above before it returns; otherwise the
        // order would be 1, 3, 2.
        loop.process_pending();  // a modal step pumping the loop
        order.push_back(3);
    });
    loop.process_pending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
