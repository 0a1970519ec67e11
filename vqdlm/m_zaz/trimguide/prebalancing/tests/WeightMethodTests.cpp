// The weight method as the run drives it: neutral and test positions, the keys that move the
// weights (kept 20 degrees apart), the change-weights menus and the plane's notification
// entries; the test guide page gives the test increment.
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingMethod.h"

#include "RunTestSupport.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"

#include <chrono>

namespace WeightMethodTests {

using namespace Trimguide;

namespace {

using namespace pbtest;
using Method = CPlaneBalancingMethod;

class WeightMethod : public testing::Test {
protected:
    WeightMethod()
        : m_Db("M1-3"), m_Row(m_Db.ReadConfiguration("P").CreateSinglePlane().CreateWeightCompensationTableEntry())
    {
    }
    CWeightBalancingMethod Make(bool oldMenu = false)
    {
        return CWeightBalancingMethod(m_Row, m_Page, 0, 4, 0, &m_Selection, oldMenu);
    }
    std::pair<int, int> Angles(CWeightBalancingMethod& method)
    {
        int a1 = 0, a2 = 0;
        method.GetWeightAngles(a1, a2);
        return {a1, a2};
    }
    void Place(CWeightBalancingMethod& method, double a1, double a2)
    {
        math::matrix<double> v(2, 1);
        v(0, 0) = a1;
        v(1, 0) = a2;
        method.SetWeightAngles(v);
    }

    RunInstallation m_Installation;
    PreBalDB::CPreBalDatabase m_Db;
    PreBalDB::CWeightCompensationTableEntry& m_Row;
    CTestGuidePage m_Page;
    int m_Selection = 0;
};

TEST_F(WeightMethod, NeutralThenTestPosition)
{
    CWeightBalancingMethod method = Make();
    method.SetDisplayMode(Method::eNeutralPosition);
    EXPECT_EQ(Angles(method), std::make_pair(0, 180));
    method.SetDisplayMode(Method::eTestUnbalance);
    EXPECT_EQ(Angles(method), std::make_pair(30, 180));  // increment 30 of the page
}

TEST_F(WeightMethod, KeysKeepTheWeightsTwentyDegreesApart)
{
    CWeightBalancingMethod method = Make();
    Place(method, 350, 10);
    method.KeyPressed(PreBal::eIncPosWeight2Down, 1);
    EXPECT_EQ(Angles(method), std::make_pair(350, 11));
    Place(method, 350, 10);
    method.KeyPressed(PreBal::eDecPosWeight2Down, 1);
    EXPECT_EQ(Angles(method), std::make_pair(10, 350));  // they take each other's places
}

TEST_F(WeightMethod, ChangeWeightsMenus)
{
    struct Case {
        bool oldMenu;
        int selection;
        int onePlane, twoPlanes;
    };
    for (const Case& c : {Case{false, 0, 24, 20}, Case{false, 3, 27, 23}, Case{true, 3, 6, 9}}) {
        m_Selection = c.selection;
        CWeightBalancingMethod method = Make(c.oldMenu);
        EXPECT_EQ(method.GetTestWeightsExtrasMenu(), c.onePlane);
        EXPECT_EQ(method.GetCheckWeightsMenu(2), c.twoPlanes);
        EXPECT_EQ(method.GetNeutralPositionMenu(1), c.onePlane);
    }
}

TEST_F(WeightMethod, SelectionKeysToggleTheSharedWordAndPostTheMenu)
{
    CWeightBalancingMethod method = Make();
    m_Page.SetMenu(21);
    method.KeyPressed(PreBal::eWeightSelection, 0);
    EXPECT_EQ(m_Selection, 1);
    EXPECT_EQ(m_Page.m_Menu, 21);  // two-plane menu 20 + 1
    method.KeyPressed(PreBal::eStepSelection, 0);
    EXPECT_EQ(m_Selection, 3);
    Place(method, 100, 200);
    method.KeyPressed(PreBal::eIncPosActiveWeightDown, 0);  // weight 2, steps of 10
    EXPECT_EQ(Angles(method), std::make_pair(100, 210));
}

// A held weight key: one step at once, the first repeat after 450 ms, the next 400 ms later;
// the release ends it. A timer is never early, so only the lower bounds are checked.
TEST_F(WeightMethod, HeldWeightKeyRepeatsFirstAfterFourHundredFiftyMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    CWeightBalancingMethod method = Make();
    Place(method, 0, 180);
    const int repaints = m_Page.m_RepaintAll;
    const Clock::time_point down = Clock::now();
    method.KeyPressed(PreBal::eDecPosWeight2Down, 5);
    EXPECT_EQ(Angles(method), std::make_pair(0, 175));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Angles(method).second == 170; }));
    const Clock::time_point first = Clock::now();
    EXPECT_GE(first - down, milliseconds(450 - 2));
    EXPECT_GT(m_Page.m_RepaintAll, repaints);  // every tick repaints the page
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Angles(method).second == 165; }));
    // Measured from the press: the loop may see the first repeat late, the second one not.
    EXPECT_GE(Clock::now() - down, milliseconds(450 + 400 - 2));

    method.KeyPressed(PreBal::eDecPosWeight2Up, 5);
    kvtest::PumpFor(milliseconds(700));  // longer than any repeat interval: no tick may follow
    EXPECT_EQ(Angles(method), std::make_pair(0, 165));
}

// A repeat that would bring the weights closer than 20 degrees swaps them, as a single key does;
// a new display mode ends the repeat.
TEST_F(WeightMethod, RepeatKeepsTheDistanceAndEndsWithTheDisplayMode)
{
    CWeightBalancingMethod method = Make();
    Place(method, 100, 121);
    method.KeyPressed(PreBal::eIncPosWeight1Down, 1);
    EXPECT_EQ(Angles(method), std::make_pair(101, 121));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Angles(method).first != 101; }));
    EXPECT_EQ(Angles(method), std::make_pair(121, 101));  // the moved weight passed the other
    method.SetPlainDisplayMode(CPlaneBalancingMethod::eMeasurementValues);
    const auto stopped = Angles(method);
    kvtest::PumpFor(std::chrono::milliseconds(700));
    EXPECT_EQ(Angles(method), stopped);
}

TEST_F(WeightMethod, NotificationEntriesOfItsPlane)
{
    CWeightBalancingMethod method = Make();
    Place(method, 40, 220);
    CtrimpageNotification notification;
    method.GetNotificationWeights(notification);
    EXPECT_EQ(notification.m_Plane1Angle[0], 40);
    EXPECT_EQ(notification.m_Plane1Angle[1], 220);
    EXPECT_EQ(notification.m_Plane1Angle[2], -1);
    EXPECT_EQ(notification.m_Plane1Weight[0], -1);
    EXPECT_EQ(notification.m_Plane2Angle[0], 0);  // the other plane's entries stay untouched
}

}  // namespace

}  // namespace WeightMethodTests
