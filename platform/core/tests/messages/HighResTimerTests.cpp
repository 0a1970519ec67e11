// timeSetEvent/timeKillEvent: callbacks on the service thread, one-shot and periodic,
// kills that wait for a running callback.
#include "platform/testing/loop/TestWindow.h"

#include "platform/core/HighResTimer.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace HighResTimerTests {

using namespace kvtest;

namespace {

// Runs one shared callback, Tick, from real timers and checks when it comes and when it stops.
// Tick gets a TickLog through the timer's user argument and records what it saw in atomics that
// the test thread reads; the slow and killSelf switches are set before the timer starts. Each log
// lives on its test's stack, so a timer must be dead and its callback finished before the test
// returns, or Tick would write into a dead frame. The last test covers refused arguments and the
// related clock calls.
struct TickLog {
    std::atomic<int> ticks{0};
    std::atomic<DWORD> thread{0};
    std::atomic<UINT> id{0};
    std::atomic<bool> inside{false};    // a callback is running
    std::atomic<bool> slow{false};      // callbacks take a while (to race timeKillEvent)
    std::atomic<bool> killSelf{false};  // the callback kills its own timer
    Signal entered;
    // 99 means that no self-kill has happened yet; the test waits for any other value.
    std::atomic<MMRESULT> selfKillResult{99};
};

void CALLBACK Tick(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* log = reinterpret_cast<TickLog*>(user);
    // Set first and cleared last, so a false value after a kill shows that no callback is still in
    // progress.
    log->inside = true;
    log->thread = static_cast<DWORD>(gettid());
    log->id = id;
    ++log->ticks;
    // Raised after the id, thread and count are stored but before the sleep: a waiter can read
    // them and still issue its kill inside the callback.
    log->entered.Raise();
    if (log->slow)
        std::this_thread::sleep_for(100ms);
    if (log->killSelf)
        log->selfKillResult = timeKillEvent(id);
    log->inside = false;
}

}  // namespace

TEST(HighResTimer, PeriodicTicksComeOnAnotherThreadAndStopAfterKill)
{
    TickLog log;
    const UINT id = timeSetEvent(5, 1, Tick, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return log.ticks.load() >= 5; }));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    // Taken after the kill has returned, so a tick that was under way at the kill is already
    // counted.
    const int atKill = log.ticks.load();
    EXPECT_FALSE(log.inside.load());  // the kill waited for a running callback
    EXPECT_NE(log.thread.load(), static_cast<DWORD>(gettid()));
    EXPECT_EQ(log.id.load(), id);

    // Twenty more periods: nothing (proving an absence takes a plain wait).
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.ticks.load(), atKill);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(HighResTimer, OneShotFiresOnceAfterItsDelay)
{
    TickLog log;
    // Taken before the timer is set, so the measured time cannot come out shorter than the 30 ms
    // delay.
    const auto start = std::chrono::steady_clock::now();
    const UINT id = timeSetEvent(30, 0, Tick, reinterpret_cast<DWORD_PTR>(&log), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(log.entered.WaitFor());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    // The timer is done (or its callback is finishing, which the kill waits for).
    const MMRESULT killed = timeKillEvent(id);
    EXPECT_TRUE(killed == MMSYSERR_INVALPARAM || killed == TIMERR_NOERROR) << killed;
    EXPECT_FALSE(log.inside.load());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.ticks.load(), 1);
}

TEST(HighResTimer, KillWaitsForARunningCallback)
{
    TickLog log;
    log.slow = true;
    const UINT id = timeSetEvent(1, 0, Tick, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
    ASSERT_TRUE(log.entered.WaitFor());
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    EXPECT_FALSE(log.inside.load());
    const int atKill = log.ticks.load();
    // Twenty periods of 1 ms: enough for a surviving timer to tick again.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(log.ticks.load(), atKill);
}

TEST(HighResTimer, CallbackMayKillItsOwnTimer)
{
    TickLog log;
    log.killSelf = true;
    const UINT id = timeSetEvent(2, 0, Tick, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return log.selfKillResult.load() != 99u; }));
    EXPECT_EQ(log.selfKillResult.load(), TIMERR_NOERROR);
    // The callback may still be finishing: wait until it has left.
    ASSERT_TRUE(WaitUntil([&] { return !log.inside.load(); }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(log.ticks.load(), 1);
}

TEST(HighResTimer, RefusesWhatItCannotDo)
{
    TickLog log;
    const auto user = reinterpret_cast<DWORD_PTR>(&log);
    // A zero delay and one of 2000000 ms are both out of range; a refusal shows as id 0.
    EXPECT_EQ(timeSetEvent(0, 0, Tick, user, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(2000000, 0, Tick, user, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, nullptr, user, TIME_ONESHOT), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, Tick, user, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET), 0u);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeKillEvent(0x7FFFFFFF), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    const DWORD before = timeGetTime();
    std::this_thread::sleep_for(20ms);
    const DWORD elapsed = timeGetTime() - before;
    // Unsigned subtraction stays right when the clock wraps: 10 minus 4294967286 gives 20. The
    // upper bound is loose so that a busy machine does not fail the test.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace HighResTimerTests
