// The correction helper of the page on its own, with a data set in memory: the two planes' mass
// positions that make up a compensation vector, stored in the set (mirrored for a plane whose
// direction asks for it), the current positions turned back into that vector, and the
// re-balancing run that corrects UA and reports a plane its masses cannot reach.
#include "vqdlm/m_zuv/trimpage/page/Correction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace trimpagetest::correctiontests {
namespace {

using namespace Trimpage;

// The vector of two unit masses at whole-degree positions, as x and y.
void CorrectionMasses(int a1, int a2, double& x, double& y)
{
    const double k = std::numbers::pi / 180.0;
    x = std::cos(a1 * k) + std::cos(a2 * k);
    y = std::sin(a1 * k) + std::sin(a2 * k);
}

math::matrix<double> CorrectionUA(int a1, int a2, int b1, int b2)
{
    math::matrix<double> ua(4, 1);
    CorrectionMasses(a1, a2, ua(0, 0), ua(1, 0));
    CorrectionMasses(b1, b2, ua(2, 0), ua(3, 0));
    return ua;
}

class Correction : public ::testing::Test {
protected:
    CPreBalSet set{nullptr};
    CPreBalCorrection correction{set};
};

TEST_F(Correction, TheTwoPlanesMassesMakeUpUAAndGoIntoTheSet)
{
    const struct {
        int direction2;
        int expected[4];
    } cases[] = {
        {1, {90, 30, 260, 200}},
        // Plane 2 counts its degrees the other way round with direction 0.
        {0, {90, 30, 100, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction2);
        correction.Calculations().SetDirection(0, 0);
        correction.Calculations().SetDirection(1, c.direction2);
        correction.Calculations().SetUA(CorrectionUA(30, 90, 200, 260));
        correction.CalculateTwoPlaneWeights();
        math::matrix<int> stored;
        set.GetWeightPositions(stored);
        ASSERT_EQ(stored.RowNo(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(stored(i, 0), c.expected[i]) << "row " << i;
    }
}

TEST_F(Correction, TheCurrentPositionsGiveBackTheirVector)
{
    correction.Calculations().SetDirection(0, 0);
    correction.Calculations().SetDirection(1, 1);
    correction.SetTwoPlaneCurrentAngles(10, 70, 300, 340);
    correction.CalculateTwoPlaneWeights();
    math::matrix<int> stored;
    set.GetWeightPositions(stored);
    const int expected[4] = {70, 10, 340, 300};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(stored(i, 0), expected[i]) << "row " << i;
}

TEST_F(Correction, TheReBalancingRunCorrectsUAAndReportsAPlaneOutOfReach)
{
    math::matrix<double> invA(4, 4);
    for (std::size_t i = 0; i < 4; ++i)
        invA(i, i) = 1.0;
    const struct {
        TrimVector master;
        TrimVector slave;
        bool reachable;
    } cases[] = {{{0.5, 0.0}, {0.0, 0.5}, true},
                 {{-2.0, 0.0}, {0.0, 0.0}, false},  // plane 1 at 3: more than two masses make
                 {{0.0, 0.0}, {0.0, -1.5}, false}};
    for (const auto& c : cases) {
        correction.Calculations().SetUA(CorrectionUA(0, 0, 90, 90));  // (2, 0) and (0, 2)
        correction.Calculations().SetInvA(invA);
        EXPECT_EQ(correction.SaveTestRun(4, c.master, c.slave), c.reachable) << c.master.x << " " << c.slave.y;
        const math::matrix<double>& ua = correction.Calculations().GetUA();
        EXPECT_NEAR(ua(0, 0), 2.0 - c.master.x, 1e-12);
        EXPECT_NEAR(ua(3, 0), 2.0 - c.slave.y, 1e-12);
    }
    // The test runs only hand their vectors over.
    EXPECT_TRUE(correction.SaveTestRun(2, {100.0, 0.0}, {0.0, 100.0}));
    EXPECT_TRUE(correction.SaveTestRun(22, {100.0, 0.0}, {0.0, 100.0}));
}

}  // namespace
}  // namespace trimpagetest::correctiontests
