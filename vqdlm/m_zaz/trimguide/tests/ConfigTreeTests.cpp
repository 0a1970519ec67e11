// The configuration's property tree for a single plane in a real offscreen tree: calibration
// items only for calibrated configurations, the calibrated flag after edits (rotation direction
// and back, a changed method and back, a speed tolerance), the measurement time in seconds
// against the stored number of samples (rounded to the nearest sample), the sensor adaptions of
// the service view as texts, and the NC's target unbalance and rotation direction from the
// simulated NC over the OPC client (stale while the NC is away, current again when it is back).
#include "vqdlm/m_zaz/trimguide/config/BaseParamsTree.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include "TrimguideTestHelpers.h"
#include "TrimguideTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ConfigTreeTests {

using namespace Trimguide;

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTrimguide);

using PreBalDB::CTypeBase;

class TestTree : public CBaseParamsTree {
public:
    BOOL Open(CWnd* parent) { return m_Tree.Create(CRect(0, 0, 300, 400), parent); }
};

class ConfigTree : public testing::Test {
protected:
    void SetUp() override
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        ASSERT_TRUE(m_Page.CreateEx(0, cls, "config page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
        ASSERT_TRUE(m_Tree.Open(&m_Page));
        m_Config = &m_Db.ReadConfiguration("Wheel");
        m_Config->SetRPMTolerance(50);
        m_Config->SetTargetUnbalance(10);
        m_Config->SetNumberOfSamples(40);
        auto& plane = m_Config->CreateSinglePlane();
        plane.SetRotationDirection(CTypeBase::eCW);
        plane.CreateWeightCompensationTableEntry().SetScalingDirection(CTypeBase::eCW);
    }
    void TearDown() override { m_Page.DestroyWindow(); }
    // The link cell of the column names the path with another type for the items to ask for.
    static void AskFor(const char* column, const char* path, const char* type)
    {
        COpcDatabase& opc = COpcDatabase::GetInstance();
        opc.AddRef("config tree test");
        EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), column, path, type), 1) << column;
        opc.Release("config tree test");
    }
    CSinglePlaneBalancingTree& Plane() { return *static_cast<CSinglePlaneBalancingTree*>(m_Tree.GetPlaneTree()); }
    // The NC offers its target unbalance and rotation direction with these first values.
    void LinkNC(const COleVariant& target, const COleVariant& direction)
    {
        m_pNC = std::make_unique<trimguidetest::CNCLink>(std::vector<trimguidetest::CNCLink::Link>{
            {"trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", "UI4", target},
            {"trimpageInterfaceFromNcRotationDirection", "/NC/Direction", "BSTR", direction}});
        ASSERT_TRUE(m_pNC->Connected());
    }

    const kvtest::OdbcTestInstallation& m_Installation = trimguidetest::Installation();
    platform::ScopedMessageBoxAnswer m_Boxes;
    platform::DebugOutputCapture m_Log;
    kvtest::ui::LoopWatchdog m_Watchdog{kvtest::ui::kBound, "config tree test loop"};
    std::unique_ptr<trimguidetest::CNCLink> m_pNC;  // outlives the tree's NC items
    CWnd m_Page;
    TestTree m_Tree;
    PreBalDB::CPreBalDatabase m_Db{"Tree-2"};  // rows in memory only
    PreBalDB::CPreBalBaseTableEntry* m_Config = nullptr;
};

TEST_F(ConfigTree, CalibrationItemsOnlyForACalibratedConfiguration)
{
    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    EXPECT_EQ(m_Tree.GetCalibrationDateItem(), nullptr);
    m_Config->SetIsCalibrated(1);
    m_Config->SetCalibrationDateTime(CTime(2026, 12, 14, 22, 20, 5));
    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    ASSERT_NE(m_Tree.GetCalibrationDateItem(), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_Tree.GetCalibrationDateItem()->GetItemValue()), "14.12.2026");
    EXPECT_EQ(m_Tree.GetRPMToleranceItem()->m_Value, 50);
    EXPECT_EQ(m_Tree.GetTargetUnbalanceItem()->m_Value, 10);
}

// The rotation direction the calibration ran with: changed, the configuration is no longer
// calibrated; changed back, it is again. A speed tolerance does not touch it.
TEST_F(ConfigTree, RotationDirectionChangeClearsTheCalibrationAndBackRestoresIt)
{
    m_Config->SetIsCalibrated(1);
    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    const struct {
        int rotation;
        int calibrated;
    } steps[] = {{1, 0}, {0, 1}, {1, 0}, {0, 1}};
    for (const auto& step : steps) {
        Plane().GetRotationDirectionItem()->SetCurSel(step.rotation);
        EXPECT_EQ(m_Tree.UpdateChangedConfig(*m_Config), step.calibrated) << step.rotation;
    }
    m_Tree.GetRPMToleranceItem()->SetItemValue(static_cast<unsigned short>(80));
    EXPECT_EQ(m_Tree.UpdateChangedConfig(*m_Config), 1);
    EXPECT_EQ(m_Tree.GetConfig(*m_Config), nullptr);
    EXPECT_EQ(m_Config->GetRPMTolerance(), 80u);
    EXPECT_EQ(m_Config->IsCalibrated(), 1);
}

// Screws chosen: a screw sub-tree with defaults and no calibration; weights again: a new weight
// sub-tree without a selected direction counts as cw, the stored one: calibrated at once.
TEST_F(ConfigTree, ChangedMethodReplacesTheSubTree)
{
    m_Config->SetIsCalibrated(1);
    Base::CStringArray names;
    names.Add("Default(M4)");
    m_Tree.SetConfig(*m_Config, 0, names);
    ASSERT_EQ(Plane().GetCompensationTree()->GetCompensationMethod(), 0);
    EXPECT_FALSE(Plane().HasScrewCompensation());

    Plane().GetCompensationMethodItem()->SetCurSel(1);
    EXPECT_EQ(m_Tree.UpdateChangedConfig(*m_Config), 0);
    ASSERT_EQ(Plane().GetCompensationTree()->GetCompensationMethod(), 1);
    EXPECT_TRUE(Plane().HasScrewCompensation());
    auto* screws = static_cast<CScrewCompensationTree*>(Plane().GetCompensationTree());
    EXPECT_EQ(screws->GetHolesItem()->m_Value, 12);
    EXPECT_EQ(screws->GetScrewsItem()->m_Value, 2);

    Plane().GetCompensationMethodItem()->SetCurSel(0);
    EXPECT_EQ(m_Tree.UpdateChangedConfig(*m_Config), 1);
    auto* weights = static_cast<CWeightCompensationTree*>(Plane().GetCompensationTree());
    ASSERT_EQ(weights->GetCompensationMethod(), 0);
    EXPECT_EQ(weights->GetScalingDirectionItem()->GetCurSel(), -1);
    kvtest::ui::Pump();  // the deferred deletions of the replaced items
}

TEST_F(ConfigTree, MeasurementTimeInSecondsAndSamplesRounded)
{
    // 1.5 s with 32 steps of 0.1 s added one by one: 4.699999... s, still 94 samples.
    double stepped = 1.5;
    for (int i = 0; i < 32; ++i)
        stepped += 0.1;
    const std::pair<double, UINT> toSamples[] = {{1.5, 30}, {15.0, 300}, {stepped, 94}, {4.7, 94}, {2.0, 40}, {0.0, 0}};
    for (const auto& [seconds, samples] : toSamples)
        EXPECT_EQ(CBaseParamsTree::MeasurementTimeToSamples(seconds), samples) << seconds;

    const struct {
        UINT stored;
        double shown;
        UINT written;
    } cases[] = {{40, 2.0, 40}, {20, 1.5, 30}, {300, 15.0, 300}, {94, 4.7, 94}};
    for (const auto& c : cases) {
        m_Config->SetNumberOfSamples(c.stored);
        m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
        EXPECT_DOUBLE_EQ(m_Tree.GetMeasurementTimeItem()->m_Value, c.shown) << c.stored;
        EXPECT_EQ(m_Tree.GetConfig(*m_Config), nullptr);
        EXPECT_EQ(m_Config->GetNumberOfSamples(), c.written) << c.stored;
    }
    m_Tree.GetMeasurementTimeItem()->m_Value = stepped;
    m_Tree.GetConfig(*m_Config);
    EXPECT_EQ(m_Config->GetNumberOfSamples(), 94u);
    kvtest::ui::Pump();
}

// Two planes: switching plane 2's method gives it defaults and keeps plane 1's edited values.
TEST_F(ConfigTree, TwoPlanesSwitchingOnePlaneKeepsTheOther)
{
    auto& config = m_Db.ReadConfiguration("Two");
    auto& planes = config.CreateTwoPlane();
    auto& screws = planes.CreatePlane1ScrewCompensationTableEntry();
    screws.SetScrewTableName("Default(M4)");
    screws.SetNumberOfHoles(8);
    planes.CreatePlane2WeightCompensationTableEntry();
    config.SetIsCalibrated(1);
    Base::CStringArray names;
    names.Add("Default(M4)");
    m_Tree.SetConfig(config, 2, names);
    auto& tree = *static_cast<CTwoPlaneBalancingTree*>(m_Tree.GetPlaneTree());
    ASSERT_EQ(tree.GetBalancingMethod(), 1);
    EXPECT_TRUE(tree.HasScrewCompensation());
    auto* plane1 = static_cast<CScrewCompensationTree*>(tree.GetCompensationTree(0));
    ASSERT_EQ(plane1->GetHolesItem()->m_Value, 8);
    plane1->GetHolesItem()->SetItemValue(static_cast<unsigned short>(16));

    tree.GetCompensationMethodItem(1)->SetCurSel(1);
    EXPECT_EQ(m_Tree.UpdateChangedConfig(config), 0);
    EXPECT_EQ(tree.GetCompensationTree(0), plane1);
    EXPECT_EQ(plane1->GetHolesItem()->m_Value, 16);
    auto* plane2 = static_cast<CScrewCompensationTree*>(tree.GetCompensationTree(1));
    ASSERT_EQ(plane2->GetCompensationMethod(), 1);
    EXPECT_EQ(plane2->GetHolesItem()->m_Value, 12);

    EXPECT_EQ(m_Tree.GetConfig(config), nullptr);
    EXPECT_EQ(planes.GetPlane1ScrewCompensationTableEntry()->GetNumberOfHoles(), 16u);
    ASSERT_NE(planes.GetPlane2ScrewCompensationTableEntry(), nullptr);
    EXPECT_EQ(planes.GetPlane2ScrewCompensationTableEntry()->GetNumberOfHoles(), 12u);
    EXPECT_EQ(planes.GetPlane2ScrewCompensationTableEntry()->GetPlane(), CTypeBase::ePlane2);
    kvtest::ui::Pump();
}

// The service view shows the stored sensor adaptions by their names.
TEST_F(ConfigTree, ServiceViewNamesTheSensorAdaptions)
{
    const std::pair<BYTE, const char*> cases[] = {{0, ":6"},  {3, ":1"},  {5, "5:3"},
                                                  {7, "5:1"}, {17, "17"}, {40, "UnknownAdaption"}};
    m_Tree.SetServiceView(1);
    for (const auto& [code, text] : cases) {
        m_Config->GetSinglePlane()->SetSensorAdaption(code);
        m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
        ASSERT_FALSE(Plane().GetServiceItems().empty());
        EXPECT_STREQ(reinterpret_cast<const char*>(Plane().GetServiceItems()[0]->GetItemValue()), text) << int(code);
    }
    auto& config = m_Db.ReadConfiguration("Two");
    auto& two = config.CreateTwoPlane();
    two.SetPlane1SensorAdaption(1);
    two.SetPlane2SensorAdaption(31);
    two.CreatePlane1WeightCompensationTableEntry();
    two.CreatePlane2WeightCompensationTableEntry();
    m_Tree.SetConfig(config, 2, Base::CStringArray());
    const auto& items = static_cast<CTwoPlaneBalancingTree*>(m_Tree.GetPlaneTree())->GetServiceItems();
    ASSERT_GE(items.size(), 2u);
    EXPECT_STREQ(reinterpret_cast<const char*>(items[0]->GetItemValue()), ":3");
    EXPECT_STREQ(reinterpret_cast<const char*>(items[1]->GetItemValue()), "31");
    kvtest::ui::Pump();
}

// With the OPC client connected, the NC's target unbalance and rotation direction replace the
// stored ones and follow the NC (the target clamped to 1 .. 100); a path the NC refuses is
// logged.
TEST_F(ConfigTree, NCValuesReplaceTheStoredOnesAndFollowTheNC)
{
    LinkNC(COleVariant(42, VT_UI4), COleVariant("1"));
    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    ASSERT_NE(m_Tree.GetNCTargetUnbalance(), nullptr);
    ASSERT_NE(Plane().GetNCRotationDirection(), nullptr);
    EXPECT_EQ(m_Tree.GetTargetUnbalanceItem()->m_Value, 42);
    EXPECT_EQ(Plane().GetRotationDirectionItem()->GetCurSel(), 1);

    m_pNC->NC().Set("/NC/Target", COleVariant(150, VT_UI4));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tree.GetTargetUnbalanceItem()->m_Value == 100; }));
    m_pNC->NC().Set("/NC/Direction", COleVariant("0"));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return Plane().GetRotationDirectionItem()->GetCurSel() == 0; }));

    // The NC hands over only what it can convert to the type the link asks for: an NC value
    // the items cannot take shows as a path the NC refuses (the items report the failure) or,
    // with a link asking for a type outside the items' own (text, UI4), as a value of that
    // type. Either way the stored target unbalance stays and no direction is chosen.
    struct Refused {
        const char* name;
        bool failed;       // the NC refuses both paths
        const char* type;  // the type both links ask for
    };
    const Refused refused[] = {{"paths failed", true, nullptr}, {"a type the items do not take", false, "R8"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        m_Log.Clear();
        if (r.failed) {
            m_pNC->NC().Fail("/NC/Target");
            m_pNC->NC().Fail("/NC/Direction");
        } else {
            m_pNC->NC().Set("/NC/Target", COleVariant(42, VT_UI4));
            m_pNC->NC().Set("/NC/Direction", COleVariant("1"));
            AskFor("trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", r.type);
            AskFor("trimpageInterfaceFromNcRotationDirection", "/NC/Direction", r.type);
        }
        m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
        ASSERT_NE(m_Tree.GetNCTargetUnbalance(), nullptr);
        EXPECT_EQ(m_Tree.GetTargetUnbalanceItem()->m_Value, 10);
        EXPECT_EQ(Plane().GetRotationDirectionItem()->GetCurSel(), -1);
        EXPECT_TRUE(m_Log.Contains("Opc: SetItemValue failed!"));
        if (r.failed) {
            EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Log.Contains("OPC Item read failed!"); }));
        }
    }
    AskFor("trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", "UI4");
    AskFor("trimpageInterfaceFromNcRotationDirection", "/NC/Direction", "BSTR");

    // Two planes: one rotation direction, the NC's.
    m_pNC->NC().Set("/NC/Direction", COleVariant("1"));
    auto& config = m_Db.ReadConfiguration("Two");
    auto& two = config.CreateTwoPlane();
    two.SetRotationDirection(CTypeBase::eCW);
    two.CreatePlane1WeightCompensationTableEntry();
    two.CreatePlane2WeightCompensationTableEntry();
    m_Tree.SetConfig(config, 2, Base::CStringArray());
    EXPECT_EQ(static_cast<CTwoPlaneBalancingTree*>(m_Tree.GetPlaneTree())->GetRotationDirectionItem()->GetCurSel(), 1);
    kvtest::ui::Pump();
}

// A configuration shown while the NC is away: the tree keeps its NC items and shows the stored
// target unbalance and no direction; once the NC serves again, the client adds the items by
// itself and the NC's values replace the shown ones.
TEST_F(ConfigTree, NCItemsMadeWhileTheNCIsAwayFollowItWhenItIsBack)
{
    LinkNC(COleVariant(42, VT_UI4), COleVariant("1"));
    m_pNC->StopServing();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_pNC->Reconnecting(); }));

    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    ASSERT_NE(m_Tree.GetNCTargetUnbalance(), nullptr);
    ASSERT_NE(Plane().GetNCRotationDirection(), nullptr);
    EXPECT_EQ(m_Tree.GetTargetUnbalanceItem()->m_Value, 10);
    EXPECT_EQ(Plane().GetRotationDirectionItem()->GetCurSel(), -1);

    ASSERT_TRUE(m_pNC->Serve());
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        return m_Tree.GetTargetUnbalanceItem()->m_Value == 42 && Plane().GetRotationDirectionItem()->GetCurSel() == 1;
    }));
    EXPECT_TRUE(m_pNC->Connected());
}

// Pixels of the item's value area darker than the grey text colour (the black of a current value).
int DarkValuePixels(const platform::ImageData& picture, const PropTree::CPropTreeItem& item)
{
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    const int greyLevel = std::min({GetRValue(grey), GetGValue(grey), GetBValue(grey)});
    const CRect value = item.GetValueRect();
    int dark = 0;
    for (int y = value.top; y < value.bottom; ++y) {
        for (int x = value.left; x < value.right; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            dark += std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < greyLevel ? 1 : 0;
        }
    }
    return dark;
}

// The NC lost, the NC's target unbalance and rotation direction keep their last values and look
// stale (grey); the NC back, its values return and look current again. One plane and two planes.
TEST_F(ConfigTree, NCValuesLookStaleWhileTheNCIsAway)
{
    LinkNC(COleVariant(42, VT_UI4), COleVariant("1"));  // the values the NC serves with
    // The database keeps one configuration read at a time: the two-plane one is read when its
    // turn comes.
    const auto twoPlanes = [this]() -> PreBalDB::CPreBalBaseTableEntry& {
        auto& config = m_Db.ReadConfiguration("Two");
        auto& two = config.CreateTwoPlane();
        two.SetRotationDirection(CTypeBase::eCW);
        two.CreatePlane1WeightCompensationTableEntry();
        two.CreatePlane2WeightCompensationTableEntry();
        return config;
    };
    struct Case {
        const char* name;
        std::function<PreBalDB::CPreBalBaseTableEntry&()> config;
        int mode;
    };
    const Case cases[] = {{"one plane", [this]() -> PreBalDB::CPreBalBaseTableEntry& { return *m_Config; }, 0},
                          {"two planes", twoPlanes, 2}};
    bool pictureRead = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Tree.SetConfig(c.config(), c.mode, Base::CStringArray());
        PropTree::CPropTreeItemSpinEdit<unsigned short>* target = m_Tree.GetTargetUnbalanceItem();
        PropTree::CPropTreeItemCombo* direction =
            c.mode == 2 ? static_cast<CTwoPlaneBalancingTree*>(m_Tree.GetPlaneTree())->GetRotationDirectionItem()
                        : Plane().GetRotationDirectionItem();
        EXPECT_EQ(target->m_Value, 42);
        EXPECT_EQ(direction->GetCurSel(), 1);
        EXPECT_FALSE(target->IsStale());
        EXPECT_FALSE(direction->IsStale());
        m_pNC->NC().Set("/NC/Target", COleVariant(60, VT_UI4));
        m_pNC->NC().Set("/NC/Direction", COleVariant("0"));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return target->m_Value == 60 && direction->GetCurSel() == 0; }));

        m_pNC->StopServing();
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return target->IsStale() && direction->IsStale(); }));
        EXPECT_EQ(target->m_Value, 60);
        EXPECT_EQ(direction->GetCurSel(), 0);
        if (!pictureRead) {
            pictureRead = true;
            const HWND list = m_Tree.GetTree().GetList()->m_hWnd;
            const platform::ImageData stale = kvtest::ui::Picture(list);
            EXPECT_EQ(DarkValuePixels(stale, *target), 0);
            EXPECT_EQ(DarkValuePixels(stale, *direction), 0);
            ASSERT_TRUE(m_pNC->Serve());
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !target->IsStale() && !direction->IsStale(); }));
            const platform::ImageData current = kvtest::ui::Picture(list);
            EXPECT_GT(DarkValuePixels(current, *target), 10);
            EXPECT_GT(DarkValuePixels(current, *direction), 10);
        } else {
            ASSERT_TRUE(m_pNC->Serve());
        }
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
            return target->m_Value == 42 && direction->GetCurSel() == 1 && !target->IsStale() && !direction->IsStale();
        }));
        EXPECT_TRUE(m_pNC->Connected());
    }
}

// Without a link cell the tree makes no NC item and shows the stored values.
TEST_F(ConfigTree, NoNCItemWithoutItsLink)
{
    m_pNC = std::make_unique<trimguidetest::CNCLink>(std::vector<trimguidetest::CNCLink::Link>{
        {"trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", "UI4", COleVariant(42, VT_UI4)}});
    m_Tree.SetConfig(*m_Config, 0, Base::CStringArray());
    EXPECT_NE(m_Tree.GetNCTargetUnbalance(), nullptr);
    EXPECT_EQ(Plane().GetNCRotationDirection(), nullptr);
    EXPECT_EQ(Plane().GetRotationDirectionItem()->GetCurSel(), 0);
    kvtest::ui::Pump();
}

}  // namespace

}  // namespace ConfigTreeTests
