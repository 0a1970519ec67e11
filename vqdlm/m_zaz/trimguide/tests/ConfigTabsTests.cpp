// The configuration tabs on a real SQLite pre-balancing database in a temporary installation,
// below a page and a recording host window: an empty database stores "Default" at once; screws
// chosen for the plane add the mass-table tab and switch the tab key on; the rotation direction
// of a calibrated configuration changed and back reports the calibration lost and regained (and
// tells the owner the NC step "Parameter" and then "ParameterWithReBal"); a
// configuration renamed to another stored name is refused; names with a quote round-trip.
#include "vqdlm/m_zaz/trimguide/ConfigTabs.h"

#include "TrimguideTestHelpers.h"
#include "TrimguideTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_zaz/trimguide/TrimguideMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ConfigTabsTests {

using namespace Trimguide;

namespace {

using PreBalDB::CTypeBase;

class Host : public CWnd {
public:
    BOOL Make(CWnd* parent, DWORD style)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, cls, "", style, CRect(0, 0, 600, 440), parent, 0);
    }
    std::vector<std::pair<WPARAM, LPARAM>> keysEx;  // WM_ENABLEBUTTONSEX (mask, states)

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENABLEBUTTONSEX)
            keysEx.emplace_back(wParam, lParam);
        if (message >= WM_USER && message < 0x8000)
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Owner : public CConfigTabsOwner {
public:
    void SetPreBalNotification(int step) override { steps.push_back(step); }
    std::vector<int> steps;
};

std::vector<std::string> Names(const Base::CStringArray& array)
{
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        names.push_back(array[i].StdString());
    std::sort(names.begin(), names.end());
    return names;
}

class ConfigTabs : public testing::Test {
protected:
    static constexpr BYTE kAdaption = 3;

    void SetUp() override
    {
        trimguidetest::Installation();
        trimguidetest::EmptyDatabase();
        ASSERT_TRUE(m_Host.Make(nullptr, WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(m_Page.Make(&m_Host, WS_CHILD | WS_VISIBLE));
        m_Tabs.SetOwner(&m_Owner);
        ASSERT_TRUE(
            m_Tabs.Create(WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_BOTTOM, CRect(0, 0, 300, 440), &m_Page, 101));
        m_Tabs.SetBalancingMode(0);
    }
    void TearDown() override
    {
        m_Tabs.DestroyWindow();
        m_Host.DestroyWindow();
    }
    // A stored single-plane configuration that fits the module's set.
    void Store(const char* machine, const char* name, UINT tolerance, bool calibrated)
    {
        PreBalDB::CPreBalDatabase db(machine);
        auto& config = db.ReadConfiguration(name);
        config.SetRPMTolerance(tolerance);
        config.SetIsCalibrated(calibrated ? 1 : 0);
        config.SetCalibrationDateTime(CTime::GetCurrentTime());
        auto& plane = config.CreateSinglePlane();
        plane.SetProximitySwitchInput(CTypeBase::ePlane1);
        plane.SetSensorAdaption(kAdaption);
        plane.SetRotationDirection(CTypeBase::eCW);
        plane.CreateWeightCompensationTableEntry().SetPlane(CTypeBase::ePlane1);
        ASSERT_EQ(db.WriteConfiguration(), 1);
    }
    std::vector<std::string> Stored(const char* machine)
    {
        PreBalDB::CPreBalDatabase db(machine);
        return Names(db.GetProcessNames(PreBalDB::CPreBalDatabase::eModePlane1, CTypeBase::ePlane1, kAdaption, 0xFF));
    }
    UINT StoredTolerance(const char* machine, const char* name)
    {
        PreBalDB::CPreBalDatabase db(machine);
        return db.ReadConfiguration(name).GetRPMTolerance();
    }
    void Open(const char* machine)
    {
        m_Tabs.InitDatabase(machine, kAdaption, 0xFF, CTypeBase::ePlane1);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.GetCurrentConfiguration() != nullptr; }));
        kvtest::ui::Pump();
    }
    void Show(const char* name)
    {
        m_Tabs.GetConfigDlg().GetNameField().SetWindowText(name);
        m_Tabs.SendMessage(WM_UPDATECONFIGURATION, 0, 0);
        kvtest::ui::Pump();
    }
    CSinglePlaneBalancingTree& Plane()
    {
        return *static_cast<CSinglePlaneBalancingTree*>(m_Tabs.GetConfigDlg().GetPlaneTree());
    }
    // What the tree tells its dialog when an item was committed.
    void Commit()
    {
        PropTree::NMPROPTREE note{};
        note.hdr.hwndFrom = m_Tabs.GetConfigDlg().GetTree().m_hWnd;
        note.hdr.idFrom = PropTree::kPropTreeControlId;
        note.hdr.code = PTN_ITEMCHANGED;
        m_Tabs.GetConfigDlg().SendMessage(WM_NOTIFY, PropTree::kPropTreeControlId, reinterpret_cast<LPARAM>(&note));
    }

    platform::ScopedMessageBoxAnswer m_Boxes;
    kvtest::ui::LoopWatchdog m_Watchdog{kvtest::ui::kBound, "configuration tabs test loop"};
    Host m_Host;
    Host m_Page;
    Owner m_Owner;
    CtrimpageConfigTabs m_Tabs;
};

TEST_F(ConfigTabs, EmptyDatabaseStoresDefaultAtOnce)
{
    Open("0#3#255-0-EMPTY-1-1");
    EXPECT_EQ(Names(m_Tabs.GetConfigDlg().GetConfigurationNames()), std::vector<std::string>{"Default"});
    EXPECT_TRUE(
        kvtest::ui::PumpUntil([&] { return Stored("0#3#255-0-EMPTY-1-1") == std::vector<std::string>{"Default"}; }));
    EXPECT_EQ(m_Tabs.GetItemCount(), 1);  // weights only: no mass-table tab
}

TEST_F(ConfigTabs, ScrewsAddTheMassTableTabAndSwitchTheTabKeyOn)
{
    Open("0#3#255-0-SCREWS-1-1");
    m_Host.keysEx.clear();
    Plane().GetCompensationMethodItem()->SetCurSel(1);
    Commit();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.GetItemCount() == 2; }));
    const auto tabKey = std::find(m_Host.keysEx.begin(), m_Host.keysEx.end(), std::pair<WPARAM, LPARAM>(16, 16));
    EXPECT_NE(tabKey, m_Host.keysEx.end());

    Plane().GetCompensationMethodItem()->SetCurSel(0);
    Commit();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.GetItemCount() == 1; }));
    EXPECT_EQ(m_Host.keysEx.back(), (std::pair<WPARAM, LPARAM>(16, 0)));  // the tab key off again
}

TEST_F(ConfigTabs, RotationDirectionChangeLosesTheCalibrationAndBackRegainsIt)
{
    const char* machine = "0#3#255-0-CAL-1-1";
    Store(machine, "Calibrated", 40, true);
    Open(machine);
    ASSERT_EQ(m_Tabs.GetConfigDlg().GetConfigurationName(), "Calibrated");
    ASSERT_TRUE(m_Tabs.GetConfigDlg().IsCalibrated());
    const std::pair<int, int> steps[] = {{1, 0}, {0, 1}};
    for (const auto& step : steps) {
        const int rotation = step.first;
        const int calibrated = step.second;
        Plane().GetRotationDirectionItem()->SetCurSel(rotation);
        Commit();
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Tabs.GetLastCalibrationReport() == calibrated; })) << rotation;
        EXPECT_EQ(m_Host.keysEx.back(), (std::pair<WPARAM, LPARAM>(64, calibrated ? 64 : 0)));
    }
    EXPECT_EQ(m_Owner.steps, (std::vector<int>{1, 2}));
}

// Renamed to another stored name: the name goes back and the other configuration keeps its
// values; renamed to a new name with a quote: stored under it, the old one stays.
TEST_F(ConfigTabs, RenamingToAStoredNameIsRefusedAndQuotesRoundTrip)
{
    const char* machine = "0#3#255-0-NAMES-1-1";
    Store(machine, "A", 20, false);
    Store(machine, "B's wheel", 70, false);
    Open(machine);
    Show("A");
    ASSERT_EQ(m_Tabs.GetCurrentConfiguration()->GetProcessName(), "A");

    m_Tabs.GetConfigDlg().GetNameField().SetWindowText("B's wheel");
    kvtest::ui::Pump();
    m_Tabs.SendMessage(WM_SAVECONFIGURATION, 0, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(m_Tabs.GetConfigDlg().GetConfigurationName(), "A");
    EXPECT_EQ(StoredTolerance(machine, "B's wheel"), 70u);
    EXPECT_EQ(StoredTolerance(machine, "A"), 20u);
    EXPECT_EQ(Stored(machine), (std::vector<std::string>{"A", "B's wheel"}));

    m_Tabs.GetConfigDlg().GetNameField().SetWindowText("C'x \"wheel\"");
    kvtest::ui::Pump();
    m_Tabs.SendMessage(WM_SAVECONFIGURATION, 0, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(Stored(machine), (std::vector<std::string>{"A", "B's wheel", "C'x \"wheel\""}));
    EXPECT_EQ(StoredTolerance(machine, "C'x \"wheel\""), 20u);
}

// From the name field "next" focuses the first item; "previous" from the first item gives the
// focus back to the name field.
TEST_F(ConfigTabs, MovingBetweenTheNameFieldAndTheTree)
{
    Open("0#3#255-0-MOVE-1-1");
    kvtest::ui::Pump();
    PropTree::CPropTree& tree = m_Tabs.GetConfigDlg().GetTree();
    tree.SetFocusedItem(nullptr);
    m_Tabs.GetConfigDlg().SetNameFieldActive(1);
    m_Tabs.Navigate(4, 1);
    ASSERT_NE(tree.GetFocusedItem(), nullptr);
    EXPECT_FALSE(m_Tabs.GetConfigDlg().IsNameFieldActive());
    m_Tabs.Navigate(4, 2);
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_TRUE(m_Tabs.GetConfigDlg().IsNameFieldActive());
}

// The increment key on the name field stores the shown configuration and steps to the next
// name, wrapping at the end.
TEST_F(ConfigTabs, IncrementKeyOnTheNameFieldStepsThroughTheConfigurationsWrapping)
{
    const char* machine = "0#3#255-0-STEP-1-1";
    Store(machine, "One", 20, false);
    Store(machine, "Two", 30, false);
    Open(machine);
    CtrimpageConfigDlg& dialog = m_Tabs.GetConfigDlg();
    const std::string first = dialog.GetConfigurationName().StdString();
    const std::string second = first == "One" ? "Two" : "One";
    dialog.GetTree().SetFocusedItem(nullptr);
    dialog.SetNameFieldActive(1);
    for (const std::string& expected : {second, first}) {
        m_Tabs.Navigate(2, 1);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
            return m_Tabs.GetCurrentConfiguration()->GetProcessName() == expected;
        })) << expected;
        EXPECT_EQ(dialog.GetConfigurationName(), expected.c_str());
    }
    EXPECT_EQ(Stored(machine), (std::vector<std::string>{"One", "Two"}));
}

}  // namespace

}  // namespace ConfigTabsTests
