// Window and callback timers through real message loops: counted and endless ticks, the
// window-mode identifiers, restarts, ignored ticks, destruction, a stop from another thread and
// the timer lock being free while OnTimer runs.
#include "vqlib/vqbas/BaseTimer.h"

#include "platform/testing/loop/MessageLoop.h"
#include "VqbasTestSupport.h"
#include "VqbasTestWindow.h"
#include "platform/core/Timers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <future>
#include <thread>
#include <vector>

namespace BaseTimerTest {

namespace {

using namespace std::chrono_literals;
using Base::CTimer;

using vqbastest::kPumpBound;

// Records each tick together with whether the timer was still active during it.
class CRecordingTimer : public CTimer {
public:
    void OnTimer() override
    {
        m_ActiveDuringTick.push_back(IsActive());
        if (m_OnTick)
            m_OnTick();
    }
    int Ticks() const { return static_cast<int>(m_ActiveDuringTick.size()); }

    std::vector<bool> m_ActiveDuringTick;
    std::function<void()> m_OnTick;
};

TEST(BaseTimer, CallbackTimerWithCountThreeTicksExactlyThreeTimes)
{
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, 3));
    ASSERT_TRUE(timer.Start());
    EXPECT_EQ(timer.GetTimerID().m_Mode, CTimer::CTimerID::Callback);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return timer.Ticks() >= 3; }, kPumpBound));
    kvtest::PumpFor(80ms);  // room for a fourth tick that must not come
    ASSERT_EQ(timer.Ticks(), 3);
    // The last tick arrives when the timer is already stopped.
    EXPECT_EQ(timer.m_ActiveDuringTick, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(timer.IsActive());
}

TEST(BaseTimer, EndlessTimerTicksUntilStopped)
{
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, -1));
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return timer.Ticks() >= 5; }, kPumpBound));
    EXPECT_TRUE(timer.IsActive());
    timer.Stop();
    const int ticks = timer.Ticks();
    kvtest::PumpFor(60ms);
    EXPECT_EQ(timer.Ticks(), ticks);
    EXPECT_FALSE(timer.IsActive());
    timer.Stop();  // stopping an inactive timer does nothing
}

TEST(BaseTimer, LastTickMayRestartTheTimer)
{
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, 1));
    timer.m_OnTick = [&] {
        if (timer.Ticks() < 3) {
            EXPECT_TRUE(timer.Start());
        }
    };
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return timer.Ticks() >= 3; }, kPumpBound));
    kvtest::PumpFor(50ms);
    EXPECT_EQ(timer.Ticks(), 3);
    EXPECT_FALSE(timer.IsActive());
}

TEST(BaseTimer, SetTimerWithZeroKeepsIntervalAndCountButTakesTheWindow)
{
    kvtest::TimerHostWindow window;
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, 2));
    EXPECT_FALSE(timer.SetTimer(0, 5, window.Handle()));
    ASSERT_TRUE(timer.Start());
    EXPECT_EQ(timer.GetTimerID().m_Mode, CTimer::CTimerID::Window);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return timer.Ticks() >= 2; }, kPumpBound));
    kvtest::PumpFor(60ms);
    EXPECT_EQ(timer.Ticks(), 2);  // the count of 2 was kept, not 5
    ASSERT_FALSE(window.SeenIds().empty());
}

TEST(BaseTimer, RestartingAWindowTimerKillsTheOldSystemTimerAndTakesTheNextId)
{
    kvtest::TimerHostWindow window;
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(1000, -1, window.Handle()));
    ASSERT_TRUE(timer.Start());
    const UINT_PTR first = timer.GetTimerID().ID;
    ASSERT_GE(first, 2u);  // window-mode ids start at 2
    ASSERT_TRUE(timer.Start());
    const UINT_PTR second = timer.GetTimerID().ID;
    EXPECT_EQ(second, first + 1);
    EXPECT_FALSE(::KillTimer(window.Handle(), first));  // already gone
    timer.Stop();
    EXPECT_FALSE(::KillTimer(window.Handle(), second));
}

TEST(BaseTimer, TicksThatNoRunningTimerOwnsAreIgnored)
{
    CRecordingTimer callbackTimer;
    ASSERT_TRUE(callbackTimer.SetTimer(5000, -1));
    ASSERT_TRUE(callbackTimer.Start());
    const UINT_PTR callbackId = callbackTimer.GetTimerID().ID;
    // A window tick with the id of a callback-mode timer, and ids nobody uses.
    for (UINT_PTR id : {callbackId, static_cast<UINT_PTR>(0), static_cast<UINT_PTR>(0x7FFFFFF0)})
        CTimer::NotifyWndTimer(id);
    EXPECT_EQ(callbackTimer.Ticks(), 0);

    kvtest::TimerHostWindow window;
    CRecordingTimer windowTimer;
    ASSERT_TRUE(windowTimer.SetTimer(5000, -1, window.Handle()));
    ASSERT_TRUE(windowTimer.Start());
    const UINT_PTR windowId = windowTimer.GetTimerID().ID;
    windowTimer.Stop();
    CTimer::NotifyWndTimer(windowId);  // a late tick of a stopped timer
    EXPECT_EQ(windowTimer.Ticks(), 0);
    callbackTimer.Stop();
}

TEST(BaseTimer, DestroyingARunningTimerStopsItAndTheLastTimerTakesTheListsWithIt)
{
    const int objectsBefore = CTimer::GetTimerObjectCount();
    const int activeBefore = CTimer::GetActiveTimerCount();
    {
        CRecordingTimer timer;
        ASSERT_TRUE(timer.SetTimer(10, -1));
        ASSERT_TRUE(timer.Start());
        EXPECT_EQ(CTimer::GetActiveTimerCount(), activeBefore + 1);
        EXPECT_EQ(CTimer::GetTimerObjectCount(), objectsBefore + 1);
    }
    EXPECT_EQ(CTimer::GetActiveTimerCount(), activeBefore);
    EXPECT_EQ(CTimer::GetTimerObjectCount(), objectsBefore);
    // Nothing of the destroyed timer ticks any more, and new timers work again.
    kvtest::PumpFor(40ms);
    CRecordingTimer next;
    ASSERT_TRUE(next.SetTimer(10, 1));
    ASSERT_TRUE(next.Start());
    EXPECT_TRUE(kvtest::PumpUntil([&] { return next.Ticks() == 1; }, kPumpBound));
}

TEST(BaseTimer, ACallbackTimerStoppedFromAnotherThreadNeverTicksAndIsCleanedUp)
{
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, -1));
    ASSERT_TRUE(timer.Start());
    const UINT_PTR id = timer.GetTimerID().ID;
    std::thread([&] { timer.Stop(); }).join();
    EXPECT_FALSE(timer.IsActive());
    kvtest::PumpFor(80ms);
    EXPECT_EQ(timer.Ticks(), 0);
    // The system timer of the starting thread was killed at its first orphaned tick.
    EXPECT_FALSE(::KillTimer(nullptr, id));
}

TEST(BaseTimer, OnTimerRunsWithoutTheTimerLock)
{
    auto other = std::make_shared<CRecordingTimer>();
    CRecordingTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, 1));
    bool otherThreadGotThrough = false;
    timer.m_OnTick = [&] {
        // Another thread needs the timer lock; were it held here, that thread would wait for
        // ever (it is detached, so a failure cannot hang the test).
        auto reached = std::make_shared<std::promise<void>>();
        std::future<void> done = reached->get_future();
        std::thread([other, reached] {
            other->SetTimer(20, 1);
            (void)other->IsActive();
            reached->set_value();
        }).detach();
        otherThreadGotThrough = done.wait_for(2s) == std::future_status::ready;
    };
    ASSERT_TRUE(timer.Start());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return timer.Ticks() == 1; }, kPumpBound));
    EXPECT_TRUE(otherThreadGotThrough);
}

}  // namespace

}  // namespace BaseTimerTest
