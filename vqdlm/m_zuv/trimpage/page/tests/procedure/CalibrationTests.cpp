// The calibration and re-balancing procedure of the page window on a real SQLite pre-balancing
// database, driven by soft-key commands, speeds and measured vectors of a known influence model:
// the steps, menus and key masks of one and two planes, the stored UA and InvA against an
// independent complex solve, the check runs below the target, the speed thresholds, and the
// failed test-run checks that leave the stored configuration as it was.
#include "ProcedureTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

namespace calibrationtests {

using namespace Trimpage;
using namespace trimpagetest;

namespace {

constexpr int kRpm = 1000;

class ProcedureTest : public testing::Test {
protected:
    void SetUp() override { ResetDatabase(); }
};

// The masses of both planes placed as shown: the spindle stops (the page at `restStep`), the
// shown masses are read, and the spindle runs again (the page at `runStep`).
void PlaceShownMasses(ProcedurePage& p, int restStep, int runStep, cd& plane1, cd& plane2)
{
    p.Speed(0);
    ASSERT_EQ(p.Step(), restStep);
    plane1 = p.ShownMasses(1);
    plane2 = p.ShownMasses(2);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), runStep);
}

// One plane, weights: u and alpha with |u / alpha| below the masses' capacity of 2.
const cd kU(30.0, -40.0);
const cd kAlpha(30.0, 16.0);

// From the parameter tab to the initial run measured and the spindle stopped: step 9 with the
// test masses shown.
void RunToTestPositions(ProcedurePage& p, cd initialMaster, cd initialSlave = cd(0, 0))
{
    p.Command(17);  // Jump: calibration tab
    ASSERT_EQ(p.Step(), 5);
    EXPECT_EQ(p.LastMenu(), 1);
    EXPECT_EQ(p.LastKeys(), 255u);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 6);
    p.Command(15);  // Save: the current speed becomes the calibrated speed
    ASSERT_EQ(p.Step(), 7);
    EXPECT_EQ(p.LastMenu(), 2);
    p.Measure(initialMaster, initialSlave);
    p.Command(1);  // Next: memo of the initial run, the spindle still turns
    ASSERT_EQ(p.Step(), 8);
    EXPECT_EQ(p.LastKeys(), 191u);
    p.Speed(0);
    ASSERT_EQ(p.Step(), 9);
    EXPECT_EQ(p.LastMenu(), 3);
}

TEST_F(ProcedureTest, SpeedThresholdsOfTheInitialRun)
{
    ProcedurePage p(false);
    p.Start(false);
    p.Command(17);
    ASSERT_EQ(p.Step(), 5);
    p.Speed(10);
    EXPECT_EQ(p.Step(), 5);
    p.Speed(11);
    EXPECT_EQ(p.Step(), 6);
    EXPECT_EQ(p.LastMenu(), 2);
    EXPECT_EQ(p.LastKeys(), 255u);
    struct Case {
        int rpm;
        uint64_t keys;
    };
    for (const Case& c : {Case{450, 191}, Case{451, 255}, Case{450, 191}}) {
        p.Speed(c.rpm);
        EXPECT_EQ(p.LastKeys(), c.keys) << c.rpm;
        EXPECT_EQ(p.Step(), 6);
    }
}

TEST_F(ProcedureTest, NextOnTheNeutralScreenWaitsForTheSpeed)
{
    ProcedurePage p(false);
    p.Start(false);
    p.Command(17);
    p.Command(1);
    EXPECT_EQ(p.Step(), 6);
    EXPECT_EQ(p.LastKeys(), 189u);
}

TEST_F(ProcedureTest, OnePlaneWeightsCalibrationThenRebalancing)
{
    ProcedurePage p(false);
    p.Start(false);
    RunToTestPositions(p, kU);
    // Test masses at 0 and 120 degrees; the run starts by itself at the calibrated speed.
    EXPECT_EQ(p.ShownMasses(1), Masses(0, 120));
    p.Speed(kRpm + 10);  // at the tolerance limit (10)
    ASSERT_EQ(p.Step(), 12);
    p.Measure(kU + kAlpha * Masses(0, 120));
    p.Command(15);
    ASSERT_EQ(p.Step(), 18);
    EXPECT_EQ(p.LastKeys(), 191u);

    // The test run passed its check: UA = -u / alpha is stored with the calibrated speed.
    const cd ua = -kU / kAlpha;
    const StoredSet stored = ReadStored(p.Machine(), false);
    ExpectCalibratedUa(stored, {ua});
    EXPECT_EQ(stored.calibratedRpm, static_cast<uint32_t>(kRpm));
    ASSERT_EQ(stored.invA.RowNo(), 2u);
    const cd invAlpha = 1.0 / kAlpha;
    EXPECT_NEAR(stored.invA(0, 0), invAlpha.real(), 1e-9);

    // Correction, then the check run falls below the target.
    p.Speed(0);
    ASSERT_EQ(p.Step(), 19);
    const cd correction = p.ShownMasses(1);
    EXPECT_NEAR(std::abs(correction - ua), 0.0, 0.05);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 21);
    EXPECT_EQ(p.LastMenu(), 6);
    const cd residual = kU + kAlpha * correction;
    EXPECT_LT(std::abs(residual), p.Page().Set().GetTargetUnbalance());
    p.Measure(residual);
    EXPECT_NE(p.Page().Views().WarnGroup().GetText(), ::GetText("PB_UNBAL_OVER_LIMIT_TEXT"));
    p.Command(4);  // OK
    EXPECT_EQ(p.Step(), 1);
    EXPECT_EQ(p.Page().GetCurrentTab(), 0);
    EXPECT_EQ(p.Page().Views().TabCtrl().GetItemCount(), 3);

    // Re-balancing with the spindle at rest: the stored correction, fine-tuned by one degree.
    p.Speed(0);
    p.SelectTab(2);
    ASSERT_EQ(p.Step(), 101);
    EXPECT_EQ(p.LastMenu(), 8);
    EXPECT_EQ(p.LastKeys(), 255u);
    const int before = p.Page().Views().AngleDisplay1().GetAngle1();
    p.Command(10);  // Inc on the first mass
    EXPECT_EQ(p.Page().Views().AngleDisplay1().GetAngle1(), (before + 1) % 360);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 104);
    EXPECT_EQ(p.LastMenu(), 4);
    // A magnitude of 1000 is no reason to reposition, 1001 is.
    p.Measure(cd(1000, 0));
    EXPECT_EQ(p.LastKeys(), 255u);
    EXPECT_NE(p.Page().Views().WarnGroup().GetText(), ::GetText("PB_REPOSITION_WEIGHTS"));
    p.Measure(cd(0, 1001));
    EXPECT_EQ(p.LastKeys(), 191u);
    EXPECT_EQ(p.Page().Views().WarnGroup().GetText(), ::GetText("PB_REPOSITION_WEIGHTS"));
    // The run with the masses where they are gives UA again (the wheel has not changed).
    p.Measure(kU + kAlpha * p.ShownMasses(1));
    p.Command(15);
    ASSERT_EQ(p.Step(), 105);
    p.Speed(0);
    ASSERT_EQ(p.Step(), 106);
    EXPECT_EQ(p.LastMenu(), 1);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 108);
    p.Measure(kU + kAlpha * p.ShownMasses(1));
    p.Command(4);
    EXPECT_EQ(p.Step(), 1);
    ExpectCalibratedUa(ReadStored(p.Machine(), false), {ua}, 1e-6);
}

TEST_F(ProcedureTest, AFailedTestRunLeavesTheStoredSetAsItWas)
{
    platform::ScopedMessageBoxAnswer answers(IDOK);
    ProcedurePage p(false);
    p.Start(false);
    RunToTestPositions(p, kU);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 12);
    p.Measure(kU * 1.1);  // the test masses changed almost nothing
    p.Command(15);
    ASSERT_EQ(answers.Count(), 1u);
    EXPECT_EQ(answers.Boxes()[0].text, std::string(::GetText("PB_BAL_CAPACITY_TOO_SMALL").GetString()));
    EXPECT_EQ(p.Step(), 1);
    EXPECT_EQ(p.Page().GetCurrentTab(), 0);
    const StoredSet stored = ReadStored(p.Machine(), false);
    EXPECT_FALSE(stored.calibrated);
    EXPECT_EQ(stored.calibratedRpm, 0u);
    EXPECT_EQ(stored.ua, math::matrix<double>(2, 1));
    // The page shows what is stored: no calibration in memory either.
    EXPECT_EQ(p.Page().Set().Data().m_Calibrated.GetValue(), 0);
}

// Two planes, weights; the slave's scaling direction 1 so that neither plane mirrors.
const Wheel kWheel{{cd(3.0, -1.2), cd(-0.8, 2.1)}, {{cd(2.0, 0.5), cd(0.4, -0.3)}, {cd(-0.2, 0.6), cd(1.5, -1.1)}}};

void RunTwoPlaneTests(ProcedurePage& p, const Wheel& wheel)
{
    const cd none(0, 0);
    RunToTestPositions(p, wheel.Sensor(0, none, none), wheel.Sensor(1, none, none));
    const cd m1 = p.ShownMasses(1);
    EXPECT_EQ(m1, Masses(0, 120));
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 12);
    p.Measure(wheel.Sensor(0, m1, none), wheel.Sensor(1, m1, none));
    p.Command(15);
    ASSERT_EQ(p.Step(), 13);
    p.Speed(0);
    ASSERT_EQ(p.Step(), 14);
    const cd m2 = p.ShownMasses(2);
    EXPECT_EQ(m2, Masses(0, 120));
    EXPECT_EQ(p.ShownMasses(1), m1);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 17);
    p.Measure(wheel.Sensor(0, m1, m2), wheel.Sensor(1, m1, m2));
    p.Command(15);
}

TEST_F(ProcedureTest, TwoPlaneWeightsCalibrationMatchesTheComplexSolve)
{
    ProcedurePage p(true);
    p.Start(false);
    RunTwoPlaneTests(p, kWheel);
    ASSERT_EQ(p.Step(), 18);
    ExpectCalibratedUa(ReadStored(p.Machine(), true), kWheel.BalancingUa());
    cd c1;
    cd c2;
    ASSERT_NO_FATAL_FAILURE(PlaceShownMasses(p, 19, 21, c1, c2));
    EXPECT_LT(std::abs(kWheel.Sensor(0, c1, c2)), 0.05 * std::abs(kWheel.U[0]));
    EXPECT_LT(std::abs(kWheel.Sensor(1, c1, c2)), 0.05 * std::abs(kWheel.U[1]));
    p.Measure(kWheel.Sensor(0, c1, c2), kWheel.Sensor(1, c1, c2));
    p.Command(5);  // Re-balance with the spindle in tolerance: re-balancing run 1
    ASSERT_EQ(p.Step(), 104);
    EXPECT_EQ(p.Page().GetCurrentTab(), 2);
    EXPECT_EQ(p.LastMenu(), 4);
    // The residual of the placed masses corrects UA; its correction, placed, leaves a small residual.
    p.Measure(kWheel.Sensor(0, c1, c2), kWheel.Sensor(1, c1, c2));
    p.Command(15);
    ASSERT_EQ(p.Step(), 105);
    EXPECT_EQ(p.LastMenu(), 2);
    cd d1;
    cd d2;
    ASSERT_NO_FATAL_FAILURE(PlaceShownMasses(p, 106, 108, d1, d2));
    p.Measure(kWheel.Sensor(0, d1, d2), kWheel.Sensor(1, d1, d2));
    p.Command(15);  // Save: stores the re-balanced UA and ends on the parameter tab
    EXPECT_EQ(p.Step(), 1);
    const StoredSet rebalanced = ReadStored(p.Machine(), true);
    EXPECT_TRUE(rebalanced.calibrated);
    const cd r1(rebalanced.ua(0, 0), rebalanced.ua(1, 0));
    const cd r2(rebalanced.ua(2, 0), rebalanced.ua(3, 0));
    EXPECT_LT(std::abs(kWheel.Sensor(0, r1, r2)), 0.05 * std::abs(kWheel.U[0]));
    EXPECT_LT(std::abs(kWheel.Sensor(1, r1, r2)), 0.05 * std::abs(kWheel.U[1]));
}

TEST_F(ProcedureTest, TwoPlaneTestRunsThatChangeNothingAreRefused)
{
    platform::ScopedMessageBoxAnswer answers(IDOK);
    ProcedurePage p(true);
    p.Start(false);
    // Plane 2's test masses move neither sensor.
    Wheel wheel = kWheel;
    wheel.alpha[0][1] = wheel.alpha[1][1] = cd(0, 0);
    wheel.alpha[0][0] = wheel.alpha[1][0] = cd(0, 0);
    RunTwoPlaneTests(p, wheel);
    ASSERT_EQ(answers.Count(), 1u);
    const CString expected = ::GetText("PB_BAL_CAPACITY_TOO_SMALL") + " (" + ::GetText("PB_PLANE_TEXT") + "1 " +
                             ::GetText("PB_PLANE_TEXT") + "2)";
    EXPECT_EQ(answers.Boxes()[0].text, std::string(expected.GetString()));
    EXPECT_EQ(p.Step(), 1);
    EXPECT_FALSE(ReadStored(p.Machine(), true).calibrated);
}

TEST_F(ProcedureTest, CheckRunAtTheTargetGivesNoOverLimitWarning)
{
    ProcedurePage p(false);
    p.Start(false);
    RunToTestPositions(p, kU);
    p.Speed(kRpm);
    p.Measure(kU + kAlpha * Masses(0, 120));
    p.Command(15);
    p.Speed(0);
    p.Speed(kRpm);
    ASSERT_EQ(p.Step(), 21);
    const double target = p.Page().Set().GetTargetUnbalance();
    p.Measure(cd(target, 0));
    EXPECT_NE(p.Page().Views().WarnGroup().GetText(), ::GetText("PB_UNBAL_OVER_LIMIT_TEXT"));
    p.Measure(cd(0, target + 0.5));
    EXPECT_EQ(p.Page().Views().WarnGroup().GetText(), ::GetText("PB_UNBAL_OVER_LIMIT_TEXT"));
}

}  // namespace

}  // namespace calibrationtests
