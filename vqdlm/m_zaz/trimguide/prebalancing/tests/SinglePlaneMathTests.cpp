// The single-plane mathematics on the examples of its interface, each checked against Eigen
// computing the same vectors and matrices, and against the weight model written with complex
// numbers (the fitted model must reproduce both measurements).
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancingMath.h"

#include "MathTestSupport.h"

#include <Eigen/Geometry>

namespace SinglePlaneMathTests {

using namespace Trimguide;

namespace {

using namespace pbtest;

// Fills a window of n with n + 1 samples (the first is overwritten); the last `tail` samples
// may differ from the others.
void Feed(CSinglePlaneBalancingMath& math, UINT n, int x, int y, int tailX = 0, int tailY = 0, UINT tail = 0)
{
    for (UINT i = 0; i <= n; ++i) {
        const bool inTail = i + tail > n;
        math.AddXYValue(inTail ? tailX : x, inTail ? tailY : y);
    }
}

// A test run with rotation direction 1 (samples as they come): first measurement u1 with the
// weights at `first`, second u2 with the weights at `test`; returns the status.
struct RunResult {
    Matrix invA, ua;
    int status = -1;
};
RunResult TestRun(Matrix first, Matrix test, int u1x, int u1y, int u2x, int u2y, UINT n = 4)
{
    CSinglePlaneBalancingMath math(n);
    math.SetRotationDirection(1);
    math.RestartMeasurement();
    Feed(math, n, u1x, u1y);
    math.ApplyNeutralPositionXYValues();
    math.SetRawUnbalanceVector(first, 1);
    math.SetTestUnbalanceVector(&test, 1);
    Feed(math, n, u2x, u2y);
    RunResult run;
    math.GetPrebalanceResult(run.invA, run.ua, run.status);
    return run;
}

TEST(SinglePlaneMath, RawUnbalanceVectorTruncatesAndMirrors)
{
    struct Case {
        double a, b;
        unsigned direction;
        double expectA, expectB;
    };
    const Case cases[] = {
        {-90.7, 10.2, 1, 269, 10},  {-90.7, 10.2, 0, 91, 350}, {0, 180, 0, 360, 180},
        {359.9, -0.5, 1, 359, 359}, {-400, 45.99, 1, -40, 45},  // 360 added once only; truncation toward zero
    };
    for (const Case& c : cases) {
        CSinglePlaneBalancingMath math(3);
        math.SetRawUnbalanceVector(Vec(c.a, c.b), c.direction);
        EXPECT_EQ(math.GetFirstWeightPositions(), Vec(c.expectA, c.expectB))
            << c.a << "," << c.b << " dir " << c.direction;
    }
    EXPECT_EQ(CSinglePlaneBalancingMath(3).GetFirstWeightPositions(), Vec(0, 180));
}

TEST(SinglePlaneMath, TestAnglesGiveTheScaledRotationOfTheTestWeight)
{
    CSinglePlaneBalancingMath math(3);
    const Matrix test = Vec(30, 90);
    math.SetTestUnbalanceVector(&test, 1);
    const double pi = 3.141592653589793;
    const Eigen::Matrix2d expected = Eigen::Rotation2Dd(60.0 * pi / 180.0).toRotationMatrix() / 1.7320508075688772;
    ExpectNear(math.GetTransformationMatrix(), expected, 1e-9);
    // Direction 0 mirrors the test angles: (330, 270), the rotation by -60 degrees.
    math.SetTestUnbalanceVector(&test, 0);
    EXPECT_EQ(math.GetSecondWeightPositions(), Vec(330, 270));
    ExpectNear(math.GetTransformationMatrix(),
               Eigen::Rotation2Dd(-60.0 * pi / 180.0).toRotationMatrix() / 1.7320508075688772, 1e-9);
    math.SetTestUnbalanceVector(nullptr, 1);
    ExpectNear(math.GetTransformationMatrix(), Eigen::Matrix2d::Identity(), 0);
}

TEST(SinglePlaneMath, WindowCompletesOnTheSampleAfterTheLast)
{
    for (UINT n : {1u, 4u, 30u}) {
        CSinglePlaneBalancingMath math(n);
        math.RestartMeasurement();
        for (UINT i = 1; i <= n; ++i)
            EXPECT_EQ(math.AddXYValue(1, 1), 0) << "sample " << i << " of " << n;
        EXPECT_NE(math.AddXYValue(1, 1), 0) << n;
    }
}

TEST(SinglePlaneMath, ValidityOfTheTestRun)
{
    struct Case {
        int u1x, u1y, u2x, u2y;
        int status;
        const char* why;
    };
    const Case cases[] = {
        {100, 0, 104, 0, 1, "ratio 1.04, same angle"},
        {100, 0, 106, 0, 0, "ratio 1.06"},
        {100, 0, 0, 100, 0, "90 degrees apart"},
        {0, 0, 0, 0, 1, "both zero"},
        {0, 0, 5, 0, 0, "infinite ratio"},
        {-1000, 17, -1000, -17, 0, "+179 against -179 degrees: 358 degrees unwrapped"},
    };
    for (const Case& c : cases) {
        const RunResult run = TestRun(Vec(0, 180), Vec(30, 90), c.u1x, c.u1y, c.u2x, c.u2y);
        EXPECT_EQ(run.status, c.status) << c.why;
    }
}

TEST(SinglePlaneMath, NearlySingularInfluenceGivesStatusOne)
{
    // A window of 100: the second mean differs by (0.01, 0), |q| = 0.01 / 1.732, det 3.3e-5.
    CSinglePlaneBalancingMath math(100);
    math.SetRotationDirection(1);
    Feed(math, 100, 0, 0);
    math.ApplyNeutralPositionXYValues();
    const Matrix test = Vec(30, 90);
    math.SetTestUnbalanceVector(&test, 1);
    Feed(math, 100, 0, 0, 1, 0, 1);
    Matrix invA, ua;
    int status = -1;
    math.GetPrebalanceResult(invA, ua, status);
    EXPECT_EQ(status, 1);
    EXPECT_LT(math.GetAlpha().Det(), 0.001);
}

TEST(SinglePlaneMath, UnmovedTestWeightsGiveStatusOneNotAnInfiniteScale)
{
    const Matrix positions[] = {Vec(0, 180), Vec(20, 150)};
    for (const Matrix& p : positions) {
        const RunResult run = TestRun(p, p, 100, 0, 0, 100);
        EXPECT_EQ(run.status, 1);
        for (std::size_t r = 0; r < 2; ++r)
            EXPECT_TRUE(std::isfinite(run.ua(r, 0)) && std::isfinite(run.invA(r, 0)));
    }
}

TEST(SinglePlaneMath, PrebalanceResultAgainstEigenAndTheWeightModel)
{
    const double f1 = 20, f2 = 150, s1 = 60, s2 = 170;
    const int u1x = 120, u1y = -40, u2x = 60, u2y = 80;
    CSinglePlaneBalancingMath math(6);
    math.SetRotationDirection(1);
    Feed(math, 6, u1x, u1y);
    math.ApplyNeutralPositionXYValues();
    math.SetRawUnbalanceVector(Vec(f1, f2), 1);
    const Matrix test = Vec(s1, s2);
    math.SetTestUnbalanceVector(&test, 1);
    Feed(math, 6, u2x, u2y);
    Matrix invA, ua;
    int status = -1;
    math.GetPrebalanceResult(invA, ua, status);
    ASSERT_EQ(status, 0);

    // Eigen: T, the transformation, q, the influence matrix, its inverse, the raw vector, UA.
    const Eigen::Vector2d w1 = ToVector(Resultant(f1, f2));
    const Eigen::Vector2d t = ToVector(Resultant(s1, s2)) - w1;
    const Eigen::Matrix2d transformation = Eigen::Rotation2Dd(std::atan2(t.y(), t.x())).toRotationMatrix() / t.norm();
    const Eigen::Vector2d u1(u1x, u1y), u2(u2x, u2y);
    const Eigen::Vector2d q = transformation * (u2 - u1);
    Eigen::Matrix2d alpha;
    alpha << q.x(), -q.y(), q.y(), q.x();
    const Eigen::Matrix2d expectedInvA = alpha.inverse();
    const Eigen::Vector2d raw = u1 - alpha * Eigen::Vector2d(w1.x(), -w1.y());
    const Eigen::Vector2d expectedUA = -(expectedInvA * raw);
    ExpectNear(invA, expectedInvA, 1e-9);
    ExpectNear(ua, expectedUA, 1e-9);

    // The weight model in complex numbers: U = raw + q·conj(W) reproduces both measurements,
    // and the resultant conj(UA) cancels the raw unbalance.
    const Complex qc(math.GetAlpha()(0, 0), math.GetAlpha()(1, 0));
    const Complex rawc(math.GetRawValues()(0, 0), math.GetRawValues()(1, 0));
    const Complex u1c = rawc + qc * std::conj(Resultant(f1, f2));
    const Complex u2c = rawc + qc * std::conj(Resultant(s1, s2));
    EXPECT_NEAR(u1c.real(), u1x, 1e-9);
    EXPECT_NEAR(u1c.imag(), u1y, 1e-9);
    EXPECT_NEAR(u2c.real(), u2x, 1e-9);
    EXPECT_NEAR(u2c.imag(), u2y, 1e-9);
    const Complex cancelled = rawc + qc * Complex(ua(0, 0), ua(1, 0));
    EXPECT_NEAR(std::abs(cancelled), 0.0, 1e-9);
}

TEST(SinglePlaneMath, RebalanceStartsFromTheStoredVectorEachTime)
{
    Eigen::Matrix2d storedInvA;
    storedInvA << 0.02, -0.01, 0.01, 0.02;
    const Eigen::Vector2d storedUA(0.8, -0.3);
    Matrix invA(2, 2), ua = Vec(storedUA.x(), storedUA.y());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            invA(static_cast<std::size_t>(r), static_cast<std::size_t>(c)) = storedInvA(r, c);
    CSinglePlaneBalancingMath math(5);
    math.SetRotationDirection(0);  // x of the samples negated
    math.SetMathMatrices(invA, ua);
    Feed(math, 5, 30, 12);
    Matrix first, second;
    math.GetRebalanceResult(first);
    math.GetRebalanceResult(second);
    EXPECT_EQ(first, second);
    ExpectNear(first, storedUA - storedInvA * Eigen::Vector2d(-30, 12), 1e-12);
}

}  // namespace

}  // namespace SinglePlaneMathTests
