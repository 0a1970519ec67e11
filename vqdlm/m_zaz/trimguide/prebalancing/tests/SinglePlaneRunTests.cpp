// The single-plane run with the test guide page, a real pre-balancing database and the real
// clock (settle time and sample period shortened): starts, steps, a whole pre-balancing run up
// to the commit, a test run that cannot balance, key actions out of range and matrix faults.
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancing.h"

#include "RunTestSupport.h"
#include "vqdll/lexicon/Lexicon.h"

#include <chrono>
#include <ctime>

namespace SinglePlaneRunTests {

using namespace Trimguide;

namespace {

using namespace pbtest;
using namespace std::chrono_literals;
using PreBalDB::CPreBalBaseTableEntry;
using PreBalDB::CPreBalDatabase;

using CFastSingleRun = CFastRun<CSinglePlaneBalancing>;

// Adds the target unbalance and the shortened run to the shared fixture. The page, the
// configuration and the database come from the base class, so a test can watch the page and the
// configuration while the run works on them.
class SinglePlaneRun : public SinglePlaneRunFixture {
protected:
    // The target is set after MakeConfiguration because the later steps work through m_Config.
    // SetUp calls this without switches, so the tests below start from the same configuration.
    void Make(std::vector<std::pair<const char*, int>> switches = {})
    {
        MakeConfiguration(std::move(switches));
        m_Config->SetTargetUnbalance(10);
    }
    std::unique_ptr<CFastSingleRun> NewRun()
    {
        auto run = std::make_unique<CFastSingleRun>(m_Page, 0, *m_Config, "Coarse");
        run->Shorten();
        return run;
    }
    // Gives the value until the measurement of the state is complete (the completion menu).
    void MeasureUntilMenu(CFastSingleRun& run, short x, short y, int menu)
    {
        // The value is given once; pumping messages then lets the run's timers take their samples.
        // The page must show another menu before the call, or the wait is satisfied without a
        // measurement.
        run.CurrentXYValuePlane1(x, y);
        // A failed ASSERT leaves just this helper, not the test that called it, so the calling
        // test goes on and its next state check fails too. The state in the message tells where
        // the run got stuck.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.m_Menu == menu; }, kBound)) << "state " << run.GetState();
    }
    void SetUp() override { Make(); }
};

TEST_F(SinglePlaneRun, StartAtRestShowsStepOneOfEleven)
{
    auto run = NewRun();
    EXPECT_EQ(run->StartPreBalancing(0, 0, 1), 1);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosRemoveWeights);
    EXPECT_EQ(run->Step(), 1u);
    // A start at rest has no spindle-stop step in front, hence 11 steps here against 12 when the
    // spindle turns at the start.
    EXPECT_EQ(run->Steps(), 11u);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(3, 4));
    EXPECT_EQ(m_Page.LastPhase(), 1);
    EXPECT_EQ(m_Page.m_Menu, 30);  // no stored positions yet
    EXPECT_EQ(run->GetStepText(), CString(GetText("STEP") + " 1/11"));
}

TEST_F(SinglePlaneRun, StartTurningThenNextSkipsRemovingTheWeights)
{
    auto run = NewRun();
    EXPECT_EQ(run->StartPreBalancing(3000, 0, 0), 1);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosSpindleStop);
    EXPECT_EQ(std::make_pair(run->Step(), run->Steps()), std::make_pair(1u, 12u));
    EXPECT_EQ(run->KeyPressed(PreBal::eNext), 1);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosRPMStart);
    // The run passes from step 1 to step 3: step 2, removing the weights, is skipped, but the
    // total stays 12.
    EXPECT_EQ(std::make_pair(run->Step(), run->Steps()), std::make_pair(3u, 12u));
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(3, 1));  // locked, valid speed: set the speed
}

TEST_F(SinglePlaneRun, WholeRunCommitsTheCalibrationAndStoresThePositions)
{
    auto run = NewRun();
    // Read before the run starts, so it is a lower bound for the calibration time set by the
    // commit. Both are whole seconds, so the later check must allow equality.
    const time_t before = std::time(nullptr);
    ASSERT_EQ(run->StartPreBalancing(0, 0, 1), 1);
    run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosRPMStart);
    run->InvalidRPM(0);
    run->CurrentRPM(3000);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(3, 1));
    // In the neutral phase the speed alone does not move the run on. Next accepts the 3000 just
    // reported, and it becomes the calibrated speed in the configuration.
    run->KeyPressed(PreBal::eNext);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosMeasurement);
    EXPECT_EQ(m_Config->GetCalibratedRPM(), 3000u);
    MeasureUntilMenu(*run, -100, 0, 0);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(3, 6));
    run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eTestUnbalanceSpindleStop);
    // Reporting speed 0 is enough to leave a spindle-stop state; no key is needed.
    run->CurrentRPM(0);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eTestUnbalanceSetWeights);
    EXPECT_EQ(m_Page.m_Menu, 32);
    int a1 = 0, a2 = 0;
    run->GetMethod(0).GetWeightAngles(a1, a2);
    EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(30, 180));  // neutral 0/180, test increment 30
    run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eTestUnbalanceRPMStart);
    run->CurrentXYValuePlane1(0, 100);
    // From here on the calibrated speed is known, so reaching 3000 starts the measurement without
    // Next, unlike in the neutral phase.
    run->CurrentRPM(3000);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::eTestUnbalanceMeasurement);
    // The reading goes from (-100, 0) to (0, 100) while the weights go from 0/180 to 30/180. The
    // test weight therefore has a measurable effect, and the next key can invert the influence
    // matrix.
    MeasureUntilMenu(*run, 0, 100, 0);
    run->KeyPressed(PreBal::eNext);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::ePreBalanceSpindleStop);
    // The inverse is written into the configuration as soon as the test measurement is accepted,
    // well before CommitChanges. A single plane needs a 2 x 2 matrix.
    EXPECT_EQ(m_Config->GetSinglePlane()->GetInvA().RowNo(), 2u);
    EXPECT_NE(m_Config->GetSinglePlane()->GetInvA()(0, 0), 0.0);
    run->CurrentRPM(0);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::ePreBalanceSetWeights);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(3000);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::ePreBalanceMeasurement);
    run->CurrentXYValuePlane1(1, 1);
    // The last measurement is recognised by its notification, 7, and not by a menu as the two
    // earlier ones are.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.LastNotification().first == 7; }, kBound));
    EXPECT_EQ(std::make_pair(run->Step(), run->Steps()), std::make_pair(11u, 11u));

    EXPECT_EQ(run->CommitChanges(), 1);
    EXPECT_EQ(m_Config->IsCalibrated(), 1);
    EXPECT_GE(m_Config->GetCalibrationDateTime().GetTime(), before);
    // A store loaded afresh shows that the commit really saved the positions and did not just keep
    // them in memory.
    CWeightPositionStore store;
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Contains("000007_3"));
    EXPECT_TRUE(store.GetTestPositionsStored("000007_3"));
    EXPECT_TRUE(store.GetSinglePlaneRecord("000007_3"));
    EXPECT_EQ(store.Get("000007_3").m_RPM, 3000);

    // What the guide page then writes is what a second reader finds.
    ASSERT_EQ(m_Db->WriteConfiguration(), 1);
    // A second database object has to read the stored data, so the comparison below does not look
    // at m_Config twice.
    CPreBalDatabase again("M1-3");
    CPreBalBaseTableEntry& stored = again.ReadConfiguration("Wheel A");
    EXPECT_EQ(stored.IsCalibrated(), 1);
    const auto& storedInvA = stored.GetSinglePlane()->GetInvA();
    const auto& invA = m_Config->GetSinglePlane()->GetInvA();
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_NEAR(storedInvA(r, c), invA(r, c), 1e-15) << r << "," << c;
}

TEST_F(SinglePlaneRun, TestWeightWithoutEffectEndsInTheResetFailure)
{
    auto run = NewRun();
    run->StartPreBalancing(3000, 0, 0);
    run->KeyPressed(PreBal::eNext);
    // The run was started at 3000, so this second Next can accept the speed at once; no further
    // speed report is needed.
    run->KeyPressed(PreBal::eNext);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosMeasurement);
    MeasureUntilMenu(*run, 100, 0, 0);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(0);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(3000);
    ASSERT_EQ(run->GetState(), CSinglePlaneBalancing::eTestUnbalanceMeasurement);
    // The same reading as in the neutral phase: the change is (0, 0) although a weight was moved,
    // so the influence is zero and has no inverse. The next key ends in the failure state instead
    // of the pre-balance phase.
    MeasureUntilMenu(*run, 100, 0, 0);
    run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eFailureWithReset);
    EXPECT_EQ(run->Warning(), 5u);
    EXPECT_EQ(m_Page.LastWarning(), 5);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(5, 0));
    EXPECT_EQ(m_Page.m_Menu, 4);
    EXPECT_FALSE(run->HasActiveTimer());
    // The key is still answered with 1, so the return value does not tell whether the state
    // changed.
    EXPECT_EQ(run->KeyPressed(PreBal::eNext), 1);  // a failed run stays where it is
    EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eFailureWithReset);
}

TEST_F(SinglePlaneRun, UnknownKeyActionsChangeNothing)
{
    auto run = NewRun();
    run->StartPreBalancing(3000, 0, 0);
    // Counted after the start, whose own notifications and posts must not enter the comparison.
    const auto notifications = m_Page.m_Notifications.size();
    const auto posts = m_Page.m_Posts.size();
    // 26 is the last action with a name, so 27 and 28 lie just past the end; 1000 and -1 lie far
    // above and below the range.
    for (int key : {27, 28, 1000, -1}) {
        run->KeyPressed(key);
        EXPECT_EQ(run->GetState(), CSinglePlaneBalancing::eNeutralPosSpindleStop) << key;
    }
    EXPECT_EQ(m_Page.m_Notifications.size(), notifications);
    EXPECT_EQ(m_Page.m_Posts.size(), posts);
    EXPECT_STREQ(CPreBalancing::KeyActionToString(27), "unknown action");
    EXPECT_STREQ(CPreBalancing::KeyActionToString(26), "eIncPosActiveWeightUp");
}

TEST_F(SinglePlaneRun, AbortFromAnyStateEndsWithTheReason)
{
    auto run = NewRun();
    run->StartPreBalancing(3000, 0, 0);
    // The reason given here reaches the page as its warning. The abort shares notification 5/0
    // with the reset failure but shows menu 7 instead of 4.
    run->AbortBalancing(11);
    EXPECT_TRUE(run->IsTerminated());
    EXPECT_EQ(m_Page.LastWarning(), 11);
    EXPECT_EQ(m_Page.m_Menu, 7);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(5, 0));
}

}  // namespace

}  // namespace SinglePlaneRunTests
