// The screw method as the run drives it: the test screw chosen from the table (middle first,
// wrapping keys), its menus, the split into screws and the plane's notification entries, and the
// limits where no combination exists (empty table, no holes, fewer holes than screws), which
// must never index the table.
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingMethod.h"

#include "MathTestSupport.h"
#include "RunTestSupport.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"

namespace ScrewMethodTests {

using namespace Trimguide;

namespace {

using namespace pbtest;
using Method = CPlaneBalancingMethod;

class ScrewMethod : public testing::Test {
protected:
    ScrewMethod()
        : m_Db("M1-3"), m_Row(m_Db.ReadConfiguration("P").CreateSinglePlane().CreateScrewCompensationTableEntry())
    {
    }
    // A stored screw table of these weights (grams), named by the row.
    void UseTable(const std::vector<double>& weights, UINT holes, BYTE screws)
    {
        PreBalDB::CScrewArray array;
        for (double weight : weights)
            array.Add(PreBalDB::CScrew("S" + std::to_string(static_cast<int>(weight)), weight));
        PreBalDB::CScrewTableEntry& table = m_Db.ReadScrewTable("T");
        table.SetScrewArray(array);
        ASSERT_EQ(m_Db.WriteScrewTable(), 1);
        m_Row.SetScrewTableName(weights.empty() ? "none stored" : "T");
        m_Row.SetNumberOfHoles(holes);
        m_Row.SetNumberOfScrews(screws);
        m_Row.SetReferenceWeight(10.0);
    }

    RunInstallation m_Installation;
    PreBalDB::CPreBalDatabase m_Db;
    PreBalDB::CScrewCompensationTableEntry& m_Row;
};

TEST_F(ScrewMethod, TestScrewStartsInTheMiddleAndTheKeysWrap)
{
    UseTable({5, 10, 20}, 8, 2);
    CScrewBalancingMethod method(m_Row, 0, 4);
    EXPECT_EQ(method.GetTestScrewIndex(), 1);
    method.SetDisplayMode(Method::eTestUnbalance);
    ASSERT_EQ(method.GetResultScrews().size(), 1u);
    EXPECT_EQ(method.GetResultScrews()[0].m_Hole, 1);
    EXPECT_EQ(method.GetResultScrews()[0].m_Weight, 10.0);

    const std::pair<int, double> steps[] = {
        {PreBal::eIncrement, 20.0}, {PreBal::eIncrement, 5.0}, {PreBal::eDecrement, 20.0}, {PreBal::eDecrement, 10.0}};
    for (const auto& [key, weight] : steps) {
        EXPECT_EQ(method.KeyPressed(key, 1), 1);
        ASSERT_EQ(method.GetResultScrews().size(), 1u);
        EXPECT_EQ(method.GetResultScrews()[0].m_Weight, weight);
        EXPECT_EQ(method.GetResultScrews()[0].m_Name, "S" + std::to_string(static_cast<int>(weight)));
    }
}

TEST_F(ScrewMethod, MenusForOneAndTwoPlanes)
{
    UseTable({10}, 8, 2);
    CScrewBalancingMethod method(m_Row, 0, 4);
    EXPECT_EQ(method.GetSetWeightsMenu(), 33);
    EXPECT_EQ(method.GetTestWeightsExtrasMenu(), 3);
    for (const auto& [planes, menu] : {std::pair{1, 12}, std::pair{2, 13}}) {
        EXPECT_EQ(method.GetCommitWeightsExtrasMenu(planes), menu);
        EXPECT_EQ(method.GetCheckWeightsMenu(planes), menu);
    }
}

// One 10 g screw, 8 holes, UA (1, 0): holes 2 and 7, i.e. 45 and 270 degrees, 10.00 g each.
TEST_F(ScrewMethod, SplitFillsTheNotificationOfItsPlane)
{
    UseTable({10}, 8, 2);
    for (int plane : {0, 1}) {
        CScrewBalancingMethod method(m_Row, plane, 4);
        method.SetDisplayMode(Method::eUACompensation);
        double percent = -1;
        EXPECT_TRUE(method.SetUA(Vec(1, 0), &percent, 1));
        EXPECT_EQ(percent, 0.0);
        CtrimpageNotification notification;
        method.GetNotificationWeights(notification);
        const int* angles = plane == 0 ? notification.m_Plane1Angle : notification.m_Plane2Angle;
        const int* weights = plane == 0 ? notification.m_Plane1Weight : notification.m_Plane2Weight;
        EXPECT_EQ(std::vector<int>(angles, angles + 3), (std::vector<int>{45, 270, -1}));
        EXPECT_EQ(std::vector<int>(weights, weights + 3), (std::vector<int>{1000, 1000, 0}));

        method.KeyPressed(PreBal::eNeutralPosition, 1);
        EXPECT_TRUE(method.GetResultScrews().empty());
        EXPECT_EQ(method.GetUA(), Vec(0, 0));
    }
}

// No screw, no hole or too few holes: no test screw is read from the table, the split finds no
// combination (hole 0) and the notification shows no screw.
TEST_F(ScrewMethod, LimitsWithoutACombinationNeverIndexTheTable)
{
    struct Case {
        const char* name;
        std::vector<double> weights;
        UINT holes;
        BYTE screws;
        int testIndex;
    };
    const Case cases[] = {
        {"empty table", {}, 8, 2, -1},
        {"no holes", {5, 10}, 0, 2, 1},
        {"fewer holes than screws", {5, 10}, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTable(c.weights, c.holes, c.screws);
        CScrewBalancingMethod method(m_Row, 0, 4);
        EXPECT_EQ(method.GetTestScrewIndex(), c.testIndex);
        method.SetDisplayMode(Method::eTestUnbalance);
        method.KeyPressed(PreBal::eIncrement, 1);
        method.KeyPressed(PreBal::eDecrement, 1);
        method.SetDisplayMode(Method::eUACompensation);
        double percent = -1;
        EXPECT_TRUE(method.SetUA(Vec(1, 0), &percent, 1));
        for (const CScrew& screw : method.GetResultScrews())
            EXPECT_EQ(screw.m_Hole, 0);
        EXPECT_EQ(method.GetUA(), Vec(0, 0));
        CtrimpageNotification notification;
        method.GetNotificationWeights(notification);
        if (c.holes > 0) {
            EXPECT_EQ(notification.m_Plane1Angle[0], -1);
        }
        EXPECT_EQ(notification.m_Plane1Weight[0], 0);
    }
}

}  // namespace

}  // namespace ScrewMethodTests
