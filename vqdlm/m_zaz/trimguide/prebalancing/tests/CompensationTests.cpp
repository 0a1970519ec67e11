// Weight and screw compensation on the cases of their interface: the weight split and its way
// back for every plane and scale sense, the capacity limit, the
// exhaustive screw search.
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewCompensation.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightCompensation.h"

#include "MathTestSupport.h"

#include <cmath>

namespace CompensationTests {

using namespace Trimguide;

namespace {

using namespace pbtest;

// Equal weights cancel when they face each other, so the zero vector, which has no direction of
// its own, gets the fixed pair 90 and 270. The outputs start at -1, which shows that the split
// wrote them.
TEST(WeightCompensation, ZeroVectorPutsTheWeightsOpposite)
{
    const CWeightCompensation split(0, 0);
    int a1 = -1, a2 = -1;
    double percent = -1;
    EXPECT_TRUE(split.UA2Angles(Vec(0, 0), a1, a2, &percent));
    EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(90, 270));
    EXPECT_EQ(percent, 0.0);
}

// The longest vector accepted is 1.95, and that bound itself still fits. Past it the split answers
// false but still delivers angles, and percent gives the excess relative to the limit: (3.9 -
// 1.95) / 1.95 * 100 = 100.
TEST(WeightCompensation, CapacityLimit)
{
    const CWeightCompensation split(0, 0);
    int a1 = 0, a2 = 0;
    double percent = -1;
    EXPECT_TRUE(split.UA2Angles(Vec(1.95, 0), a1, a2, &percent));
    EXPECT_FALSE(split.UA2Angles(Vec(1.9500001, 0), a1, a2, &percent));
    EXPECT_GT(percent, 0.0);
    EXPECT_LT(percent, 1e-4);
    EXPECT_FALSE(split.UA2Angles(Vec(0, 3.9), a1, a2, &percent));
    EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(90, 90));  // both along UA
    EXPECT_NEAR(percent, 100.0, 1e-9);
}

// Degrees to whole degrees: an exact half rounds down, anything above it up, into 0..359.
TEST(WeightCompensation, WholeDegreesRoundExactHalvesDown)
{
    // Angles outside the circle wrap as well: -0.6 is 359.4 and gives 359, while 359.6 rounds up
    // to 360, which must come out as 0. For -359.5 the wrapped 0.5 is an exact half and goes down
    // to 0.
    const std::pair<double, int> cases[] = {{12.5, 12},  {12.51, 13},  {12.49, 12}, {0.0, 0},    {-0.5, 359},
                                            {-0.6, 359}, {359.5, 359}, {359.6, 0},  {-359.5, 0}, {719.4, 359}};
    for (const auto& [degrees, whole] : cases)
        EXPECT_EQ(CWeightCompensation::ToWholeDegrees(degrees), whole) << degrees;
}

// Beyond the capacity both weights point along UA: the same rounding through the split.
TEST(WeightCompensation, SplitRoundsTheAngleOfAnOverlongVector)
{
    const CWeightCompensation split(0, 0);
    const std::pair<double, int> cases[] = {{12.51, 13}, {12.49, 12}, {200.2, 200}};
    for (const auto& [degrees, whole] : cases) {
        const double radians = degrees * 3.141592653589793 / 180.0;
        int a1 = -1, a2 = -1;
        // Length 2 lies just over the limit of 1.95, so the call must answer false. A null percent
        // is accepted here.
        EXPECT_FALSE(split.UA2Angles(Vec(2 * std::cos(radians), 2 * std::sin(radians)), a1, a2, nullptr));
        EXPECT_EQ(std::make_pair(a1, a2), std::make_pair(whole, whole)) << degrees;
    }
}

TEST(WeightCompensation, AnglesBackToTheVectorInEveryFrame)
{
    // Each vector is shorter than 1.95 (the longest, (0.05, -1.9), is about 1.901), so UA2Angles
    // must succeed for it.
    const pbtest::Matrix vectors[] = {Vec(1.2, 0.3), Vec(-0.4, 1.1), Vec(0.05, -1.9), Vec(-1.0, -1.0)};
    for (int plane : {0, 1}) {
        for (int scale : {0, 1}) {
            const CWeightCompensation split(scale, plane);
            for (const pbtest::Matrix& ua : vectors) {
                int a1 = 0, a2 = 0;
                ASSERT_TRUE(split.UA2Angles(ua, a1, a2, nullptr));
                EXPECT_TRUE(a1 >= 0 && a1 < 360 && a2 >= 0 && a2 < 360);
                pbtest::Matrix back(2, 1);
                ASSERT_TRUE(split.Angles2UA(a1, a2, back));
                // One degree of rounding per weight moves the resultant by at most 2·sin(0.5°).
                EXPECT_NEAR(back(0, 0), ua(0, 0), 0.02) << plane << scale;
                EXPECT_NEAR(back(1, 0), ua(1, 0), 0.02) << plane << scale;
            }
        }
    }
}

// With a single 10 g entry each placed screw weighs the same, so the search can vary only the
// holes.
std::vector<PreBalDB::CScrew> OneScrewOfTenGrams()
{
    return {PreBalDB::CScrew("M4", 10.0)};
}

// The target is 10 g along 0 degrees, with holes 45 degrees apart. Holes 2 and 7 give (7.071,
// -2.929) g, which misses (10, 0) by 4.142 g. Holes 2 and 8 give (14.142, 0) and holes 3 and 8
// give (7.071, 2.929), with the same miss, so the pair that comes first in ascending hole order
// has to win.
TEST(ScrewCompensation, TwoScrewsInEightHolesTakeTheFirstBestCombination)
{
    CScrewCompensation split(OneScrewOfTenGrams(), 40.0, 2, 8, 0);
    std::vector<CScrew> screws;
    double percent = -1;
    pbtest::Matrix achieved(2, 1);
    EXPECT_TRUE(split.UA2Screws(Vec(1, 0), screws, 10.0, &percent, achieved));
    ASSERT_EQ(screws.size(), 2u);
    EXPECT_EQ(screws[0].m_Hole, 2);  // 45 degrees
    EXPECT_EQ(screws[1].m_Hole, 7);  // 270 degrees
    EXPECT_EQ(screws[0].m_Weight, 10.0);
    EXPECT_EQ(percent, 0.0);
    // The achieved vector is in units of the reference weight: 7.071 g / 10 g = 0.7071.
    EXPECT_NEAR(achieved(0, 0), 0.7071, 1e-4);
    EXPECT_NEAR(achieved(1, 0), -0.2929, 1e-4);
}

// Two 10 g screws in neighbouring holes reach at most 2 * 10 * cos(22.5 degrees) = 18.4776 g of
// the 30 g asked for. Unlike UA2Angles, UA2Screws still answers true, and the shortfall shows in
// percent, here about 62.36.
TEST(ScrewCompensation, BeyondCapacityStillDeliversWithAPercentage)
{
    CScrewCompensation split(OneScrewOfTenGrams(), 40.0, 2, 8, 0);
    std::vector<CScrew> screws;
    double percent = 0;
    pbtest::Matrix achieved(2, 1);
    EXPECT_TRUE(split.UA2Screws(Vec(3, 0), screws, 10.0, &percent, achieved));
    EXPECT_NEAR(percent, (30.0 - 18.4776) / 18.4776 * 100, 0.01);
    EXPECT_NE(screws[0].m_Hole, 0);
}

// The last constructor argument picks the plane, and 1 flips the sign of y. The two targets are
// therefore the same search inside, and the results agree in x and are opposite in y.
TEST(ScrewCompensation, PlaneTwoMirrorsTargetAndResult)
{
    CScrewCompensation plane1(OneScrewOfTenGrams(), 40.0, 2, 8, 0);
    CScrewCompensation plane2(OneScrewOfTenGrams(), 40.0, 2, 8, 1);
    std::vector<CScrew> s1, s2;
    pbtest::Matrix a1(2, 1), a2(2, 1);
    plane1.UA2Screws(Vec(0.5, 0.8), s1, 10.0, nullptr, a1);
    plane2.UA2Screws(Vec(0.5, -0.8), s2, 10.0, nullptr, a2);
    EXPECT_NEAR(a1(0, 0), a2(0, 0), 1e-12);
    EXPECT_NEAR(a1(1, 0), -a2(1, 0), 1e-12);
}

// Where no combination exists the split still answers true, with unfilled screws (hole 0) and
// nothing achieved; it never reads past the table.
TEST(ScrewCompensation, NoCombinationWithoutScrewsOrEnoughHoles)
{
    struct Case {
        const char* name;
        std::vector<PreBalDB::CScrew> table;
        int screws;
        int holes;
    };
    const std::vector<Case> cases = {
        {"empty table, three screws", {}, 3, 8},
        {"empty table, two screws", {}, 2, 8},
        {"no holes", OneScrewOfTenGrams(), 2, 0},
        {"one hole for two screws", OneScrewOfTenGrams(), 2, 1},
        {"two holes for three screws", OneScrewOfTenGrams(), 3, 2},
    };
    for (const Case& c : cases) {
        CScrewCompensation split(c.table, 40.0, c.screws, c.holes, 0);
        std::vector<CScrew> screws;
        double percent = -1;
        pbtest::Matrix achieved(2, 1);
        EXPECT_TRUE(split.UA2Screws(Vec(1, 0), screws, 10.0, &percent, achieved)) << c.name;
        ASSERT_EQ(screws.size(), static_cast<size_t>(c.screws)) << c.name;
        // Holes count from 1, so 0 cannot be mistaken for a real position.
        for (const CScrew& screw : screws)
            EXPECT_EQ(screw.m_Hole, 0) << c.name;
        EXPECT_EQ(achieved, Vec(0, 0)) << c.name;
        EXPECT_GE(percent, 0.0) << c.name;
    }
}

}  // namespace

}  // namespace CompensationTests
