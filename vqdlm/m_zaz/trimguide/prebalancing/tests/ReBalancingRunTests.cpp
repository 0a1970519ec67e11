// The re-balancing branch of the single-plane run: starts with and without a running spindle,
// the capacity check with and without IgnoreRebalWeights, a second iteration, and a stored
// matrix of the wrong size, whose fault ends the run instead of leaving the event handler.
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancing.h"

#include "RunTestSupport.h"

#include <algorithm>
#include <chrono>

namespace ReBalancingRunTests {

using namespace Trimguide;

namespace {

using namespace pbtest;
using namespace std::chrono_literals;
using Matrix = math::matrix<double>;

using CFastSingleRun = CFastRun<CSinglePlaneBalancing>;

// A 2 x 1 column, the shape of stored correction that goes with a 2 x 2 inverse.
Matrix Vec(double x, double y)
{
    Matrix v(2, 1);
    v(0, 0) = x;
    v(1, 0) = y;
    return v;
}

class ReBalancingRun : public SinglePlaneRunFixture {
protected:
    // A calibrated configuration with the stored correction `ua` and inverse `invA`.
    void Make(Matrix ua, Matrix invA, std::vector<std::pair<const char*, int>> switches = {})
    {
        // Has to come first: m_Config is null until MakeConfiguration points it into the newly
        // opened database.
        MakeConfiguration(std::move(switches));
        m_Config->SetIsCalibrated(1);
        auto& plane = m_Config->CreateSinglePlane();
        plane.SetUA(ua);
        plane.SetInvA(invA);
        m_Run = std::make_unique<CFastSingleRun>(m_Page, 0, *m_Config, "");
        m_Run->Shorten();
    }
    static Matrix SmallInverse()
    {
        Matrix m(2, 2);
        // With the reading (20, -10) used below, this diagonal shifts the correction by only 0.02
        // and 0.01, little against the stored (0.5, 0.2).
        m(0, 0) = m(1, 1) = 0.001;
        return m;
    }
    void TearDown() override
    {
        // The run goes before the base teardown, which resets the database holding the
        // configuration the run was built on.
        m_Run.reset();
        SinglePlaneRunFixture::TearDown();
    }

    std::unique_ptr<CFastSingleRun> m_Run;
};

// A start at 0 1/min counts 7 steps where a turning spindle gets 5. The two extra ones precede the
// measurement, so it is step 3 of 7 here and step 1 of 5 there.
TEST_F(ReBalancingRun, SpindleStoppedStartsInTheCommitStateThenMeasuresAtStepThree)
{
    Make(Vec(0.5, 0.2), SmallInverse());
    EXPECT_EQ(m_Run->StartReBalancing(0, 0, 1), 1);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceCommitWeights);
    EXPECT_EQ(m_Run->Progress(), std::make_pair(1u, 7u));
    EXPECT_EQ(m_Page.LastPhase(), 2);
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(4, 4));
    m_Run->InvalidRPM(0);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceMeasurement1);
    EXPECT_EQ(m_Run->Progress(), std::make_pair(3u, 7u));
}

TEST_F(ReBalancingRun, SpindleTurningStartsWithTheMeasurementAndIteratesWithRebalance)
{
    Make(Vec(0.5, 0.2), SmallInverse());
    EXPECT_EQ(m_Run->StartReBalancing(3000, 0, 0), 1);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceMeasurement1);
    EXPECT_EQ(m_Run->Progress(), std::make_pair(1u, 5u));
    EXPECT_EQ(m_Run->KeyPressed(PreBal::eNext), 1);  // ignored until the measurement is complete
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceMeasurement1);
    m_Run->CurrentXYValuePlane1(20, -10);
    // The reading is handed over once; the measurement finishes only while the loop is pumped, and
    // menu 8 marks its end. Asserted, because the key that follows would otherwise be ignored.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.m_Menu == 8; }, kBound));
    m_Run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceSpindleStop);
    m_Run->CurrentRPM(0);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceSetWeights);
    m_Run->KeyPressed(PreBal::eNext);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceRPMStart2);
    m_Run->CurrentRPM(3000);
    ASSERT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceMeasurement2);
    EXPECT_EQ(m_Run->Progress(), std::make_pair(5u, 5u));
    // Unlike eNext in the first measurement, this key acts without waiting for the second one to
    // complete, and the step count restarts at 1.
    m_Run->KeyPressed(PreBal::eRebalance);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eReBalanceMeasurement1);
    EXPECT_EQ(m_Run->Progress(), std::make_pair(1u, 5u));
}

TEST_F(ReBalancingRun, UncalibratedConfigurationRefuses)
{
    Make(Vec(0.5, 0.2), SmallInverse());
    // Cleared after the run was built, so the refusal shows that the flag is read at the start and
    // not in the constructor.
    m_Config->SetIsCalibrated(0);
    EXPECT_EQ(m_Run->StartReBalancing(3000, 0, 0), 0);
    EXPECT_EQ(m_Run->GetState(), CSinglePlaneBalancing::eIdle);
}

TEST_F(ReBalancingRun, CapacityShortageFailsUnlessIgnored)
{
    struct Case {
        int ignore;
        int state;
        unsigned warning;
    };
    for (const Case& c : {Case{0, CSinglePlaneBalancing::eFailureWithReset, 7},
                          Case{1, CSinglePlaneBalancing::eReBalanceMeasurement1, 6}}) {
        // Each pass needs a fresh run and page: Make deletes and rewrites the installation's
        // files, and a warning left from the first pass could satisfy the search in the second. On
        // the first pass there is nothing to release yet.
        TearDown();
        m_Page = CTestGuidePage();
        Make(Vec(3.0, 0.0), SmallInverse(), {{"IgnoreRebalWeights", c.ignore}});
        m_Run->StartReBalancing(3000, 0, 0);
        EXPECT_EQ(m_Run->GetState(), c.state) << "IgnoreRebalWeights " << c.ignore;
        // Shown to the page; the start of the measurement clears it again when going on.
        EXPECT_NE(std::find(m_Page.m_Warnings.begin(), m_Page.m_Warnings.end(), static_cast<int>(c.warning)),
                  m_Page.m_Warnings.end());
        // (3 - 1.95) / 1.95: the capacity is exceeded by 53.8 %
        EXPECT_NEAR(m_Run->GetFailurePercentage(), 53.846, 0.01);
    }
}

// The inverse is first used after the measurement, so the run starts and measures normally and
// fails only at the key press.
TEST_F(ReBalancingRun, WronglySizedStoredInverseEndsTheRunInsteadOfLeavingTheHandler)
{
    Make(Vec(0.5, 0.2), Matrix(3, 3));
    m_Run->StartReBalancing(3000, 0, 0);
    m_Run->CurrentXYValuePlane1(20, -10);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Page.m_Menu == 8; }, kBound));
    m_Run->KeyPressed(PreBal::eNext);  // the re-balance computation multiplies by the 3 x 3 inverse
    EXPECT_TRUE(m_Run->IsTerminated());
    EXPECT_EQ(m_Page.LastNotification(), std::make_pair(5, 0));
    EXPECT_FALSE(m_Run->HasActiveTimer());
}

// The stored vector is already needed by StartReBalancing, so no measurement is reached. The
// return value 0 matches the uncalibrated refusal, but here the run is terminated instead of
// staying idle.
TEST_F(ReBalancingRun, WronglySizedStoredVectorEndsTheRunAtTheStart)
{
    Make(Matrix(1, 1), SmallInverse());
    EXPECT_EQ(m_Run->StartReBalancing(3000, 0, 0), 0);
    EXPECT_TRUE(m_Run->IsTerminated());
}

}  // namespace

}  // namespace ReBalancingRunTests
