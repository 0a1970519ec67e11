// The measurement sub-state on a real clock and the thread's real message loop: the speed band,
// the settle time before sampling, the 50 ms samples, interruptions by speed and lock, and the
// variant that ignores the lock.
#include "vqdlm/m_zaz/trimguide/prebalancing/MeasurementSubState.h"

#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include "WaitBound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace MeasurementSubStateTests {

using namespace Trimguide;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using pbtest::kBound;

// Records each hook the sub-state calls, with its name and time, so that the tests can check
// order, number and spacing of the calls. Timer-driven hooks arrive only while the test pumps
// messages; those caused by StartMeasurement or Report are recorded before the call returns.
class CRecordingSubState : public CMeasurementSubState {
public:
    struct Event {
        std::string name;
        Clock::time_point at;
    };

    CRecordingSubState(UINT rpm, UINT tolerance, int settleMs = 3000) : CMeasurementSubState(rpm, tolerance)
    {
        m_SettleTimeMs = settleMs;
    }
    // Stops the timers while m_Events and the overrides still exist, also when a failed ASSERT
    // leaves a test early.
    ~CRecordingSubState() override { StopMeasurement(); }

    // Plays the part of an incoming speed report. Both fields must be set before the handler runs,
    // because it judges speed and lock together; notLocked is 1 when the lock is lost.
    void Report(WORD rpm, int notLocked)
    {
        m_CurrentSpeed = rpm;
        m_SpeedNotLocked = notLocked;
        MeasurementSubStateHandler();
    }
    int Count(const std::string& name) const
    {
        return static_cast<int>(
            std::count_if(m_Events.begin(), m_Events.end(), [&](const Event& e) { return e.name == name; }));
    }
    // The default for after is the clock's epoch, so the search then covers all events. The
    // pointer leads into m_Events and is valid only until the next event is recorded, since
    // push_back may move the elements.
    const Event* First(const std::string& name, Clock::time_point after = {}) const
    {
        for (const Event& e : m_Events)
            if (e.name == name && e.at >= after)
                return &e;
        return nullptr;
    }
    // Paint ticks run on their own timer and fall between the other events at no fixed place, so
    // tests of the order leave them out.
    std::vector<std::string> NamesWithout(const std::string& skipped) const
    {
        std::vector<std::string> names;
        for (const Event& e : m_Events)
            if (e.name != skipped)
                names.push_back(e.name);
        return names;
    }
    UINT PaintTimerID() const { return m_PaintXYTimerID; }

    std::vector<Event> m_Events;

private:
    void Note(const char* name) { m_Events.push_back({name, Clock::now()}); }
    void RestartMeasurement() override { Note("RestartMeasurement"); }
    void RequestXYValues() override { Note("RequestXYValues"); }
    void RepaintMeasurement() override { Note("RepaintMeasurement"); }
    void MeasurementRestarted() override { Note("MeasurementRestarted"); }
    void OnXYValue() override { Note("OnXYValue"); }
    void ClearWarning() override { Note("ClearWarning"); }
    void ShowOutOfLockWarning(WORD, UINT, UINT) override { Note("ShowOutOfLockWarning"); }
    void ShowRPMWarning(WORD, UINT, UINT) override { Note("ShowRPMWarning"); }
    void ShowRPMAndLockWarning(WORD, UINT, UINT) override { Note("ShowRPMAndLockWarning"); }
};

// The cast cuts off fractions: 2999.9 ms becomes 2999 and fails a check for 3000.
long long Ms(Clock::duration d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

TEST(MeasurementSubState, SpeedBandIncludesBothBoundsAndStopsAtZero)
{
    struct Case {
        UINT target, tolerance;
        WORD rpm;
        bool inBand;
    };
    // With target 100 and tolerance 150 the lower bound would be -50. The band must then start at
    // 0 and end at 250; an unsigned difference that wrapped round would shut out speed 0.
    const Case cases[] = {{3000, 50, 2950, true},  {3000, 50, 3050, true}, {3000, 50, 2949, false},
                          {3000, 50, 3051, false}, {100, 150, 0, true},    {100, 150, 250, true},
                          {100, 150, 251, false}};
    for (const Case& c : cases) {
        CRecordingSubState state(c.target, c.tolerance);
        state.StartMeasurement(c.rpm, 0, 1);
        EXPECT_EQ(state.NamesWithout(""), std::vector<std::string>{c.inBand ? "ClearWarning" : "ShowRPMWarning"})
            << c.target << " +- " << c.tolerance << ": " << c.rpm;
    }
    // Wrong speed and lost lock together give one combined warning, not two. Once the speed is
    // right, only the lock warning is left. MeasurementRestarted stays out although notification
    // is on, because no sampling had begun.
    CRecordingSubState state(3000, 50);
    state.StartMeasurement(2000, 1, 1);
    state.Report(3000, 1);
    EXPECT_EQ(state.NamesWithout(""), (std::vector<std::string>{"ShowRPMAndLockWarning", "ShowOutOfLockWarning"}));
}

TEST(MeasurementSubState, SettlesThreeSecondsThenSamplesEveryFiftyMs)
{
    CRecordingSubState state(3000, 50);
    const Clock::time_point start = Clock::now();
    state.StartMeasurement(3000, 0, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("OnXYValue") >= 11; }, kBound));
    state.StopMeasurement();

    const std::vector<std::string> names = state.NamesWithout("RepaintMeasurement");
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"ClearWarning", "RestartMeasurement", "RequestXYValues", "OnXYValue"}));
    const auto* restart = state.First("RestartMeasurement");
    EXPECT_GE(Ms(restart->at - start), 3000);
    // The sampling timer starts with the restart and keeps its phase: the eleventh sample is
    // never earlier than eleven periods after it (a late first tick only makes the gap after
    // it shorter, so the restart is the reference).
    std::vector<Clock::time_point> samples;
    for (const auto& e : state.m_Events)
        if (e.name == "OnXYValue")
            samples.push_back(e.at);
    // Eleven periods of 50 ms are 550 ms; the bound is 1 ms lower to allow for the cut-off
    // fraction. The upper bound is wide so that a busy machine does not fail the test.
    EXPECT_GE(Ms(samples[10] - restart->at), 549);
    EXPECT_LT(Ms(samples[10] - restart->at), 3000);
    // About 3.55 s hold 14 paint ticks, so 12 leaves room for late ones. The count also shows that
    // painting goes on during the settle time.
    EXPECT_GE(state.Count("RepaintMeasurement"), 12);  // 250 ms paint ticks over 3.5 s
    EXPECT_TRUE(state.CanMeasure() == 0);
    EXPECT_FALSE(state.HasActiveTimer());
}

TEST(MeasurementSubState, LockLostWhileSettlingRestartsTheFullSettleTime)
{
    CRecordingSubState state(3000, 50);
    state.StartMeasurement(3000, 0, 1);
    // Two of the three seconds have passed when the lock is lost. If the old settle time simply
    // ran on, sampling would begin about 1 s after the lock returns and the last check would fail.
    kvtest::PumpFor(2000ms);
    ASSERT_EQ(state.Count("RestartMeasurement"), 0);
    state.Report(3000, 1);
    EXPECT_EQ(state.Count("ShowOutOfLockWarning"), 1);
    EXPECT_EQ(state.Count("MeasurementRestarted"), 0);  // nothing was being sampled yet
    // Taken before the report, so the measured time cannot come out shorter than the real settle
    // time.
    const Clock::time_point relocked = Clock::now();
    state.Report(3000, 0);
    state.Report(3010, 0);  // a repeated right report does not restart the settle time
    // One call comes from the start and one from the return of the lock; the repeated report at
    // 3010 adds none.
    EXPECT_EQ(state.Count("ClearWarning"), 2);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("RestartMeasurement") == 1; }, kBound));
    EXPECT_GE(Ms(state.First("RestartMeasurement")->at - relocked), 3000);
}

// 3100 lies above the band's upper bound of 3050. The warning has to come before the restart
// notice, and both are recorded within the Report call.
TEST(MeasurementSubState, SpeedLeavingTheBandInterruptsSampling)
{
    CRecordingSubState state(3000, 50, 200);
    state.StartMeasurement(3000, 0, 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("OnXYValue") >= 2; }, kBound));
    state.Report(3100, 0);
    const int samples = state.Count("OnXYValue");
    const std::vector<std::string> names = state.NamesWithout("RepaintMeasurement");
    const std::vector<std::string> tail(names.end() - 2, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ShowRPMWarning", "MeasurementRestarted"}));
    EXPECT_EQ(state.CanMeasure(), 0);
    // Four sample periods: a tick posted before the stop is dropped, none follows.
    kvtest::PumpFor(200ms);
    EXPECT_EQ(state.Count("OnXYValue"), samples);
}

// The third argument of StartMeasurement is 0 here, which suppresses only the MeasurementRestarted
// notice: the warning still comes and sampling still stops.
TEST(MeasurementSubState, InterruptionWithoutNotifyOnlyWarns)
{
    CRecordingSubState state(3000, 50, 100);
    state.StartMeasurement(3000, 0, 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("OnXYValue") >= 1; }, kBound));
    state.Report(3000, 1);
    EXPECT_EQ(state.Count("ShowOutOfLockWarning"), 1);
    EXPECT_EQ(state.Count("MeasurementRestarted"), 0);
    EXPECT_EQ(state.CanMeasure(), 0);
}

// The ids are handed straight to OnIDTimeout and no messages are pumped, so a real timer tick
// cannot add an event between the two counts. The paint timer must survive the foreign ids.
TEST(MeasurementSubState, UnknownTimerIdChangesNothing)
{
    CRecordingSubState state(3000, 50);
    state.StartMeasurement(3000, 0, 1);
    const auto before = state.m_Events.size();
    for (UINT id : {0u, 1u, 2u, 9999u})
        state.OnIDTimeout(id);
    EXPECT_EQ(state.m_Events.size(), before);
    EXPECT_EQ(state.CanMeasure(), 0);
    EXPECT_TRUE(state.IsActive(state.PaintTimerID()));
}

TEST(MeasurementSubState, IgnoringTheLockOnlyWarns)
{
    // Declared first, so it outlives both the config and the sub-state. The setting has to be
    // saved before the sub-state is created, which is expected to report it right away.
    kvtest::TestInstallation installation;
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.OpenFile(installation.Xdb().c_str()), 1);
        ASSERT_EQ(config.SetInt("system_4700", "IgnoreOutOfLock", 1), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    CRecordingSubState state(3000, 50, 100);
    ASSERT_EQ(state.IgnoresOutOfLock(), 1);
    state.StartMeasurement(3000, 1, 1);  // out of lock from the start: settles all the same
    // With the lock ignored, a right speed counts as good and clears the warning first; the lock
    // warning follows as a mere hint.
    EXPECT_EQ(state.NamesWithout(""), (std::vector<std::string>{"ClearWarning", "ShowOutOfLockWarning"}));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("OnXYValue") >= 1; }, kBound));
    state.Report(3000, 1);
    const int samples = state.Count("OnXYValue");
    EXPECT_EQ(state.Count("ShowOutOfLockWarning"), 2);
    EXPECT_EQ(state.Count("MeasurementRestarted"), 0);
    // Two more samples after the lock warning prove that sampling went on.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return state.Count("OnXYValue") >= samples + 2; }, kBound));
    // Ignoring the lock does not cover the speed: 2000 is outside the band, so this report does
    // interrupt sampling and sends the notice.
    state.Report(2000, 1);
    EXPECT_EQ(state.Count("ShowRPMAndLockWarning"), 1);
    EXPECT_EQ(state.Count("MeasurementRestarted"), 1);
}

}  // namespace

}  // namespace MeasurementSubStateTests
