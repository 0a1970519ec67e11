// The pre-balancer settings page loaded by the control's page host against the simulated Wren
// module over loopback TCP, with a real configuration database: the fifteen loading requests and
// one WM_DISPLAYLAYERLOADED; a silent module, and one silent to the speed query, disable the
// trees and start the chain again after the retry time; the undo copy of the set follows the
// module's set number and the undo key its changes; the soft-key walk past the last item selects
// the set line, whose increment switches the active set; the layout; the help shown once for
// quick focus changes; the operating modes the set limits offer; the balancer configuration tree
// by access level and its rebuilding when the level falls; a swapped set's plane captions and the
// mode and swap the set tree writes back; every receive slot given back.
#include "SimModule.h"
#include "SimWren.h"

#include "platform/core/Registry.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/planebal/PBAModuleSettingsDlg.h"
#include "vqdlm/m_zaz/planebal/PBASetDlg.h"
#include "vqdlm/m_zaz/planebal/PBASettingsDlg.h"
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"
#include "vqdlm/testing/SettingsPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace PlanebalPageTests {

using namespace Planebal;

namespace {

using simmodule::Bytes;
constexpr BYTE kModule = 9;
constexpr int kOperatorLevel = 0x01000000;
constexpr int kAdministratorLevel = 0x03000000;
constexpr int kServiceLevel = 0x05000000;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("planebal_tests");

// The set blocks (after the set number) of a set with `mode` and both planes.
Bytes SetBlocks(int mode, int scaling, const char* name, BYTE adaption, WORD limit)
{
    Wren::CSet set("test");
    set.SetSetNumber(1);
    Wren::CSetParams* params = set.GetSetParams();
    params->SetMode(mode);
    params->SetAnalogScaling(scaling);
    params->SetSetName(name);
    for (Wren::CPlane* plane : {set.GetFirstPlane(), set.GetSecondPlane()}) {
        plane->SetSensorAdaption(adaption);
        plane->SetUnbalanceLimit1(limit);
        plane->SetUnbalanceLimit2(limit);
        plane->SetRPMLimit1(limit);
    }
    BYTE buffer[128];
    UINT written = 0;
    EXPECT_EQ(set.Encode(buffer, sizeof buffer, &written), 1);
    return Bytes(buffer + 1, buffer + written);
}

// The keep-alives (command 4) are left out.
class PlanebalPage : public pagetest::CSettingsPageFixture<simmodule::CSimWren> {
protected:
    PlanebalPage()
        : CSettingsPageFixture(kModule, simmodule::kWrenTypeCode, "planebal.dll", pagetest::RequestShape{4, -1})
    {
    }

    CPBASettingsWindow& Page() { return *static_cast<CPBASettingsWindow*>(host->Page()); }
    CPBATabCtrl& Tabs() { return Page().GetTabs(); }
    size_t CountOf(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        size_t n = 0;
        for (const pagetest::ParentMessage& m : host->ParentMessages())
            n += m.message == message && m.wParam == wParam && m.lParam == lParam ? 1 : 0;
        return n;
    }
    bool TreesDisabled() { return AllTreesDisabled(Tabs()); }
    void LoadAndWait(int level)
    {
        ASSERT_NO_FATAL_FAILURE(Load(level));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    }
    // The operator's next-tab key until `tab` is shown.
    void OpenTab(int tab)
    {
        for (int step = 0; step < CPBATabCtrl::kTabs && Tabs().GetCurSel() != tab; ++step)
            host->Send(WM_MODULEACTION, 1, 0);
        ASSERT_EQ(Tabs().GetCurSel(), tab);
        pagetest::Pump();
    }
    static std::vector<std::string> Labels(PropTree::CPropTreeItem* parent)
    {
        std::vector<std::string> labels;
        for (PropTree::CPropTreeItem* item = parent != nullptr ? parent->GetChild() : nullptr; item != nullptr;
             item = item->GetSibling())
            labels.emplace_back(item->GetLabelText().GetString());
        return labels;
    }

    // The rows of a tab's tree, depth first: depth, expansion, caption and what the value area
    // shows (a drop-down's committed entry of its entries, a number as drawn, a text).
    std::vector<std::string> Rows(int tab)
    {
        std::vector<std::string> rows;
        AddRows(Tabs().GetDialog(tab).Tree().GetRootItem()->GetChild(), 0, rows);
        return rows;
    }
    static void AddRows(PropTree::CPropTreeItem* first, int depth, std::vector<std::string>& rows)
    {
        for (PropTree::CPropTreeItem* item = first; item != nullptr; item = item->GetSibling()) {
            std::string row = std::to_string(depth) + (item->IsExpanded() != FALSE ? "+ " : "  ") +
                              item->GetLabelText().GetString() + " = ";
            if (auto* combo = dynamic_cast<PropTree::CPropTreeItemCombo*>(item)) {
                CString entry;
                combo->GetLBText(combo->m_nSelection < 0 ? 0 : combo->m_nSelection, entry);
                row += std::string(entry.GetString()) + " of " + std::to_string(combo->GetCount());
            } else if (auto* byte = dynamic_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(item)) {
                row += byte->FormatValue(true).GetString();
            } else if (auto* word = dynamic_cast<PropTree::CPropTreeItemSpinEdit<unsigned short>*>(item)) {
                row += word->FormatValue(true).GetString();
            } else if (auto* text = dynamic_cast<PropTree::CPropTreeItemStatic*>(item)) {
                row += reinterpret_cast<const char*>(text->GetItemValue());
            }
            rows.push_back(row);
            AddRows(item->GetChild(), depth + 1, rows);
        }
    }

    simmodule::CSimWren*& wren = device;
};

const std::vector<Bytes> kChain = {{0x08},       {0x10, 0x7D}, {0x10, 0x7F}, {0x10, 0x7E}, {0x10, 0x02},
                                   {0x11, 0x01}, {0x11, 0x03}, {0x11, 0x00}, {0x11, 0x05}, {0x11, 0x07},
                                   {0x11, 0x04}, {0x11, 0x08}, {0x11, 0x09}, {0x1C},       {0x1D}};

}  // namespace

TEST_F(PlanebalPage, LoadingChainAsksFifteenRequestsThenReportsLoadedOnce)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kServiceLevel));
    EXPECT_EQ(Requests(), kChain);
    EXPECT_EQ(Tabs().GetPhase(), CPBATabCtrl::eOnline);
    EXPECT_FALSE(TreesDisabled());
    // The view shows the module's set; the tabs hold what the module sent, the two tabs not
    // shown yet from their first showing on.
    EXPECT_EQ(Page().GetView().GetCachedSet().GetSetNumber(), 1);
    EXPECT_EQ(std::string(Tabs().GetSetDlg().GetNumberText().GetString()), " 1");
    EXPECT_FALSE(Tabs().GetBalDlg().IsTreeCreated());
    EXPECT_FALSE(Tabs().GetModuleDlg().WasShown());
    ASSERT_NO_FATAL_FAILURE(OpenTab(1));
    EXPECT_TRUE(Tabs().GetBalDlg().IsTreeCreated());
    ASSERT_NO_FATAL_FAILURE(OpenTab(2));
    EXPECT_EQ(std::string(Tabs().GetModuleDlg().ValueOf("MODULE_TYPE").GetString()), "2");
    EXPECT_EQ(std::string(Tabs().GetModuleDlg().ValueOf("DIAG").GetString()), "ok");
    kvtest::ui::PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(Loaded(), 1u);
}

TEST_F(PlanebalPage, SilentModuleDisablesTheTreesAndTheChainStartsAgain)
{
    sim.SetSilent(true);
    ASSERT_NO_FATAL_FAILURE(Load(kOperatorLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Tabs().GetPhase() == CPBATabCtrl::eOffline; }));
    const auto offline = std::chrono::steady_clock::now();
    EXPECT_EQ(Count({0x08}), 4u);  // the query and its three repetitions
    EXPECT_TRUE(TreesDisabled());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Count({0x08}) == 5; }));
    EXPECT_GE(std::chrono::steady_clock::now() - offline, std::chrono::milliseconds(2400));
    EXPECT_EQ(Loaded(), 0u);
}

TEST_F(PlanebalPage, ModuleSilentToTheSpeedQueryGoesOfflineAndLoadsOnTheRetry)
{
    wren->SilentTo(0x1C, true);
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Count({0x1C}) == 4; }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Tabs().GetPhase() == CPBATabCtrl::eOffline; }));
    const auto offline = std::chrono::steady_clock::now();
    EXPECT_TRUE(TreesDisabled());
    EXPECT_EQ(Count({0x1D}), 0u);
    wren->SilentTo(0x1C, false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - offline, std::chrono::milliseconds(2400));
    EXPECT_EQ(Count({0x08}), 2u) << "the whole chain again";
    EXPECT_FALSE(TreesDisabled());
}

TEST_F(PlanebalPage, UndoCopyFollowsTheSetNumberAndTheUndoKeyTheChanges)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kServiceLevel));
    ASSERT_TRUE(Tabs().HasSetUndoCopy());
    EXPECT_EQ(Tabs().GetSetUndoCopy()->GetSetNumber(), 1);

    // A written set that differs switches the undo key on; undo writes the copy back and the
    // module's answer, equal to the copy, switches it off.
    Wren::CSet changed = Tabs().GetSetDlg().GetSet();
    changed.GetSetParams()->SetSetName("Renamed");
    ASSERT_EQ(Tabs().SetSet(changed), 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Tabs().IsChanged(0) == 1; }));
    EXPECT_EQ(CountOf(WM_ENABLEBUTTONSEX, 64, 64), 1u);
    const size_t offBefore = CountOf(WM_ENABLEBUTTONSEX, 64, 0);
    host->Send(WM_MODULEACTION, 101, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Tabs().IsChanged(0) == 0; }));
    EXPECT_EQ(CountOf(WM_ENABLEBUTTONSEX, 64, 0), offBefore + 1);
    EXPECT_EQ(std::string(wren->SetData(1).size() > 0 ? "stored" : ""), "stored");

    // The module works with set 2 now: the copy is dropped and set 2 becomes it, undo is off.
    ASSERT_TRUE(wren->SwitchActiveSetItself(2));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Tabs().GetSetUndoCopy()->GetSetNumber() == 2; }));
    EXPECT_EQ(Tabs().IsChanged(0), 0);
    EXPECT_TRUE(Tabs().GetSetDlg().IsSetLineSelected());
}

TEST_F(PlanebalPage, WalkingPastTheLastItemSelectsTheSetLineWhoseIncrementSwitchesTheSet)
{
    wren->NameRangeBySets(true);  // the sets 1 and 2
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kServiceLevel));
    CSetDlg& pane = Tabs().GetSetDlg();
    pane.Tree().EnsureVisible(pane.Tree().GetRootItem()->GetChild());
    pagetest::Pump();
    int steps = 0;
    // Down the tree until the walk leaves its last item.
    host->Send(WM_MODULEACTION, 4, 1);
    EXPECT_FALSE(pane.IsSetLineSelected());
    while (!pane.IsSetLineSelected() && steps < 60) {
        host->Send(WM_MODULEACTION, 4, 1);
        pagetest::Pump();
        ++steps;
    }
    ASSERT_TRUE(pane.IsSetLineSelected());
    EXPECT_EQ(pane.Tree().GetFocusedItem(), nullptr);
    EXPECT_GT(CountOf(WM_ENABLEBUTTONS, 111, 0), 0u);
    sim.ClearReceived();
    host->Send(WM_MODULEACTION, 2, 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const Bytes& t) {
            return t.size() == 5 && t[0] == 0x10 && t[2] == kModule && t[3] == 2 && t[4] == 2;
        }) == 1;
    }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return pane.GetNumberText() == " 2"; }));
    // A further step down focuses the first item again.
    host->Send(WM_MODULEACTION, 4, 1);
    EXPECT_FALSE(pane.IsSetLineSelected());
    EXPECT_NE(pane.Tree().GetFocusedItem(), nullptr);
}

TEST_F(PlanebalPage, TheThreePanesShareTheClientArea)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kOperatorLevel));
    const auto placed = [&](CWnd& child) {
        CRect r;
        child.GetWindowRect(&r);
        Page().ScreenToClient(&r);
        return r;
    };
    Page().MoveWindow(0, 0, 600, 440);
    EXPECT_EQ(placed(Tabs()), CRect(0, 0, 300, 440));
    EXPECT_EQ(placed(Page().GetView()), CRect(330, 0, 570, 220));
    EXPECT_EQ(placed(Page().GetBrowser()), CRect(300, 220, 600, 440));
    // The page's own colour between the tabs and the view; the view's panes without the selection.
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(310, 5), RGB(236, 233, 216));
    EXPECT_EQ(picture.Pixel(565, 215), Page().GetView().GetBackgroundColor());
    EXPECT_NE(Page().GetView().GetBackgroundColor(), RGB(244, 242, 232)) << "no selection on this page";
    platform::RenderWindowToPng(&Page(), Installation().Dir() / "planebal_600x440.png");

    Page().MoveWindow(0, 0, 300, 300);
    EXPECT_EQ(placed(Tabs()).Width(), 130);
    EXPECT_EQ(placed(Page().GetView()).Height(), 210);
    EXPECT_EQ(placed(Page().GetBrowser()), CRect(130, 210, 300, 300));
}

// The set-number field and its spin are children of the set line, placed in its client area
// (as the layout gives them) and drawn over it, the field in its own white.
TEST_F(PlanebalPage, TheSetNumberFieldAndSpinSitInTheSetLine)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kOperatorLevel));
    Page().MoveWindow(0, 0, 600, 440);
    CSetDlg& pane = Tabs().GetSetDlg();
    CWnd& line = pane.GetSetLine();
    CWnd* number = line.GetDlgItem(static_cast<int>(CSetDlg::kNumberID));
    ASSERT_NE(number, nullptr) << "the field is a child of the set line";
    EXPECT_EQ(pane.GetSpin().GetParent(), &line);
    EXPECT_EQ(pane.GetDlgItem(static_cast<int>(CSetDlg::kNumberID)), nullptr);

    CRect client;
    pane.GetClientRect(&client);
    const int edge = (client.Width() / 3) * 2;
    const auto inLine = [&](CWnd& child) {
        CRect r;
        child.GetWindowRect(&r);
        line.ScreenToClient(&r);
        return r;
    };
    EXPECT_EQ(inLine(*number), CRect(edge - 6, 2, client.Width() - 32, 22));
    EXPECT_EQ(inLine(pane.GetSpin()), CRect(client.Width() - 31, 2, client.Width() - 16, 22));

    // In the page's picture: the field and the spin inside the set line.
    CRect field;
    number->GetWindowRect(&field);
    Page().ScreenToClient(&field);
    CRect strip;
    line.GetWindowRect(&strip);
    Page().ScreenToClient(&strip);
    pagetest::Pump();
    const platform::ImageData picture = host->Picture();
    CRect spin;
    pane.GetSpin().GetWindowRect(&spin);
    Page().ScreenToClient(&spin);
    EXPECT_NE(picture.Pixel(spin.left + 2, spin.CenterPoint().y), picture.Pixel(field.left - 2, field.top + 10))
        << "the spin drawn over the set line";
    // The field's own white (its colour answer), right of its short text and around it.
    EXPECT_EQ(picture.Pixel(field.right - 3, field.top + 2), RGB(255, 255, 255));
    EXPECT_EQ(picture.Pixel(field.right - 3, field.bottom - 3), RGB(255, 255, 255));
    EXPECT_NE(picture.Pixel(field.left - 2, field.top + 10), RGB(255, 255, 255)) << "the set line around it";
    EXPECT_TRUE(strip.PtInRect(field.TopLeft()) && strip.PtInRect(CPoint(field.right - 1, field.bottom - 1)));
    const std::string folder = kvtest::BuildPath(KV_PLANEBAL_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(&line, folder + "/planebal-set-line.png"));
}

TEST_F(PlanebalPage, QuickFocusChangesShowOnlyTheLastHelpPage)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kOperatorLevel));
    kvtest::ui::PumpFor(std::chrono::milliseconds(400));
    const CString before = Page().GetBrowser().GetLocationURL();
    for (const char* topic : {"F_003", "F_004", "F_005"})
        Page().ShowHelp(topic);
    EXPECT_EQ(Page().GetBrowser().GetLocationURL(), before) << "nothing before the 350 ms";
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Page().GetBrowser().GetLocationURL() != before; }));
    const std::string url = Page().GetBrowser().GetLocationURL().GetString();
    EXPECT_NE(url.find("_Falcon.chm::/F_005.htm"), std::string::npos) << url;
    EXPECT_EQ(url.rfind("mk:@MSITStore:", 0), 0u) << url;
}

TEST_F(PlanebalPage, OperatingModesFollowTheModesOfTheSetLimits)
{
    struct Case {
        int minimum;
        int maximum;
        std::vector<std::string> entries;  // empty: a single-plane device, no mode item
    } cases[] = {
        {0, 4, {"NONE", "MODE_TWO_PLANE", "MODE_SINGLE_PLANE", "2x"}},
        {0, 2, {"NONE", "MODE_TWO_PLANE", "MODE_SINGLE_PLANE"}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        wren->StoreSet(125, SetBlocks(c.minimum, 0, "min", 0, 0));
        wren->StoreSet(127, SetBlocks(c.maximum, 7, "max", 31, 9999));
        wren->StoreSet(1, SetBlocks(c.maximum == 1 ? 1 : 0, 2, "Wheel", 3, 100));
        ASSERT_NO_FATAL_FAILURE(LoadAndWait(kOperatorLevel));
        CPBASetParamsTree* params = Tabs().GetSetDlg().ParamsTree();
        ASSERT_NE(params, nullptr);
        if (c.entries.empty()) {
            EXPECT_EQ(params->ModeItem(), nullptr);
            EXPECT_EQ(params->ConnectorItem(), nullptr);
            EXPECT_EQ(Tabs().IsSinglePlaneDevice(), 1);
            EXPECT_EQ(std::string(params->Root()->GetLabelText()), GetText("SETTINGS").GetString());
        } else {
            auto* mode = static_cast<PropTree::CPropTreeItemCombo*>(params->ModeItem());
            ASSERT_NE(mode, nullptr);
            CComboBox& list = *mode;
            ASSERT_EQ(list.GetCount(), static_cast<int>(c.entries.size()));
            for (int i = 0; i < list.GetCount(); ++i) {
                CString text;
                list.GetLBText(i, text);
                EXPECT_EQ(std::string(text.GetString()).rfind(GetText(c.entries[i].c_str()).GetString(), 0) == 0 ||
                              std::string(text.GetString()).rfind("2x", 0) == 0,
                          true)
                    << text.GetString();
            }
        }
        host.reset();
        Settle();
    }
}

TEST_F(PlanebalPage, BalancerConfigurationTreeByAccessLevelAndRebuiltWhenTheLevelFalls)
{
    // Data rates up to 0x0F, the module's plane-1 RPM rate 10.
    wren->StoreFamilyConfiguration(3, {0x07, 0, 0xFF, 0xFF, 0x0F, 9, 9, 9, 9, 9, 9, 9, 0xF0, 0xFF});
    wren->StoreFamilyConfiguration(0, {0x05, 0, 0x34, 0x12, 10, 2, 3, 4, 5, 6, 7, 8, 0x30, 9});
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kServiceLevel));
    ASSERT_NO_FATAL_FAILURE(OpenTab(2));
    ASSERT_NO_FATAL_FAILURE(OpenTab(1));
    CPBASettingsDlg& pane = Tabs().GetBalDlg();
    PropTree::CPropTreeItem* parameters = pane.Tree().GetRootItem()->GetChild();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(Labels(parameters).size(), 4u) << "two inputs, the lock and the reserved word";
    EXPECT_EQ(Labels(parameters).back(), "Reserviert");
    PropTree::CPropTreeItem* channels = parameters->GetSibling();
    ASSERT_NE(channels, nullptr);
    PropTree::CPropTreeItem* plane1 = channels->GetChild();
    ASSERT_NE(plane1, nullptr);
    auto* rate = static_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(plane1->GetChild());
    EXPECT_EQ(rate->m_Value, 10);
    EXPECT_NE(std::string(rate->FormatValue(true).GetString()).find("0x0A"), std::string::npos)
        << rate->FormatValue(true).GetString();
    EXPECT_TRUE(Tabs().GetModuleDlg().ConfigurationTree().IsBuilt());

    // The operator takes over: the tree is built anew without the service items, the lock as text.
    host->Send(WM_ACCESSLEVELCHANGED, kOperatorLevel);
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        PropTree::CPropTreeItem* first = pane.Tree().GetRootItem()->GetChild();
        return first != nullptr && first->GetSibling() == nullptr && Labels(first).size() == 3;
    }));
    PropTree::CPropTreeItem* lock = pane.Tree().GetRootItem()->GetChild()->GetChild()->GetSibling()->GetSibling();
    EXPECT_NE(dynamic_cast<PropTree::CPropTreeItemStatic*>(lock), nullptr) << "the operator sees the lock only";
    EXPECT_FALSE(Tabs().GetModuleDlg().ConfigurationTree().IsBuilt());
    EXPECT_FALSE(Tabs().GetModuleDlg().GetModuleConfiguration().has_value()) << "no configuration edit is taken";
}

TEST_F(PlanebalPage, TheAdministratorMayChangeTheLockTheOperatorSeesIt)
{
    struct Case {
        int level;
        bool combo;
    } cases[] = {{kOperatorLevel, false}, {kAdministratorLevel, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NO_FATAL_FAILURE(LoadAndWait(c.level));
        ASSERT_NO_FATAL_FAILURE(OpenTab(1));
        PropTree::CPropTreeItem* parameters = Tabs().GetBalDlg().Tree().GetRootItem()->GetChild();
        ASSERT_NE(parameters, nullptr);
        ASSERT_EQ(Labels(parameters).size(), 3u) << "two-plane device: two inputs and the lock";
        PropTree::CPropTreeItem* lock = parameters->GetChild()->GetSibling()->GetSibling();
        EXPECT_EQ(dynamic_cast<PropTree::CPropTreeItemCombo*>(lock) != nullptr, c.combo);
        EXPECT_EQ(parameters->GetSibling(), nullptr) << "no data channels below service";
        host.reset();
        Settle();
    }
}

TEST_F(PlanebalPage, SwappedSetsNameTheirPlanesAndTheTreeWritesModeAndSwapBack)
{
    ASSERT_TRUE(wren->SwitchActiveSetItself(2));  // two planes, swapped
    ASSERT_NO_FATAL_FAILURE(LoadAndWait(kServiceLevel));
    CSetDlg& pane = Tabs().GetSetDlg();
    ASSERT_NE(pane.PlaneTree(0), nullptr);
    ASSERT_NE(pane.PlaneTree(1), nullptr);
    const std::string plane = GetText("PLANE").GetString();
    const std::string first = pane.PlaneTree(0)->Root()->GetLabelText().GetString();
    const std::string second = pane.PlaneTree(1)->Root()->GetLabelText().GetString();
    EXPECT_NE(first.find(" 18 <--> " + plane + " 2"), std::string::npos) << first;
    EXPECT_NE(second.find(" 28 <--> " + plane + " 1"), std::string::npos) << second;
    EXPECT_TRUE(pane.PlaneTree(1)->IsInputShownOnly()) << "the second plane of a two-plane set";
    // The RPM limit's caption loses the trailing blank and digit of its text.
    std::string limit = GetText("RPM_LIMIT_1").GetString();
    while (!limit.empty() && (limit.back() == '1' || limit.back() == ' '))
        limit.pop_back();
    EXPECT_EQ(std::string(pane.PlaneTree(0)->RPMLimitItem()->GetLabelText().GetString()), limit);
    EXPECT_NE(limit.back(), '1');

    // Committing an unchanged value sends no set.
    sim.ClearReceived();
    pane.PlaneTree(0)->RPMLimitItem()->Commit();
    kvtest::ui::PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return t.size() > 5 && t[0] == 0x10 && t[3] == 1; }), 0u);

    // Operating mode "single plane" with the second connector is plane 2 alone, without swap.
    struct Case {
        int modeEntry;
        int connector;
        int mode;
        BOOL swap;
    } cases[] = {{2, 1, Wren::CSetParams::ePlane2, FALSE},
                 {2, 0, Wren::CSetParams::ePlane1, FALSE},
                 {1, 1, Wren::CSetParams::eTwoPlane, TRUE},
                 {3, 0, Wren::CSetParams::eBothIndependent, FALSE},
                 {0, 1, Wren::CSetParams::eNothing, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modeEntry * 10 + c.connector);
        static_cast<PropTree::CPropTreeItemCombo*>(pane.ParamsTree()->ModeItem())->SetCurSel(c.modeEntry);
        static_cast<PropTree::CPropTreeItemCombo*>(pane.ParamsTree()->ConnectorItem())->SetCurSel(c.connector);
        Wren::CSetParams params("test");
        ASSERT_EQ(pane.ParamsTree()->GetSetParams(params), 1);
        EXPECT_EQ(params.GetMode(), c.mode);
        EXPECT_EQ(params.GetSwap(), c.swap);
    }
}

// The balancer and module tabs are built when the operator first opens them: opened after the
// load (and after the level fell), they show the rows they show when open from the attach on.
TEST_F(PlanebalPage, TabsOpenedAfterTheLoadShowTheRowsOfTabsOpenWhileLoading)
{
    struct Case {
        int tab;
        int level;
        bool levelFalls;  // to the operator after the load
    } cases[] = {{1, kServiceLevel, false},
                 {2, kServiceLevel, false},
                 {1, kAdministratorLevel, false},
                 {1, kServiceLevel, true},
                 {2, kServiceLevel, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab * 100 + (c.level >> 24) * 10 + (c.levelFalls ? 1 : 0));
        // Open from the attach on: built as the answers come.
        ASSERT_NO_FATAL_FAILURE(Load(c.level));
        ASSERT_NO_FATAL_FAILURE(OpenTab(c.tab));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
        if (c.levelFalls)
            host->Send(WM_ACCESSLEVELCHANGED, kOperatorLevel);
        Settle();
        const std::vector<std::string> whileLoading = Rows(c.tab);
        EXPECT_FALSE(whileLoading.empty());
        host.reset();
        Settle();

        ASSERT_NO_FATAL_FAILURE(LoadAndWait(c.level));
        EXPECT_TRUE(Rows(c.tab).empty()) << "nothing built before the tab is opened";
        if (c.levelFalls)
            host->Send(WM_ACCESSLEVELCHANGED, kOperatorLevel);
        Settle();
        ASSERT_NO_FATAL_FAILURE(OpenTab(c.tab));
        EXPECT_EQ(Rows(c.tab), whileLoading);
        host.reset();
        Settle();
    }
}

}  // namespace PlanebalPageTests
