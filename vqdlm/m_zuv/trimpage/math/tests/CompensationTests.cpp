// Weight angles and the screw search of the balancer pre-balancing page: the tables of angles
// from UA with both directions and the capacity limit, the exact screw combination, the
// capacity of a table, ties and the refusal of an empty table.
#include "vqdlm/m_zuv/trimpage/math/Compensation.h"

#include "TrimMathTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace compensationtests {

using namespace Trimpage;

namespace {

using trimmathtest::Vec;

math::matrix<double> Column(std::initializer_list<double> values)
{
    math::matrix<double> m(values.size(), 1);
    std::size_t r = 0;
    for (const double v : values)
        m(r++, 0) = v;
    return m;
}

TEST(WeightCompensation, AnglesFromUA)
{
    struct Case {
        double x;
        double y;
        int direction;
        bool accepted;
        int first;
        int second;
    };
    const Case cases[] = {
        {1, 0, 0, true, 60, 300}, {1, 0, 1, true, 300, 60}, {0, 0, 0, true, 90, 270}, {2, 0, 0, true, 0, 0},
        {0, 2, 0, true, 90, 90},  {0, 0, 1, true, 270, 90}, {0, 0, 1, true, 270, 90}, {2, 0, 1, true, 360, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " direction " << c.direction);
        CWeightCompensation weights;
        weights.SetDirection(c.direction);
        EXPECT_EQ(weights.Calculate(Vec(c.x, c.y)), c.accepted);
        math::matrix<int> angles(2, 1);
        ASSERT_TRUE(weights.GetAngles(angles));
        EXPECT_EQ(angles(0, 0), c.first);
        EXPECT_EQ(angles(1, 0), c.second);
    }
}

TEST(WeightCompensation, AUABeyondTwoIsRefusedAndTheAnglesStay)
{
    CWeightCompensation weights;
    ASSERT_TRUE(weights.Calculate(Vec(1, 0)));
    EXPECT_FALSE(weights.Calculate(Vec(2.0001, 0)));
    math::matrix<int> angles(2, 1);
    weights.GetAngles(angles);
    EXPECT_EQ(angles(0, 0), 60);
    EXPECT_EQ(angles(1, 0), 300);
}

CScrewSearch Search(int holes, const math::matrix<double>& screws, double reference = 1.0)
{
    CScrewSearch search;
    search.SetNumberOfHoles(holes);
    search.SetNumberOfScrews(2);
    search.SetReferenceWeight(reference);
    search.SetScrewWeights(screws);
    return search;
}

TEST(ScrewSearch, FindsTheExactCombination)
{
    CScrewSearch search = Search(4, Column({10, 20}));
    EXPECT_TRUE(search.Calculate(Vec(20, 10)));
    math::matrix<double> angles;
    math::matrix<double> weights;
    ASSERT_TRUE(search.GetResult(angles, weights));
    EXPECT_DOUBLE_EQ(weights(0, 0), 20);
    EXPECT_DOUBLE_EQ(weights(1, 0), 10);
    EXPECT_DOUBLE_EQ(angles(0, 0), 0);
    EXPECT_DOUBLE_EQ(angles(1, 0), std::numbers::pi / 2);
    EXPECT_EQ(angles.RowNo(), 2u);
}

TEST(ScrewSearch, CapacityIsTheLastScrewInTwoAdjacentHoles)
{
    struct Case {
        double length;
        bool within;
    };
    for (const Case c : {Case{28, true}, Case{29, false}, Case{0, true}}) {
        SCOPED_TRACE(c.length);
        CScrewSearch search = Search(4, Column({10, 20}), 2.0);  // UA times the reference weight
        EXPECT_EQ(search.Calculate(Vec(c.length / 2.0, 0)), c.within);
    }
}

TEST(ScrewSearch, TheFirstOfEquallyNearCombinationsWins)
{
    // Two opposite holes and a target of 5 on the first one's side: 10/10, 20/10 and 20/20 all
    // miss it by 5; 10/10 comes first.
    CScrewSearch search = Search(2, Column({10, 20}));
    EXPECT_FALSE(search.Calculate(Vec(5, 0)));  // opposite holes carry nothing
    math::matrix<double> angles;
    math::matrix<double> weights;
    search.GetResult(angles, weights);
    EXPECT_DOUBLE_EQ(weights(0, 0), 10);
    EXPECT_DOUBLE_EQ(weights(1, 0), 10);
}

TEST(ScrewSearch, AnEmptyTableIsRefused)
{
    math::matrix<double> none;
    none.SetSize(0, 1);
    CScrewSearch search = Search(12, none);
    EXPECT_FALSE(search.CanSearch());
    EXPECT_FALSE(search.Calculate(Vec(1, 0)));
    math::matrix<double> angles;
    math::matrix<double> weights;
    search.GetResult(angles, weights);
    EXPECT_EQ(weights, math::matrix<double>(2, 1));
}

}  // namespace

}  // namespace compensationtests
