// The one-plane calculation: block averaging, the test-run check as a table, UA against an
// independent complex solve, re-balancing, the mirroring of test angles and the refusal of
// cancelling test angles and of unmeasured runs.
#include "vqdlm/m_zuv/trimpage/math/SinglePlaneMath.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include "TrimMathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace singleplanemathtests {

using namespace Trimpage;

namespace {

using cd = std::complex<double>;

using trimmathtest::Masses;
using trimmathtest::Vec;

math::matrix<int> Angles(int a, int b)
{
    math::matrix<int> m(2, 1);
    m(0, 0) = a;
    m(1, 0) = b;
    return m;
}

// Feeds one whole block of samples whose evaluated vector (average / 32) is v.
void FeedBlock(CSinglePlaneMath& math, cd v)
{
    // The loop count is the block size set by the constructor, while the factor 32 cancels the
    // scaling in Evaluate. The accumulator must be empty beforehand, or the block would end early
    // and mix in older samples.
    for (int i = 0; i < 32; ++i)
        math.AddSample(Vec(32 * v.real(), 32 * v.imag()));
}

TEST(SinglePlaneMath, AnAverageComesWithEveryThirtySecondSample)
{
    CSinglePlaneMath math;
    for (int i = 0; i < 31; ++i)
        math.AddSample(Vec(i, 2));
    EXPECT_EQ(math.GetAverage(), Vec(0, 0));
    EXPECT_EQ(math.GetSampleCount(), 31);
    // The thirty-second sample closes the block: 0 to 31 add up to 496, and 496 / 32 is 15.5.
    math.AddSample(Vec(31, 2));
    EXPECT_DOUBLE_EQ(math.GetAverage()(0, 0), 15.5);
    EXPECT_DOUBLE_EQ(math.GetAverage()(1, 0), 2.0);
    EXPECT_EQ(math.GetSampleCount(), 0);
    // The accumulator restarted: the next block's average is its own.
    for (int i = 0; i < 32; ++i)
        math.AddSample(Vec(1, 1));
    EXPECT_EQ(math.GetAverage(), Vec(1, 1));
    EXPECT_THROW(math.AddSample(math::matrix<double>(3, 1)), math::matrix_error);
}

TEST(SinglePlaneMath, TestRunValidity)
{
    struct Case {
        const char* name;
        cd v0;
        cd v1;
        bool valid;
    };
    // Each row isolates one criterion. 14 stays below 1.5 * 10 and 16 exceeds it; at 45 degrees
    // the length ratio is only about 1.41, so the angle decides. A zero run 0 passes because 1 >
    // 0, with no division.
    const Case cases[] = {
        {"ratio 1.4, same angle", cd(10, 0), cd(14, 0), false},
        {"ratio 1.6", cd(10, 0), cd(16, 0), true},
        {"45 degrees", cd(10, 0), cd(10, 10), true},
        {"ratio below 1/1.5", cd(16, 0), cd(10, 0), true},
        {"25 degrees", cd(10, 0), std::polar(10.0, 25 * std::numbers::pi / 180), false},
        {"from nothing", cd(0, 0), cd(1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSinglePlaneMath math;
        FeedBlock(math, c.v0);
        math.Evaluate(0);
        FeedBlock(math, c.v1);
        math.Evaluate(2);  // no such kind: nothing happens
        math.Evaluate(1);
        // The check works from the stored runs, so it can be repeated after Evaluate without new
        // samples.
        EXPECT_EQ(math.IsTestRunValid(), c.valid);
    }
}

TEST(SinglePlaneMath, UnmeasuredRunsAreNoTestRun)
{
    CSinglePlaneMath math;
    // One sample carries the whole block: divided by 32 for the average and by 32 again in
    // Evaluate, it gives exactly kUnset. The exact match matters because the runs are compared
    // with the marker by equality.
    math.AddSample(Vec(TrimMath::kUnset * 32 * 32, TrimMath::kUnset * 32 * 32));
    for (int i = 1; i < 32; ++i)
        math.AddSample(Vec(0, 0));
    math.Evaluate(1);
    EXPECT_FALSE(math.IsTestRunValid());
}

// Runs follow the linear model u + alpha * w for a mass vector w, so the vector that brings the
// run to zero is -u / alpha, here about (-0.761, 1.073).
TEST(SinglePlaneMath, UAMatchesTheComplexSolveAndRebalancingCorrectsIt)
{
    const cd u(2.0, -1.0);
    const cd alpha(1.5, 0.8);
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        CSinglePlaneMath math;
        // The direction must be set before the test angles, which are mirrored at the moment they
        // are stored.
        math.SetDirection(direction);
        math.SetTestWeightAngles(Angles(30, 120));
        // The masses sit where the mirrored angles say.
        const cd test = direction == 1 ? Masses(360 - 30, 360 - 120) : Masses(30, 120);
        FeedBlock(math, u);
        math.Evaluate(0);
        FeedBlock(math, u + alpha * test);
        math.Evaluate(1);
        ASSERT_TRUE(math.IsTestRunValid());
        math::matrix<double> ua(2, 1);
        math.GetUA(ua);
        const cd expected = -u / alpha;
        EXPECT_NEAR(ua(0, 0), expected.real(), 1e-9);
        EXPECT_NEAR(ua(1, 0), expected.imag(), 1e-9);
        // True because the determinant is |alpha| squared, 2.89, and UA is about 1.32 long, within
        // the limit of 2.
        EXPECT_TRUE(math.CalculateUA());
        // Re-balancing: masses at the current positions leave a residual that corrects UA.
        math.SetCurrentWeightAngles(Angles(0, 90));
        // Current positions are not mirrored, so the same masses serve both directions. They give
        // UA (1, 1) and the run (2.7, 1.3); divided by alpha that is about (1.761, -0.073), and
        // the subtraction leads back to the expected UA.
        FeedBlock(math, u + alpha * Masses(0, 90));
        math.Evaluate(3);
        math.GetUA(ua);
        EXPECT_NEAR(ua(0, 0), expected.real(), 1e-9);
        EXPECT_NEAR(ua(1, 0), expected.imag(), 1e-9);
    }
}

TEST(SinglePlaneMath, DirectionOneMirrorsWithoutReduction)
{
    CSinglePlaneMath math;
    math.SetDirection(1);
    math.SetTestWeightAngles(Angles(0, 90));
    // Angle 0 becomes 360, not 0; the sines and cosines taken later are the same for both.
    EXPECT_EQ(math.GetTestAngles()(0, 0), 360);
    EXPECT_EQ(math.GetTestAngles()(1, 0), 270);
}

TEST(SinglePlaneMath, CancellingTestAnglesMakeTheTestRunInvalid)
{
    CSinglePlaneMath math;
    // Opposite masses add up to zero, so there is no test vector to divide by. Evaluate(1) stops
    // at the validity check and the inverse keeps its initial content.
    math.SetTestWeightAngles(Angles(45, 225));
    FeedBlock(math, cd(1, 0));
    math.Evaluate(0);
    FeedBlock(math, cd(5, 5));
    math.Evaluate(1);
    EXPECT_FALSE(math.IsTestRunValid());
    math::matrix<double> invA(2, 2);
    math.GetInvA(invA);
    EXPECT_EQ(invA, math::matrix<double>(2, 2));
    // The reset lifts the block while both runs stay stored, so lengths 1 and about 7.07 now pass
    // the ratio check.
    math.ResetTransformation();
    EXPECT_TRUE(math.IsTestRunValid());
}

TEST(SinglePlaneMath, CalculateUARefusesWeakInfluenceAndLongUA)
{
    CSinglePlaneMath math;
    math.SetTestWeightAngles(Angles(0, 0));
    FeedBlock(math, cd(3, 0));
    math.Evaluate(0);
    FeedBlock(math, cd(5, 0));  // influence 1 per test vector of length 2 (masses at 0): UA -3
    math.Evaluate(1);
    ASSERT_TRUE(math.IsTestRunValid());
    // The refusal comes from the length: (5 - 3) / 2 gives influence 1 and determinant 1, but UA
    // is 3 long, above 2. The vector is still stored, as the next check shows.
    EXPECT_FALSE(math.CalculateUA());
    math::matrix<double> ua(2, 1);
    math.GetUA(ua);
    EXPECT_NEAR(ua(0, 0), -3.0, 1e-9);
    math.SetUA(math::matrix<double>(3, 1));  // wrong size: ignored
    math.GetUA(ua);
    EXPECT_NEAR(ua(0, 0), -3.0, 1e-9);
}

}  // namespace

}  // namespace singleplanemathtests
