// ID timers through real message loops: numbering, reuse of idle single timers, stopping by ID,
// restarting from OnIDTimeout, window mode, and an owner that dies with time-outs running.
#include "vqlib/vqbas/IDTimer.h"

#include "platform/testing/loop/MessageLoop.h"
#include "VqbasTestSupport.h"
#include "VqbasTestWindow.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace IDTimerTest {

namespace {

using namespace std::chrono_literals;
using Base::CIDTimer;
using Base::CIDTimerCounter;

using vqbastest::kPumpBound;

// Owner that logs expired IDs in order. The optional hook lets a test query, restart or flag
// something from inside the time-out itself.
class CRecordingOwner : public CIDTimer {
public:
    void OnIDTimeout(UINT TimerID) override
    {
        // Recorded before the hook runs, so ExpiredCount() already includes the current time-out
        // when the hook looks at it.
        m_Expired.push_back(TimerID);
        if (m_OnTimeout)
            m_OnTimeout(TimerID);
    }
    size_t ExpiredCount() const { return m_Expired.size(); }

    std::vector<UINT> m_Expired;
    std::function<void(UINT)> m_OnTimeout;
};

TEST(IDTimerCounter, StartsAtTenAndRestartsThereAfterZero)
{
    CIDTimerCounter fresh;
    EXPECT_EQ(fresh.TakeID(), 10u);
    EXPECT_EQ(fresh.TakeID(), 11u);

    // Has to exist before the counter wraps, because it answers and records the error box that
    // TakeID raises.
    platform::ScopedMessageBoxAnswer boxes;
    // Starts at the highest 32-bit value: that ID is still handed out without a box, and the
    // increment after it gives 0.
    CIDTimerCounter nearWrap(0xFFFFFFFFu);
    EXPECT_EQ(nearWrap.TakeID(), 0xFFFFFFFFu);
    EXPECT_EQ(boxes.Count(), 0u);
    // The counter reached 0: reported (with the error box) and numbering starts over at 10.
    EXPECT_EQ(nearWrap.TakeID(), 10u);
    EXPECT_EQ(nearWrap.TakeID(), 11u);
    // Still one box after the second ID: the restart is reported once, not on each later call.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.Boxes()[0].text, "impossible");
}

TEST(IDTimer, NewSingleTimersTakeConsecutiveIdsAndStoppingOneLeavesTheOther)
{
    CRecordingOwner owner;
    const UINT first = owner.Start(30);
    const UINT second = owner.Start(30);
    ASSERT_NE(first, 0u);
    // Only a lower bound, since the test does not rely on being the first to draw an ID.
    EXPECT_GE(first, 10u);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(owner.GetSingleTimerCount(), 2);
    owner.Stop(first);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
    // Time for the stopped 30 ms timer to expire as well, had Stop(first) not worked; the exact
    // comparison below would then show two entries.
    kvtest::PumpFor(60ms);
    EXPECT_EQ(owner.m_Expired, std::vector<UINT>{second});
}

TEST(IDTimer, AnExpiredSingleTimerIsReusedWithItsId)
{
    CRecordingOwner owner;
    const UINT first = owner.Start(10);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
    // The first timer is idle after its expiry, so this Start takes it over instead of creating a
    // second one; the count of 1 below confirms it.
    const UINT again = owner.Start(10);
    EXPECT_EQ(again, first);
    EXPECT_EQ(owner.GetSingleTimerCount(), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 2; }, kPumpBound));
    EXPECT_EQ(owner.m_Expired, (std::vector<UINT>{first, first}));
}

TEST(IDTimer, StopWithAnIdItDoesNotHoldChangesNothing)
{
    CRecordingOwner owner;
    CRecordingOwner stranger;
    const UINT id = owner.Start(20);
    // Must differ from id although another owner issued it: with equal IDs the loop below would
    // stop the owner's own timer and the wait would fail. The 5000 ms keep it running while the
    // owner's 20 ms pass.
    const UINT strangersId = stranger.Start(5000);
    // Another owner's ID, the 0 that a failed Start returns, and a number this owner has not been
    // given.
    for (UINT foreign : {strangersId, 0u, id + 1000})
        owner.Stop(foreign);
    stranger.Stop(id);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
    EXPECT_EQ(owner.m_Expired, std::vector<UINT>{id});
    stranger.Stop(strangersId);
    EXPECT_EQ(stranger.ExpiredCount(), 0u);
}

TEST(IDTimer, RepeatingTimerTicksUntilStoppedAndIsActiveMeanwhile)
{
    CRecordingOwner owner;
    EXPECT_FALSE(owner.HasActiveTimer());
    const UINT id = owner.Start(10, -1);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(owner.IsActive(id));
    EXPECT_TRUE(owner.HasActiveTimer());
    // Unlike a one-shot, an endless timer still counts as active while its own time-out is being
    // handled.
    owner.m_OnTimeout = [&](UINT timerID) { EXPECT_TRUE(owner.IsActive(timerID)); };
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() >= 3; }, kPumpBound));
    // Builds a vector of ExpiredCount() copies of id, since more than 3 ticks may have arrived by
    // now.
    EXPECT_EQ(owner.m_Expired, std::vector<UINT>(owner.ExpiredCount(), id));
    owner.m_OnTimeout = nullptr;
    owner.Stop(id);
    EXPECT_FALSE(owner.IsActive(id));
    EXPECT_FALSE(owner.HasActiveTimer());
    // A repeating timer is idle only once stopped: the next Start reuses it.
    EXPECT_EQ(owner.Start(5000), id);
}

TEST(IDTimer, OneShotIsInactiveInItsOwnTimeoutAndUnknownIdsAreInactive)
{
    CRecordingOwner owner;
    std::vector<BOOL> activeInCallback;
    // Asks from inside the time-out: with a count of 1 the timer is already stopped when
    // OnIDTimeout runs, which is what allows a restart from there.
    owner.m_OnTimeout = [&](UINT timerID) {
        activeInCallback.push_back(owner.IsActive(timerID));
        activeInCallback.push_back(owner.HasActiveTimer());
    };
    const UINT id = owner.Start(10, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
    EXPECT_EQ(activeInCallback, (std::vector<BOOL>{FALSE, FALSE}));
    for (UINT unknown : {0u, id + 1000})
        EXPECT_FALSE(owner.IsActive(unknown));
}

// The two queries of the runs: an ID never issued, a running timer, an expired one, a stopped one,
// and an owner without timers.
TEST(IDTimer, QueriesOfTheOwnersTimers)
{
    // Each case prepares a fresh owner and names the ID to ask about. The two answers differ where
    // an unknown ID is asked for while another timer runs.
    struct Case {
        const char* name;
        std::function<UINT(CRecordingOwner&)> prepare;  // the ID to ask about
        BOOL active;
        BOOL anyActive;
    };
    // The 60000 ms time-outs cannot expire during the checks; only the "expired" case pumps
    // messages until its timer has fired.
    const Case cases[] = {
        {"owner without timers", [](CRecordingOwner&) { return 12345u; }, FALSE, FALSE},
        {"running", [](CRecordingOwner& o) { return o.Start(60000); }, TRUE, TRUE},
        {"never issued beside a running one", [](CRecordingOwner& o) { return o.Start(60000) + 1000; }, FALSE, TRUE},
        {"stopped",
         [](CRecordingOwner& o) {
             const UINT id = o.Start(60000);
             o.Stop(id);
             return id;
         },
         FALSE, FALSE},
        {"expired",
         [](CRecordingOwner& o) {
             const UINT id = o.Start(10, 1);
             EXPECT_TRUE(kvtest::PumpUntil([&] { return o.ExpiredCount() == 1; }, kPumpBound));
             return id;
         },
         FALSE, FALSE},
    };
    for (const Case& c : cases) {
        // A new owner per case, because a timer left running by one case would make IsAnyActive
        // true in the next.
        CRecordingOwner owner;
        const UINT id = c.prepare(owner);
        EXPECT_EQ(owner.IsActive(id), c.active) << c.name;
        EXPECT_EQ(owner.IsAnyActive(), c.anyActive) << c.name;
    }
}

TEST(IDTimer, OnIDTimeoutMayStartANewTimeoutThatGetsTheExpiredId)
{
    CRecordingOwner owner;
    std::vector<UINT> restarted;
    // Restarts on the first two time-outs only. With the initial Start that makes 3 expirations:
    // at the third, restarted already holds 2 entries and nothing is started.
    owner.m_OnTimeout = [&](UINT) {
        if (restarted.size() < 2)
            restarted.push_back(owner.Start(10));
    };
    const UINT id = owner.Start(10);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 3; }, kPumpBound));
    EXPECT_EQ(restarted, (std::vector<UINT>{id, id}));
    // One single timer served all three runs, so it was already free for reuse inside its own
    // callback.
    EXPECT_EQ(owner.GetSingleTimerCount(), 1);
}

TEST(IDTimer, AZeroTimeoutFailsAndLeavesTheSingleTimerIdleForTheNextStart)
{
    CRecordingOwner owner;
    EXPECT_EQ(owner.Start(0), 0u);
    // The single timer was created before the start failed and is kept, so the valid Start below
    // finds it idle and the count stays at 1.
    EXPECT_EQ(owner.GetSingleTimerCount(), 1);
    const UINT id = owner.Start(10);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(owner.GetSingleTimerCount(), 1);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
}

TEST(IDTimer, ManyTimeoutsEachExpireOnceAndTheirTimersAreReusedAfterwards)
{
    constexpr int kTimeouts = 50;
    CRecordingOwner owner;
    std::set<UINT> ids;
    // Intervals run from 10 to 16 ms and repeat every 7 starts, so expiry order differs from start
    // order. No messages are pumped in this loop, so no timer expires and becomes reusable before
    // all 50 have their own ID.
    for (int i = 0; i < kTimeouts; ++i)
        ids.insert(owner.Start(10 + i % 7));
    ASSERT_EQ(ids.size(), static_cast<size_t>(kTimeouts));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == kTimeouts; }, kPumpBound));
    // 50 expirations that cover 50 different IDs mean that each expired exactly once. Sets are
    // compared because the order is not fixed.
    EXPECT_EQ(std::set<UINT>(owner.m_Expired.begin(), owner.m_Expired.end()), ids);
    // A second round needs no new single timers and hands out the same ids again, the lowest
    // (first created) first.
    std::vector<UINT> second;
    for (int i = 0; i < kTimeouts; ++i)
        second.push_back(owner.Start(5000));
    EXPECT_EQ(owner.GetSingleTimerCount(), kTimeouts);
    EXPECT_EQ(std::set<UINT>(second.begin(), second.end()), ids);
    // Checks the order of reuse: idle timers are taken by ascending ID, not in the order they
    // expired.
    EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
    for (UINT id : second)
        owner.Stop(id);
}

TEST(IDTimer, WindowModeTimeoutsArriveThroughTheWindowsTimerMessages)
{
    kvtest::TimerHostWindow window;
    CRecordingOwner owner;
    const UINT id = owner.Start(10, 1, window.Handle());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return owner.ExpiredCount() == 1; }, kPumpBound));
    EXPECT_EQ(owner.m_Expired, std::vector<UINT>{id});
    // Shows that the tick really passed through the window and not through a callback timer.
    EXPECT_FALSE(window.SeenIds().empty());
}

TEST(IDTimer, AnOwnerDestroyedWithRunningTimeoutsGetsNoCallback)
{
    // Lives outside the block because the hook holds a reference to it and it is read after the
    // owner is gone.
    bool called = false;
    {
        CRecordingOwner owner;
        owner.m_OnTimeout = [&](UINT) { called = true; };
        for (int i = 0; i < 5; ++i)
            ASSERT_NE(owner.Start(10), 0u);
    }
    // Several times the 10 ms interval, so a time-out that outlived its owner would show up here.
    kvtest::PumpFor(60ms);
    EXPECT_FALSE(called);
}

}  // namespace

}  // namespace IDTimerTest
