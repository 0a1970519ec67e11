// The two-plane mathematics and its planes: mirroring, the direction rule, a complete test run
// simulated from a known two-plane model (checked against Eigen on the same measurements and
// against the model's own correction), a plane-2 test weight without effect, re-balancing.
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancingMath.h"

#include "MathTestSupport.h"

#include <cmath>

namespace TwoPlaneMathTests {

using namespace Trimguide;

namespace {

using namespace pbtest;

constexpr UINT kWindow = 4;

// Presents one steady reading per plane to the mathematics. The restart drops the samples of the
// previous measurement, so a result that is still needed must have been applied before this is
// called.
void Feed(CTwoPlaneBalancingMath& math, Complex plane1, Complex plane2)
{
    math.RestartMeasurement();
    // Runs one pass more than kWindow, five samples for a window of four. They are equal, so their
    // average is the value itself.
    for (UINT i = 0; i <= kWindow; ++i) {
        math.AddXYValuePlane1(static_cast<int>(std::lround(plane1.real())),
                              static_cast<int>(std::lround(plane1.imag())));
        math.AddXYValuePlane2(static_cast<int>(std::lround(plane2.real())),
                              static_cast<int>(std::lround(plane2.imag())));
    }
}

// Rounds halves away from zero just as std::lround does in Feed, so the reference calculation uses
// exactly the samples that the mathematics received.
Complex Rounded(Complex z)
{
    return {std::round(z.real()), std::round(z.imag())};
}

// A wheel with two planes: U_p = raw_p + direct_p·W_p + cross_p·W_other (weights as resultants).
struct Wheel {
    // The initialisers in the tests are positional, so this order matters: cross1 comes before
    // cross2, and direct2 is last. cross1 is the effect of the plane-2 weights on plane 1, cross2
    // that of the plane-1 weights on plane 2. An influence of std::polar(600.0, 0.7) scales a
    // resultant by 600 and turns it by 0.7 radians.
    Complex raw1, raw2, direct1, cross1, cross2, direct2;
    Complex U1(Complex w1, Complex w2) const { return raw1 + direct1 * w1 + cross1 * w2; }
    Complex U2(Complex w1, Complex w2) const { return raw2 + cross2 * w1 + direct2 * w2; }
};

// One pair of weight angles in degrees in two forms: W() for the complex model and V() for the
// calls of the mathematics.
struct Angles {
    double a, b;
    Complex W() const { return Resultant(a, b); }
    Matrix V() const { return Vec(a, b); }
};

// The rounded readings, named by measurement and then by plane: case1_2 is what plane 2 shows in
// case 1. They are kept so that a test can repeat the calculation on the same input.
struct Measured {
    Complex first1, first2, case1_1, case1_2, case2_1, case2_2;
};

// Runs the test run of the mathematics in the order of a two-plane run; directions chosen so
// that no angle is mirrored and no sample negated.
Measured RunTest(CTwoPlaneBalancingMath& math, const Wheel& wheel, Angles f1, Angles f2, Angles s1, Angles s2)
{
    Measured m;
    math.SetRotationDirectionPlane1(1);
    math.SetFirstMeasurementWeights(f1.V(), f2.V(), 0, 1);
    m.first1 = Rounded(wheel.U1(f1.W(), f2.W()));
    m.first2 = Rounded(wheel.U2(f1.W(), f2.W()));
    Feed(math, m.first1, m.first2);
    // Takes over the neutral reading while it is still there; the next Feed restarts the
    // measurement.
    math.ApplyNeutralPositionXYValues();
    const Matrix test1 = s1.V();
    math.SetTestUnbalanceVectorCase1(&test1, 0);
    // Plane 1 has its test weights and plane 2 still its first ones, so the change against the
    // first reading comes from plane 1 alone, in both planes.
    m.case1_1 = Rounded(wheel.U1(s1.W(), f2.W()));
    m.case1_2 = Rounded(wheel.U2(s1.W(), f2.W()));
    Feed(math, m.case1_1, m.case1_2);
    // Starts at a value that is neither 0 nor 1, so a call that left the status unset would fail
    // the check.
    int status = -1;
    math.ApplyTestPlusRawUnbalanceXYValuesCase1(status);
    EXPECT_EQ(status, 0);
    const Matrix test2 = s2.V();
    math.SetTestUnbalanceVectorCase2(&test2, 1);
    // The plane-1 test weights stay on. The difference between case 2 and case 1, not the one to
    // the first reading, is therefore the effect of plane 2.
    m.case2_1 = Rounded(wheel.U1(s1.W(), s2.W()));
    m.case2_2 = Rounded(wheel.U2(s1.W(), s2.W()));
    // This last reading is left unapplied; GetPrebalanceResult, called next by the tests, works it
    // in.
    Feed(math, m.case2_1, m.case2_2);
    return m;
}

TEST(TwoPlaneMath, MirroringWrapsNear360ToZero)
{
    struct Case {
        double a, b, expectA, expectB;
    };
    // Mirroring is 360 minus the angle, and a result within about 0.01 of 360 becomes 0. So 10
    // gives 350, while 0.005 gives 359.995 and 0.01 gives 359.99, both of which end as 0; 1 gives
    // 359 and is kept.
    const Case cases[] = {{0, 180, 0, 180}, {10, 359.995, 350, 0.005}, {0.005, 90, 0, 270}, {0.01, 1, 0, 359}};
    for (const Case& c : cases) {
        const Matrix m = CTwoPlaneBalancingMath::Mirror(Vec(c.a, c.b));
        EXPECT_NEAR(m(0, 0), c.expectA, 1e-9) << c.a;
        EXPECT_NEAR(m(1, 0), c.expectB, 1e-9) << c.b;
    }
}

TEST(TwoPlaneMath, PlaneTwoTurnsOpposite)
{
    // Plane 2 gets the logical opposite of plane 1 and not a difference: 0 gives 1, while 1 and
    // also 5 give 0.
    const std::pair<int, unsigned> cases[] = {{0, 1u}, {1, 0u}, {5, 0u}};
    for (const auto& [plane1, plane2] : cases) {
        CTwoPlaneBalancingMath math(3);
        math.SetRotationDirectionPlane1(plane1);
        EXPECT_EQ(math.GetPlane2().GetRotationDirection(), plane2) << plane1;
    }
}

TEST(TwoPlaneMath, FirstAnglesAreMirroredInOppositeSenses)
{
    CTwoPlaneBalancingMath math(3);
    // Plane 1 is mirrored for flag 1 and plane 2 for flag 0, so the pair 1, 0 mirrors both: 10/200
    // becomes 350/160 and 20/100 becomes 340/260. Each plane keeps its own weights as direct
    // angles and the other plane's as cross angles.
    math.SetFirstMeasurementWeights(Vec(10, 200), Vec(20, 100), 1, 0);  // both mirrored
    EXPECT_EQ(math.GetPlane1().GetFirstDirectMeasurementWeightAngles(), Vec(350, 160));
    EXPECT_EQ(math.GetPlane1().GetFirstCrossMeasurementWeightAngles(), Vec(340, 260));
    EXPECT_EQ(math.GetPlane2().GetFirstDirectMeasurementWeightAngles(), Vec(340, 260));
    math.SetFirstMeasurementWeights(Vec(10, 200), Vec(20, 100), 0, 1);  // neither
    EXPECT_EQ(math.GetPlane2().GetFirstCrossMeasurementWeightAngles(), Vec(10, 200));
}

TEST(TwoPlaneMath, TestRunAgainstEigenAndTheWheelModel)
{
    const Wheel wheel{{3000, -2000},           {-1500, 2500},          std::polar(600.0, 0.7),
                      std::polar(150.0, -1.2), std::polar(180.0, 2.1), std::polar(550.0, -0.4)};
    const Angles f1{20, 160}, f2{0, 180}, s1{70, 150}, s2{40, 200};
    CTwoPlaneBalancingMath math(kWindow);
    const Measured m = RunTest(math, wheel, f1, f2, s1, s2);
    Matrix invA, ua1, ua2;
    int status = -1;
    math.GetPrebalanceResult(invA, ua1, ua2, status);
    ASSERT_EQ(status, 0);

    // Eigen on the same (rounded) measurements: the influences as complex quotients of the
    // measured changes by the test-weight changes, assembled in their 2 x 2 blocks.
    const Complex t1 = s1.W() - f1.W(), t2 = s2.W() - f2.W();
    // Each quotient divides a change by the weight change that caused it: the step from first to
    // case 1 by t1, the step from case 1 to case 2 by t2.
    const Complex direct1 = (m.case1_1 - m.first1) / t1, cross1 = (m.case2_1 - m.case1_1) / t2;
    const Complex cross2 = (m.case1_2 - m.first2) / t1, direct2 = (m.case2_2 - m.case1_2) / t2;
    Eigen::Matrix4d a;
    // The upper two rows belong to plane 1 and the lower two to plane 2; the left two columns take
    // the plane-1 weights and the right two the plane-2 weights.
    a << Block(direct1), Block(cross1), Block(cross2), Block(direct2);
    Eigen::Vector4d raw;
    // The first reading already contains the effect of the first weights. Taking that off leaves
    // the raw unbalance of the bare wheel.
    raw << ToVector(m.first1 - direct1 * f1.W() - cross1 * f2.W()),
        ToVector(m.first2 - cross2 * f1.W() - direct2 * f2.W());
    const Eigen::Matrix4d expectedInvA = a.inverse();
    // The minus sign makes the correction cancel the raw unbalance: A times the correction plus
    // raw is zero.
    const Eigen::Vector4d expectedUA = -(expectedInvA * raw);
    ExpectNear(math.GetA(), a, 1e-9);
    ExpectNear(invA, expectedInvA, 1e-9);
    ExpectNear(ua1, expectedUA.head<2>(), 1e-9);
    ExpectNear(ua2, expectedUA.tail<2>(), 1e-9);

    // The wheel's own correction (no rounding): resultants that cancel both raw unbalances; the
    // measurements were rounded to whole units, so within 1 %.
    Eigen::Matrix4d trueA;
    trueA << Block(wheel.direct1), Block(wheel.cross1), Block(wheel.cross2), Block(wheel.direct2);
    Eigen::Vector4d trueRaw;
    trueRaw << ToVector(wheel.raw1), ToVector(wheel.raw2);
    const Eigen::Vector4d trueUA = -(trueA.inverse() * trueRaw);
    for (int i = 0; i < 2; ++i) {
        // The margin is taken from the length of the whole correction vector, because a single
        // component may be close to zero and would then allow almost no deviation.
        EXPECT_NEAR(ua1(static_cast<std::size_t>(i), 0), trueUA(i), 0.01 * trueUA.norm());
        EXPECT_NEAR(ua2(static_cast<std::size_t>(i), 0), trueUA(i + 2), 0.01 * trueUA.norm());
    }
}

TEST(TwoPlaneMath, PlaneTwoWeightWithoutEffectIsSingular)
{
    // Neither plane notices the plane-2 test weight: columns 2-3 of m_A stay zero.
    const Wheel wheel{{3000, -2000}, {-1500, 2500}, std::polar(600.0, 0.7), {0, 0}, std::polar(180.0, 2.1), {0, 0}};
    CTwoPlaneBalancingMath math(kWindow);
    RunTest(math, wheel, {0, 180}, {0, 180}, {70, 150}, {40, 200});
    Matrix invA, ua1, ua2;
    int status = -1;
    math.GetPrebalanceResult(invA, ua1, ua2, status);
    EXPECT_EQ(status, 1);
    // Exact zeros can be expected: the readings of case 1 and case 2 are the same whole numbers,
    // so their difference has no rounding error.
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 2; c < 4; ++c)
            EXPECT_EQ(math.GetA()(r, c), 0.0);
    EXPECT_EQ(math.GetA().Det(), 0.0);
}

TEST(TwoPlaneMath, UnmovedTestWeightGivesStatusOne)
{
    const Wheel wheel{{3000, -2000},           {-1500, 2500},          std::polar(600.0, 0.7),
                      std::polar(150.0, -1.2), std::polar(180.0, 2.1), std::polar(550.0, -0.4)};
    CTwoPlaneBalancingMath math(kWindow);
    // With the first and the test angles both 20/160 the weight change is zero and cannot be
    // divided by. RunTest still expects status 0 from case 1, so the condition shows up only in
    // GetPrebalanceResult.
    RunTest(math, wheel, {20, 160}, {0, 180}, {20, 160}, {40, 200});  // plane 1 stays where it was
    Matrix invA, ua1, ua2;
    int status = -1;
    math.GetPrebalanceResult(invA, ua1, ua2, status);
    EXPECT_EQ(status, 1);
    // Even with status 1 the outputs must be finite numbers, not the infinity or NaN of a division
    // by zero.
    for (std::size_t r = 0; r < 2; ++r)
        EXPECT_TRUE(std::isfinite(ua1(r, 0)) && std::isfinite(ua2(r, 0)));
}

TEST(TwoPlaneMath, RebalanceFromStoredMatrices)
{
    Eigen::Matrix4d storedInvA;
    storedInvA << 0.002, -0.001, 0.0003, 0, 0.001, 0.002, 0, 0.0003, -0.0002, 0, 0.0018, -0.0005, 0, -0.0002, 0.0005,
        0.0018;
    Matrix invA(4, 4);
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            invA(r, c) = storedInvA(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c));
    const Matrix ua1 = Vec(0.9, -0.2), ua2 = Vec(-0.4, 1.1);

    CTwoPlaneBalancingMath unchanged(kWindow);
    unchanged.SetRotationDirectionPlane1(1);
    unchanged.SetMathMatrices(invA, ua1, ua2);
    // A reading of zero asks for no correction, so the stored vectors must come back exactly,
    // without a tolerance.
    Feed(unchanged, {0, 0}, {0, 0});
    Matrix out1, out2;
    unchanged.GetRebalanceResult(out1, out2);
    EXPECT_EQ(out1, ua1);
    EXPECT_EQ(out2, ua2);

    // A measurement corrects the stored vector, and a second call corrects again from there.
    CTwoPlaneBalancingMath math(kWindow);
    math.SetRotationDirectionPlane1(1);
    math.SetMathMatrices(invA, ua1, ua2);
    Feed(math, {40, -25}, {-10, 60});
    const Eigen::Vector4d k(40, -25, -10, 60);
    Eigen::Vector4d expected;
    expected << 0.9, -0.2, -0.4, 1.1;
    for (int call = 1; call <= 2; ++call) {
        // Row 0 of the product is 0.002 * 40 + 0.001 * 25 - 0.0003 * 10 = 0.102, so the first
        // component goes from 0.9 to 0.798 and after the second call to 0.696. GetRebalanceResult
        // thus changes the stored state, and calling it twice for one reading corrects twice.
        expected -= storedInvA * k;
        math.GetRebalanceResult(out1, out2);
        ExpectNear(out1, expected.head<2>(), 1e-12);
        ExpectNear(out2, expected.tail<2>(), 1e-12);
    }
}

}  // namespace

}  // namespace TwoPlaneMathTests
