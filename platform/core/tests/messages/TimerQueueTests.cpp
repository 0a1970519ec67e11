// The timer queue tells without a precise clock reading when no deadline can have passed yet,
// and never says so of a deadline that has passed.
#include "platform/core/internal/MsgInternalTimers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace {

using platform::detail::TimerQueue;

TEST(TimerQueue, MayHaveExpiredOnlySkipsDeadlinesBeyondTheCoarseClock)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::chrono::milliseconds interval;  // the one timer's
        std::chrono::milliseconds setAgo;    // when it was set, before now
        bool mayHaveExpired;
    };
    // A deadline that passed must always count; one an hour away never needs the clock.
    const Case cases[] = {
        {"an hour away", std::chrono::hours(1), 0ms, false},
        {"a minute away", std::chrono::minutes(1), 0ms, false},
        {"passed a second ago", 1000ms, 2000ms, true},
        {"passing now", 1000ms, 1000ms, true},
    };
    for (const Case& c : cases) {
        TimerQueue timers;
        EXPECT_FALSE(timers.MayHaveExpired()) << "no timer";
        timers.Set(nullptr, 1, c.interval, nullptr, TimerQueue::Clock::now() - c.setAgo);
        EXPECT_EQ(timers.MayHaveExpired(), c.mayHaveExpired) << c.name;
    }
}

TEST(TimerQueue, DeadlineThatPassedIsCollectedAfterMayHaveExpired)
{
    using namespace std::chrono_literals;
    TimerQueue timers;
    const auto start = TimerQueue::Clock::now();
    timers.Set(nullptr, 7, 1ms, nullptr, start - 5ms);
    ASSERT_TRUE(timers.MayHaveExpired());
    timers.CollectExpired(TimerQueue::Clock::now());
    EXPECT_TRUE(timers.AnyReady());
    // Its next deadline is 1 ms after the collection at the latest: within the coarse bound.
    EXPECT_TRUE(timers.MayHaveExpired());
}

TEST(TimerQueue, NextDeadlineFollowsEveryChangeOfTheEarliestTimer)
{
    using namespace std::chrono_literals;
    using Clock = TimerQueue::Clock;
    const auto start = Clock::now();
    HWND const window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    struct Case {
        const char* name;
        void (*change)(TimerQueue&, HWND, Clock::time_point);
        std::optional<Clock::time_point> expected;
    };
    // Timers: the window's (id 1) due at +10 ms, a thread timer (id 2) due at +20 ms, another
    // window timer (id 3) at +30 ms. Each change touches the earliest after it was asked for.
    const Case cases[] = {
        {"nothing changed", [](TimerQueue&, HWND, Clock::time_point) {}, start + 10ms},
        {"earliest killed", [](TimerQueue& t, HWND w, Clock::time_point) { t.Kill(w, 1); }, start + 20ms},
        {"earliest set later", [](TimerQueue& t, HWND w, Clock::time_point s) { t.Set(w, 1, 50ms, nullptr, s); },
         start + 20ms},
        {"earliest set sooner", [](TimerQueue& t, HWND w, Clock::time_point s) { t.Set(w, 1, 5ms, nullptr, s); },
         start + 5ms},
        {"its window's timers killed", [](TimerQueue& t, HWND w, Clock::time_point) { t.KillAllOf(w); }, start + 20ms},
        {"all cleared", [](TimerQueue& t, HWND, Clock::time_point) { t.Clear(); }, std::nullopt},
        {"earliest collected", [](TimerQueue& t, HWND, Clock::time_point s) { t.CollectExpired(s + 15ms); },
         start + 20ms},
        {"earliest handed out",
         [](TimerQueue& t, HWND w, Clock::time_point s) {
             t.CollectExpired(s + 10ms);
             t.Consume(w, 1);
         },
         start + 20ms},
    };
    for (const Case& c : cases) {
        TimerQueue timers;
        timers.Set(window, 1, 10ms, nullptr, start);
        timers.Set(nullptr, 2, 20ms, nullptr, start);
        timers.Set(window, 3, 30ms, nullptr, start);
        ASSERT_EQ(timers.NextDeadline(), std::optional(start + 10ms)) << c.name;
        c.change(timers, window, start);
        EXPECT_EQ(timers.NextDeadline(), c.expected) << c.name;
        EXPECT_EQ(timers.NextDeadline(), c.expected) << c.name << ", asked again";
    }
}

}  // namespace
