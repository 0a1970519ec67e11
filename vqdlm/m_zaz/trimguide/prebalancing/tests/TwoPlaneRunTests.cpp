// The two-plane run with the test guide page, a real pre-balancing database and the real clock
// (shortened): step counts, toggling the active plane, the opposite sense of plane 2, and a
// whole pre-balancing run through both test weights to the final measurement.
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"

#include "RunTestSupport.h"

#include <chrono>

namespace TwoPlaneRunTests {

using namespace Trimguide;

namespace {

using namespace pbtest;
using namespace std::chrono_literals;
using Method = CPlaneBalancingMethod;
using PreBalDB::CPreBalBaseTableEntry;
using PreBalDB::CPreBalDatabase;

using CFastTwoPlaneRun = CFastRun<CTwoPlaneBalancing>;

// Unlike the single-plane tests, this fixture builds its configuration itself. m_Config points to
// an entry that the database hands out, so it must not be used once m_Db is gone.
class TwoPlaneRun : public testing::Test {
protected:
    void SetUp() override
    {
        m_Db = std::make_unique<CPreBalDatabase>("M2-5");
        m_Config = &m_Db->ReadConfiguration("Wheel B");
        m_Config->SetCalibratedRPM(2000);
        m_Config->SetRPMTolerance(50);
        m_Config->SetTargetUnbalance(10);
        m_Config->SetNumberOfSamples(4);
        // Each plane gets its own row for weight compensation, since the run keeps a separate
        // weight method per plane.
        auto& planes = m_Config->CreateTwoPlane();
        planes.CreatePlane1WeightCompensationTableEntry();
        planes.CreatePlane2WeightCompensationTableEntry();
    }
    std::unique_ptr<CFastTwoPlaneRun> NewRun()
    {
        auto run = std::make_unique<CFastTwoPlaneRun>(m_Page, *m_Config, "");
        run->Shorten();
        return run;
    }
    // Both planes get their values before the messages are pumped, so the samples of one
    // measurement belong together. Menu 0 marks its end, so the page must show another menu before
    // the call.
    void Measure(CFastTwoPlaneRun& run, short x1, short y1, short x2, short y2)
    {
        run.CurrentXYValuePlane1(x1, y1);
        run.CurrentXYValuePlane2(x2, y2);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.m_Menu == 0; }, kBound)) << "state " << run.GetState();
    }
    // Releases the database while the page and the test installation still exist; without it the
    // page, declared last, would go first.
    void TearDown() override { m_Db.reset(); }

    RunInstallation m_Installation;
    std::unique_ptr<CPreBalDatabase> m_Db;
    CPreBalBaseTableEntry* m_Config = nullptr;
    CTestGuidePage m_Page;
};

TEST_F(TwoPlaneRun, StepCountsAtRestAndTurning)
{
    auto atRest = NewRun();
    atRest->StartPreBalancing(0, 0, 1);
    EXPECT_EQ(atRest->GetState(), 4);
    EXPECT_EQ(atRest->Progress(), std::make_pair(1u, 15u));
    auto turning = NewRun();
    turning->StartPreBalancing(2000, 0, 0);
    EXPECT_EQ(turning->GetState(), 3);
    EXPECT_EQ(turning->Progress(), std::make_pair(1u, 16u));
    // Speed 0 alone leads from state 3 to state 4. The same state is step 2 of 16 here but step 1
    // of 15 after a start at rest, because the spindle stop counts as a step.
    turning->CurrentRPM(0);
    EXPECT_EQ(turning->GetState(), 4);
    EXPECT_EQ(turning->Progress(), std::make_pair(2u, 16u));
}

TEST_F(TwoPlaneRun, TogglePlaneMovesTheActiveDisplayToPlaneTwo)
{
    auto run = NewRun();
    run->StartPreBalancing(2000, 0, 0);
    run->KeyPressed(PreBal::eExtras);
    EXPECT_EQ(&run->GetActivePlaneMethod(), &run->GetMethod(0));
    EXPECT_EQ(m_Page.m_Menu, 20);
    // The toggle hands the neutral display to plane 2 and sets plane 1 inactive, while the menu
    // stays the same.
    run->KeyPressed(PreBal::eTogglePlane);
    EXPECT_EQ(&run->GetActivePlaneMethod(), &run->GetMethod(1));
    EXPECT_EQ(run->GetMethod(1).GetDisplayMode(), Method::eNeutralPosition);
    EXPECT_EQ(run->GetMethod(0).GetDisplayMode(), Method::eInactive);
    EXPECT_EQ(m_Page.m_Menu, 20);
    // The weight keys now move plane 2's weights only.
    int before1 = 0, before2 = 0, after1 = 0, after2 = 0;
    run->GetMethod(1).GetWeightAngles(before1, before2);
    run->KeyPressed(PreBal::eIncPosWeight1Down);
    run->GetMethod(1).GetWeightAngles(after1, after2);
    EXPECT_EQ(after1, before1 + 5);
    EXPECT_EQ(m_Page.LastNotification().second, 4);
}

TEST_F(TwoPlaneRun, PlaneTwoTurnsOppositeToPlaneOne)
{
    for (auto direction : {PreBalDB::CTypeBase::eCW, PreBalDB::CTypeBase::eCCW}) {
        // The direction is set before the run is made, and the new run is checked without being
        // started, so it takes the direction over when it is constructed.
        m_Config->GetTwoPlane()->SetRotationDirection(direction);
        auto run = NewRun();
        EXPECT_EQ(run->GetMath().GetPlane1().GetRotationDirection(), static_cast<unsigned>(direction));
        EXPECT_EQ(run->GetMath().GetPlane2().GetRotationDirection(), direction == 0 ? 1u : 0u);
    }
}

TEST_F(TwoPlaneRun, WholeRunThroughBothTestWeights)
{
    auto run = NewRun();
    ASSERT_EQ(run->StartPreBalancing(0, 0, 1), 1);
    run->KeyPressed(PreBal::eNext);
    run->InvalidRPM(0);
    run->CurrentRPM(2000);
    // Accepts the reported speed and begins the neutral measurement; the later run-ups need just
    // the speed.
    run->KeyPressed(PreBal::eNext);
    ASSERT_EQ(run->GetState(), 6);
    Measure(*run, 100, 0, 0, 100);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(0);
    ASSERT_EQ(run->GetState(), 8);
    // The first test weight belongs to plane 1, so its method is active; in state 12 the display
    // has moved to plane 2 for the second.
    EXPECT_EQ(&run->GetActivePlaneMethod(), &run->GetMethod(0));
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(2000);
    ASSERT_EQ(run->GetState(), 10);
    Measure(*run, 50, 80, 30, 120);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(0);
    ASSERT_EQ(run->GetState(), 12);
    EXPECT_EQ(&run->GetActivePlaneMethod(), &run->GetMethod(1));
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(2000);
    ASSERT_EQ(run->GetState(), 14);
    // Against the reading before it, plane 1 changes by (10, -20) and plane 2 by (-70, -30). The
    // first test weight had changed them by (-50, 80) and (30, 20). These four changes give the
    // four influences of the 4 x 4 matrix.
    Measure(*run, 60, 60, -40, 90);
    run->KeyPressed(PreBal::eNext);
    ASSERT_EQ(run->GetState(), 15);
    const auto& invA = m_Config->GetTwoPlane()->GetInvA();
    ASSERT_EQ(invA.RowNo(), 4u);
    // A determinant other than zero shows that the stored matrix is a usable inverse and not an
    // empty one.
    EXPECT_NE(invA.Det(), 0.0);
    run->CurrentRPM(0);
    run->KeyPressed(PreBal::eNext);
    run->CurrentRPM(2000);
    ASSERT_EQ(run->GetState(), 18);
    EXPECT_EQ(run->Progress(), std::make_pair(15u, 15u));
    run->CurrentXYValuePlane1(1, 0);
    run->CurrentXYValuePlane2(40, 0);  // plane 2 over the target
    // One plane over the target is enough for notification 9 and warning 8, although plane 1 is
    // within it. Each method keeps its own averaging state, so the planes can be told apart.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.LastNotification().first == 9; }, kBound));
    EXPECT_EQ(m_Page.LastWarning(), 8);
    EXPECT_EQ(run->GetMethod(0).m_AveragingState, Method::eWithinTarget);
    EXPECT_EQ(run->GetMethod(1).m_AveragingState, Method::eOverTarget);
    // The commit succeeds although plane 2 is still over the target; that result is a warning and
    // does not block the calibration.
    EXPECT_EQ(run->CommitChanges(), 1);
    EXPECT_EQ(m_Config->IsCalibrated(), 1);
}

}  // namespace

}  // namespace TwoPlaneRunTests
