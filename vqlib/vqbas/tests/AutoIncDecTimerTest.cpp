// Auto-repeat timers: the step times of a held button on a real message loop, the interval
// schedule driven tick by tick, a restart while repeating, and stopping either direction.
#include "vqlib/vqbas/AutoIncDecTimer.h"

#include "platform/testing/loop/MessageLoop.h"
#include "VqbasTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace AutoIncDecTimerTest {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using vqbastest::kPumpBound;

class CRepeatingValue : public Base::CAutoIncDecTimer {
public:
    void Increment() override
    {
        ++m_Value;
        m_StepTimes.push_back(Clock::now());
    }
    void Decrement() override { --m_Value; }

    // Ticks the direction's timer by hand, as its system timer would.
    void TickIncrement() { m_IncrementTimer.OnTimer(); }
    int NextIncrementInterval() const { return m_IncrementTimer.GetCurrentInterval(); }
    bool IncrementRepeating() { return m_IncrementTimer.IsActive(); }
    bool DecrementRepeating() { return m_DecrementTimer.IsActive(); }

    int m_Value = 0;
    std::vector<Clock::time_point> m_StepTimes;
};

// Holding for 1.1 s gives steps at 0, 400, 750 and 1050 ms. A timer is never early; under a
// loaded machine each step may come late, and the lateness adds up over the restarts.
TEST(AutoIncDecTimer, StepsComeAtZeroFourHundredSevenFiftyAndTenFifty)
{
    CRepeatingValue value;
    ASSERT_TRUE(value.StartAutoIncrement());
    ASSERT_EQ(value.m_Value, 1);  // the immediate step
    ASSERT_TRUE(kvtest::PumpUntil([&] { return value.m_Value >= 4; }, kPumpBound));
    value.StopAutoIncrement();

    const std::vector<long> expectedMs = {0, 400, 750, 1050};
    for (size_t i = 1; i < expectedMs.size(); ++i) {
        const long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(value.m_StepTimes[i] - value.m_StepTimes[0]).count();
        EXPECT_GE(ms, expectedMs[i] - 2) << "step " << i;
        // A step that comes early is the fault; a loaded machine (two cores running sanitizer
        // builds) may hold one back for a while, so the upper bound only catches a repetition
        // that runs at a wrong scale. The intervals themselves are checked tick by tick below.
        EXPECT_LE(ms, expectedMs[i] + 1000) << "step " << i;
    }
}

TEST(AutoIncDecTimer, IntervalsShrinkByFiftyDownToOneHundredFifty)
{
    CRepeatingValue value;
    ASSERT_TRUE(value.StartAutoIncrement());
    std::vector<int> intervals = {value.NextIncrementInterval()};
    for (int tick = 0; tick < 7; ++tick) {
        value.TickIncrement();
        intervals.push_back(value.NextIncrementInterval());
        EXPECT_TRUE(value.IncrementRepeating()) << "tick " << tick;
    }
    EXPECT_EQ(intervals, (std::vector<int>{400, 350, 300, 250, 200, 150, 150, 150}));
    EXPECT_EQ(value.m_Value, 8);
    value.StopAutoIncrement();
    EXPECT_FALSE(value.IncrementRepeating());
}

TEST(AutoIncDecTimer, StartingWhileRepeatingStepsAgainAndRestartsAtFourHundred)
{
    CRepeatingValue value;
    ASSERT_TRUE(value.StartAutoIncrement());
    value.TickIncrement();
    value.TickIncrement();
    ASSERT_EQ(value.NextIncrementInterval(), 300);
    ASSERT_TRUE(value.StartAutoIncrement());
    EXPECT_EQ(value.m_Value, 4);
    EXPECT_EQ(value.NextIncrementInterval(), 400);
    EXPECT_TRUE(value.IncrementRepeating());
    value.StopAutoIncrement();
}

// Without a held button the repetition goes on until it is stopped; each direction stops alone.
TEST(AutoIncDecTimer, BothDirectionsRepeatUntilStopped)
{
    CRepeatingValue value;
    ASSERT_FALSE(Base::CAutoIncDecTimer::IsPrimaryButtonDown());
    ASSERT_TRUE(value.StartAutoIncrement());
    ASSERT_TRUE(value.StartAutoDecrement());
    EXPECT_EQ(value.m_Value, 0);
    value.StopAutoDecrement();
    EXPECT_FALSE(value.DecrementRepeating());
    EXPECT_TRUE(value.IncrementRepeating());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return value.m_Value >= 2; }, kPumpBound));
    value.StopAutoIncrement();
    const int stoppedAt = value.m_Value;
    kvtest::PumpFor(450ms);
    EXPECT_EQ(value.m_Value, stoppedAt);
}

TEST(AutoIncDecTimer, DestroyingARepeatingOwnerStopsBothTimers)
{
    const int activeBefore = Base::CTimer::GetActiveTimerCount();
    {
        CRepeatingValue value;
        ASSERT_TRUE(value.StartAutoIncrement());
        ASSERT_TRUE(value.StartAutoDecrement());
        EXPECT_EQ(Base::CTimer::GetActiveTimerCount(), activeBefore + 2);
    }
    EXPECT_EQ(Base::CTimer::GetActiveTimerCount(), activeBefore);
}

}  // namespace

}  // namespace AutoIncDecTimerTest
