// The two-plane calculation against an independent complex solve of a known influence model
// (V = U + alpha m for the masses' test vectors), its edge cases as a table, the mass positions
// from UA, and the refusals: singular systems, cancelling test angles, a UA beyond the masses.
#include "vqdlm/m_zuv/trimpage/math/Calculations.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include "TrimMathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace twoplanemathtests {

using namespace Trimpage;

namespace {

using cd = std::complex<double>;

using trimmathtest::Masses;

TrimVector V(cd c)
{
    return TrimVector{c.real(), c.imag()};
}

// A wheel with two sensors and two planes: sensor s sees U[s] + alpha[s][p] m_p.
struct Wheel {
    cd U[2];
    cd alpha[2][2];
    cd Sensor(int s, cd m1, cd m2) const { return U[s] + alpha[s][0] * m1 + alpha[s][1] * m2; }
};

// Runs the calibration of `calc` on `wheel` with the given test positions (the slave's
// direction 1, so neither plane mirrors).
int Calibrate(CCalculations& calc, const Wheel& wheel, int t1a, int t1b, int t2a, int t2b)
{
    calc.SetDirection(0, 0);
    calc.SetDirection(1, 1);
    calc.ResetRuns();
    calc.ResetTransformations();
    EXPECT_TRUE(calc.SetTestWeightAngles(0, t1a, t1b));
    EXPECT_TRUE(calc.SetTestWeightAngles(1, t2a, t2b));
    const cd none(0, 0);
    const cd m1 = Masses(t1a, t1b);
    const cd m2 = Masses(t2a, t2b);
    calc.SetInitialRun(V(wheel.Sensor(0, none, none)), V(wheel.Sensor(1, none, none)));
    calc.SetTestRunPlane1(V(wheel.Sensor(0, m1, none)), V(wheel.Sensor(1, m1, none)));
    calc.SetTestRunPlane2(V(wheel.Sensor(0, m1, m2)), V(wheel.Sensor(1, m1, m2)));
    if (calc.BuildMatrices() != 0)
        return -1;
    return calc.CalculateUAValues();
}

TEST(TwoPlaneMath, UAMatchesAnIndependentComplexSolveAndTheCheckRunFallsBelowTheTarget)
{
    const Wheel wheel{{cd(3.0, -1.2), cd(-0.8, 2.1)}, {{cd(2.0, 0.5), cd(0.4, -0.3)}, {cd(-0.2, 0.6), cd(1.5, -1.1)}}};
    CCalculations calc;
    ASSERT_EQ(Calibrate(calc, wheel, 30, 100, 200, 250), 0);
    // alpha ua = -U, solved by Cramer's rule.
    const cd det = wheel.alpha[0][0] * wheel.alpha[1][1] - wheel.alpha[0][1] * wheel.alpha[1][0];
    const cd ua1 = (-wheel.U[0] * wheel.alpha[1][1] + wheel.U[1] * wheel.alpha[0][1]) / det;
    const cd ua2 = (-wheel.U[1] * wheel.alpha[0][0] + wheel.U[0] * wheel.alpha[1][0]) / det;
    const math::matrix<double>& ua = calc.GetUA();
    EXPECT_NEAR(ua(0, 0), ua1.real(), 1e-9);
    EXPECT_NEAR(ua(1, 0), ua1.imag(), 1e-9);
    EXPECT_NEAR(ua(2, 0), ua2.real(), 1e-9);
    EXPECT_NEAR(ua(3, 0), ua2.imag(), 1e-9);
    // InvA is the inverse of the influence system.
    const math::matrix<double> product = calc.GetA() * calc.GetInvA();
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, 1e-9);
    // The masses at the whole-degree positions leave a small residual on both sensors.
    math::matrix<int> positions(4, 1);
    ASSERT_TRUE(calc.GetAllWeightAngles(positions));
    const cd c1 = Masses(positions(0, 0), positions(1, 0));
    const cd c2 = Masses(positions(2, 0), positions(3, 0));
    EXPECT_LT(std::abs(wheel.Sensor(0, c1, c2)), 0.05 * std::abs(wheel.U[0]));
    EXPECT_LT(std::abs(wheel.Sensor(1, c1, c2)), 0.05 * std::abs(wheel.U[1]));
}

TEST(TwoPlaneMath, RebalancingFromCurrentPositionsMovesUAByTheResidual)
{
    const Wheel wheel{{cd(1.0, 0.5), cd(-0.5, 0.4)}, {{cd(1.2, 0.2), cd(0.3, 0.1)}, {cd(0.1, -0.2), cd(0.9, 0.4)}}};
    CCalculations calc;
    ASSERT_EQ(Calibrate(calc, wheel, 0, 90, 45, 135), 0);
    // Masses now at 10/50 and 200/300; the residual there gives the remaining correction.
    calc.SetCurrentWeightAngles(10, 50, 200, 300);
    const cd c1 = Masses(10, 50);
    const cd c2 = Masses(200, 300);
    ASSERT_TRUE(calc.Rebalance(V(wheel.Sensor(0, c1, c2)), V(wheel.Sensor(1, c1, c2))));
    const math::matrix<double>& ua = calc.GetUA();
    const cd total1(ua(0, 0), ua(1, 0));
    const cd total2(ua(2, 0), ua(3, 0));
    EXPECT_LT(std::abs(wheel.Sensor(0, total1, total2)), 1e-9);
    EXPECT_LT(std::abs(wheel.Sensor(1, total1, total2)), 1e-9);
}

TEST(TwoPlaneMath, TheSlavesDirectionZeroMirrorsItsTestAndResultAngles)
{
    // The slave's masses sit at -a for a commanded a while its direction is 0.
    const Wheel wheel{{cd(1.5, -0.7), cd(0.6, 1.1)}, {{cd(1.1, 0.3), cd(0.2, -0.2)}, {cd(0.3, 0.4), cd(1.3, -0.5)}}};
    CCalculations calc;
    calc.SetDirection(0, 0);
    calc.SetDirection(1, 0);
    calc.ResetRuns();
    calc.ResetTransformations();
    ASSERT_TRUE(calc.SetTestWeightAngles(0, 20, 80));
    ASSERT_TRUE(calc.SetTestWeightAngles(1, 40, 130));
    const cd none(0, 0);
    const cd m1 = Masses(20, 80);
    const cd m2 = Masses(-40, -130);
    calc.SetInitialRun(V(wheel.Sensor(0, none, none)), V(wheel.Sensor(1, none, none)));
    calc.SetTestRunPlane1(V(wheel.Sensor(0, m1, none)), V(wheel.Sensor(1, m1, none)));
    calc.SetTestRunPlane2(V(wheel.Sensor(0, m1, m2)), V(wheel.Sensor(1, m1, m2)));
    ASSERT_EQ(calc.BuildMatrices(), 0);
    ASSERT_EQ(calc.CalculateUAValues(), 0);
    int slave[2] = {0, 0};
    calc.GetWeightAngles(1, slave);
    int master[2] = {0, 0};
    calc.GetWeightAngles(0, master);
    const cd c1 = Masses(master[0], master[1]);
    const cd c2 = Masses(-slave[0], -slave[1]);
    EXPECT_LT(std::abs(wheel.Sensor(0, c1, c2)), 0.05 * std::abs(wheel.U[0]));
    EXPECT_LT(std::abs(wheel.Sensor(1, c1, c2)), 0.05 * std::abs(wheel.U[1]));
}

TEST(TwoPlaneMath, FourIdenticalBlocksAreSingularAndKeepInvA)
{
    const Wheel good{{cd(1, 0), cd(0, 1)}, {{cd(1, 0), cd(0.2, 0)}, {cd(0, 0.2), cd(1, 0)}}};
    CCalculations calc;
    ASSERT_EQ(Calibrate(calc, good, 0, 90, 0, 90), 0);
    const math::matrix<double> kept = calc.GetInvA();
    // Untransformed runs whose every response block is (1, 1).
    calc.ResetRuns();
    calc.ResetTransformations();
    calc.SetInitialRun(TrimVector{0, 0}, TrimVector{0, 0});
    calc.SetTestRunPlane1(TrimVector{1, 1}, TrimVector{1, 1});
    calc.SetTestRunPlane2(TrimVector{2, 2}, TrimVector{2, 2});
    EXPECT_EQ(calc.BuildMatrices(), -1);
    EXPECT_EQ(calc.GetInvA(), kept);
}

TEST(TwoPlaneMath, CancellingTestAnglesMakeTheRunUnusable)
{
    CCalculations calc;
    calc.SetDirection(1, 1);
    EXPECT_FALSE(calc.SetTestWeightAngles(0, 10, 190));
    EXPECT_TRUE(calc.SetTestWeightAngles(1, 0, 90));
    const Wheel wheel{{cd(1, 0), cd(0, 1)}, {{cd(1, 0), cd(0.2, 0)}, {cd(0, 0.2), cd(1, 0)}}};
    const cd m = Masses(0, 90);
    calc.ResetRuns();
    calc.SetInitialRun(V(wheel.U[0]), V(wheel.U[1]));
    calc.SetTestRunPlane1(V(wheel.Sensor(0, m, 0)), V(wheel.Sensor(1, m, 0)));
    calc.SetTestRunPlane2(V(wheel.Sensor(0, m, m)), V(wheel.Sensor(1, m, m)));
    EXPECT_EQ(calc.BuildMatrices(), -1);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(calc.GetA()(r, c)));
    calc.ResetTransformations();
    EXPECT_TRUE(calc.SetTestWeightAngles(0, 10, 100));
}

TEST(TwoPlaneMath, AUABeyondTheMassesIsReportedWithFinitePositions)
{
    // A weak influence needs a long correction: -2, both masses of the plane at UA's direction.
    const Wheel weak{{cd(5, 0), cd(0, 0)}, {{cd(1, 0), cd(0, 0)}, {cd(0, 0), cd(1, 0)}}};
    CCalculations calc;
    ASSERT_EQ(Calibrate(calc, weak, 0, 90, 0, 90), -2);
    int positions[2] = {-1, -1};
    calc.GetWeightAngles(0, positions);
    EXPECT_EQ(positions[0], 180);
    EXPECT_EQ(positions[1], 180);
    EXPECT_FALSE(calc.Rebalance(TrimVector{0, 0}, TrimVector{0, 0}));
}

// A plane record with run 0 at (10, 10) and a test run at `x, y` (identity transformation).
struct RunCase {
    const char* name;
    double x;
    double y;
    bool changed;
};

TEST(PlaneMath, RunChangedNeedsHalfAUnitInXOrY)
{
    const RunCase cases[] = {
        {"both below 0.5", 10.4, 9.6, false},
        {"x exactly 0.5", 10.5, 10.0, true},
        {"y beyond", 10.0, 11.0, true},
        {"same", 10.0, 10.0, false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPlaneMath plane;
        plane.ResetRuns();
        plane.SetRun(0, 10, 10, 0);
        plane.SetRun(1, c.x, c.y, 0);
        EXPECT_EQ(plane.RunChanged(), c.changed);
    }
}

TEST(PlaneMath, ResponseMatricesKeepTheirValueBelowTheThresholds)
{
    CPlaneMath plane;
    plane.ResetRuns();
    plane.SetRun(0, 1, 1, 0);
    plane.SetRun(1, 3, 1, 0);    // D1 (2, 0)
    plane.SetRun(2, 1, 4, 2.0);  // D2 (-2, 3) after subtracting d1
    math::matrix<double> a1(2, 2);
    math::matrix<double> a2(2, 2);
    ASSERT_TRUE(plane.GetResponseMatrix(0, a1));
    ASSERT_TRUE(plane.GetResponseMatrix(1, a2));
    EXPECT_DOUBLE_EQ(a1(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(a2(1, 0), 3.0);
    EXPECT_DOUBLE_EQ(a2(0, 1), -3.0);
    // A direct difference of length 1e-8 keeps A1; a cross reference of 1e-8 keeps A2.
    plane.SetRun(1, 1 + 1e-8, 1, 0);
    plane.SetRun(2, 7, 7, 1e-8);
    math::matrix<double> after(2, 2);
    plane.GetResponseMatrix(0, after);
    EXPECT_EQ(after, a1);
    plane.GetResponseMatrix(1, after);
    EXPECT_EQ(after, a2);
    EXPECT_FALSE(plane.GetResponseMatrix(2, after));
    double x = 0;
    double y = 0;
    EXPECT_FALSE(plane.GetRun(3, x, y));
}

struct PositionCase {
    double x;
    double y;
    int first;
    int second;
};

TEST(PlaneMath, MassPositionsFromUA)
{
    const PositionCase cases[] = {
        {2, 0, 0, 0},                                      // delta 0: both at the same position
        {0, 0, 90, 270},                                   // no correction: opposite masses
        {1, 0, 60, 300},   {0, 1, 150, 30}, {3, 0, 0, 0},  // beyond the masses: both at the direction, no NaN
        {0, -5, 270, 270},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        CPlaneMath plane;
        plane.SetUA(c.x, c.y);
        EXPECT_EQ(plane.GetWeightAngles()(0, 0), c.first);
        EXPECT_EQ(plane.GetWeightAngles()(1, 0), c.second);
    }
}

TEST(PlaneMath, CurrentPositionsGiveUA)
{
    struct Case {
        int a1;
        int a2;
        double x;
        double y;
    };
    const Case cases[] = {
        {0, 0, 2, 0}, {90, 90, 0, 2}, {270, 270, 0, -2}, {0, 180, 0, 0}, {420, 60, 1, 1.7320508075688772}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << "," << c.a2);
        CPlaneMath plane;
        plane.SetCurrentWeightAngles(c.a1, c.a2, 0, 0);
        EXPECT_NEAR(plane.GetUA()(0, 0), c.x, 1e-12);
        EXPECT_NEAR(plane.GetUA()(1, 0), c.y, 1e-12);
    }
}

TEST(AngleFunctions, RoundingAndMarkers)
{
    struct Case {
        double in;
        int out;
    };
    for (const Case c : {Case{12.5, 12}, Case{12.6, 13}, Case{12.4, 12}, Case{359.5, 359}, Case{-0.5, -1}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrimMath::RoundAngle(c.in), c.out);
    }
    EXPECT_EQ(TrimMath::VectorAngle(TrimMath::kUnset, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(TrimMath::VectorAngle(0.0, 1.0), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(TrimMath::RadToDeg(TrimMath::DegToRad(123.0)), 123.0);
}

TEST(TwoPlaneMath, DirectionOneMirrorsTheMastersTestAnglesWithReduction)
{
    // Master direction 1: 0 stays 0 and 90 becomes 270; the same runs as with 0 and 270 unmirrored.
    auto directOf = [](int direction, int a1, int a2) {
        CCalculations calc;
        calc.SetDirection(0, direction);
        calc.ResetRuns();
        calc.SetTestWeightAngles(0, a1, a2);
        calc.SetInitialRun(TrimVector{1, 1}, TrimVector{0, 0});
        calc.SetTestRunPlane1(TrimVector{3, 2}, TrimVector{0, 0});
        double x = 0;
        double y = 0;
        calc.Plane(0).GetRun(1, x, y);
        return std::pair(x, y);
    };
    EXPECT_EQ(directOf(1, 0, 90), directOf(0, 0, 270));
    EXPECT_EQ(directOf(1, 360, 90), directOf(0, 0, 270));
}

}  // namespace

}  // namespace twoplanemathtests
