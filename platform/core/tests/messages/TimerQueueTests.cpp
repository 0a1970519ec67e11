// The timer queue tells without a precise clock reading when no deadline can have passed yet,
// and never says so of a deadline that has passed.
#include "platform/core/internal/MsgInternalTimers.h"

#include <gtest/gtest.h>

#include <chrono>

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

}  // namespace
