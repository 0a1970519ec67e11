// The Harrier module page loaded by the control's page host against the simulated Harrier module
// over loopback TCP, with a real configuration database: the thirteen loading requests in order,
// then one WM_DISPLAYLAYERLOADED and enabled trees; a silent module (four state queries, disabled
// trees, a new chain after the retry time); the three panes' layout; the tab dialogs from their
// templates; the soft keys a tree selection enables; an envelope's deletion sent to the module;
// the quick-menu marks stored under the module's bus address; a set the module shows by itself
// choosing the set number again; every receive slot given back.
#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdlm/m_harrier/harrier/AESettingsDlg.h"
#include "vqdlm/m_harrier/harrier/HarrierModuleCtrl.h"
#include "vqdlm/m_harrier/harrier/ModuleSettingsDlg.h"
#include "vqdlm/m_harrier/harrier/SettingDialogs.h"
#include "vqdlm/testing/SettingsPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"
#include "vqlib/vqprt/harrier/Set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace HarrierModulePageTests {

using namespace HarrierPage;

namespace {

using simmodule::Bytes;
constexpr BYTE kModule = 12;
constexpr int kServiceLevel = 0x05000000;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harrier_tests");

// The diagnosis request (0x08) is read without its sub-code.
class HarrierModulePage : public pagetest::CSettingsPageFixture<simmodule::CSimHarrier> {
protected:
    HarrierModulePage()
        : CSettingsPageFixture(kModule, simmodule::kHarrierTypeCode, "harrier.dll", pagetest::RequestShape{-1, 0x08})
    {
    }

    void AfterClose() override
    {
        pagetest::PumpUntil([] { return GetWorkload() == 0.0; });
    }

    CHarrierModuleCtrl& Page() { return *static_cast<CHarrierModuleCtrl*>(host->Page()); }
    bool TreesDisabled() { return AllTreesDisabled(Page().GetTabs()); }

    simmodule::CSimHarrier*& harrier = device;
};

}  // namespace

TEST_F(HarrierModulePage, LoadingChainAsksThirteenRequestsThenReportsLoaded)
{
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    const std::vector<Bytes> chain = {{0x08},       {0x10, 0x7D}, {0x10, 0x7F}, {0x10, 0x7E}, {0x10, 0x02},
                                      {0x11, 0x01}, {0x11, 0x03}, {0x11, 0x00}, {0x11, 0x05}, {0x11, 0x07},
                                      {0x11, 0x04}, {0x11, 0x08}, {0x11, 0x09}};
    EXPECT_EQ(Requests(), chain);
    EXPECT_EQ(Page().GetTabs().GetPhase(), CHarrierTabCtrl::eOnline);
    EXPECT_FALSE(Page().GetTabs().GetDialog(0).Tree().IsDisabled());
    EXPECT_EQ(Page().IsService(), 1);
    pagetest::Pump();
    EXPECT_EQ(Loaded(), 1u);
}

TEST_F(HarrierModulePage, SilentModuleMakesThePageOfflineAndTheChainStartsAgain)
{
    sim.SetSilent(true);
    ASSERT_NO_FATAL_FAILURE(Load(0x03000000));
    EXPECT_EQ(Page().IsService(), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Page().GetTabs().GetPhase() == CHarrierTabCtrl::eOffline; }));
    const auto offline = std::chrono::steady_clock::now();
    EXPECT_EQ(Count({0x08}), 4u);  // the query and its three repetitions
    EXPECT_GE(offline - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(TreesDisabled());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Count({0x08}) == 5; }));
    EXPECT_GE(std::chrono::steady_clock::now() - offline, std::chrono::milliseconds(2400));
    EXPECT_EQ(Requests().back(), Bytes{0x08});
    EXPECT_EQ(Loaded(), 0u);
}

TEST_F(HarrierModulePage, PanesShareTheClientArea)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    struct Case {
        int width;
        int height;
    };
    for (const Case& c : {Case{560, 336}, Case{561, 337}}) {
        Page().MoveWindow(0, 0, c.width, c.height);
        const auto placed = [&](CWnd& child) {
            CRect r;
            child.GetWindowRect(&r);
            Page().ScreenToClient(&r);
            return r;
        };
        EXPECT_EQ(placed(Page().GetTabs()), CRect(0, 0, 280, c.height)) << c.width;
        EXPECT_EQ(placed(Page().GetGraph()), CRect(280, 0, 560, 168)) << c.width;
        EXPECT_EQ(placed(Page().GetHelp()), CRect(280, 168, 560, 336)) << c.width;
    }
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.width, 561);
}

TEST_F(HarrierModulePage, QuickMenuMarksAreStoredUnderTheBusAddress)
{
    for (BYTE range : {BYTE{125}, BYTE{126}, BYTE{127}}) {
        harrier->StoreSet(range, harrier->SetData(1));
        harrier->SetRangeSetNumber(range, 1);
    }
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CHarrierSetConfiguration& configuration = Page().GetTabs().GetSetDlg().Configuration();
    ASSERT_NE(configuration.GetAETree().GetItem(0), nullptr);
    configuration.GetAETree().GetItem(0)->Check(TRUE);  // AE_INPUT marked
    host->Send(WM_MODULEACTION, 5, 0);
    CDirectSQL sql;
    ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    int module = -1;
    int set = -1;
    ASSERT_TRUE(sql.ExecuteQueryStatement("SELECT ModuleID, [Set] FROM QuickMenu WHERE ModuleType='HARRIER'"));
    sql.GetCol(1, module);
    sql.GetCol(2, set);
    EXPECT_EQ(module, kModule);
    EXPECT_EQ(set, 1);
    // A data page's quick menu of the same module reads the marks the module page stored.
    const Harrier::CSet shown = Page().GetTabs().GetSetDlg().Configuration().GetSet(nullptr);
    CHarrierSetConfiguration dataPage(true, kModule);
    Harrier::CSet unmarked = shown;
    if (unmarked.GetAE() != nullptr)
        unmarked.GetAE()->SetQuickMenuFlags(0);
    dataPage.SetSet(unmarked, CHarrierSetConfiguration::eLoadQuickMenu);
    ASSERT_NE(shown.GetAE(), nullptr);
    EXPECT_NE(shown.GetAE()->GetQuickMenuFlags() & 0x0004, 0);
    EXPECT_EQ(dataPage.CurrentSet().GetAE()->GetQuickMenuFlags(), shown.GetAE()->GetQuickMenuFlags());
}

TEST_F(HarrierModulePage, SetNumberStepsWrapAndSwitchTheActiveSet)
{
    harrier->SetRangeSetNumber(125, 1);
    harrier->SetRangeSetNumber(127, 8);
    harrier->StoreSet(8, harrier->SetData(1));
    ASSERT_TRUE(harrier->SwitchActiveSetItself(8));
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CSetDlg& pane = Page().GetTabs().GetSetDlg();
    EXPECT_EQ(std::string(pane.GetNumberText()), " 8");
    struct Step {
        int y;              // where the up-down is pressed: its upper or lower half
        const char* shown;  // the box afterwards
        BYTE requested;     // the set asked for
    };
    for (const Step& step : {Step{2, " 1", 1}, Step{18, " 8", 8}}) {
        sim.ClearReceived();
        const HWND spin = pane.GetSpin().GetSafeHwnd();
        ::PostMessage(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, step.y));
        ::PostMessage(spin, WM_LBUTTONUP, 0, MAKELPARAM(7, step.y));
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            return sim.CountReceived([&](const Bytes& t) {
                return t.size() == 5 && t[0] == 0x10 && t[2] == kModule && t[3] == 2 && t[4] == step.requested;
            }) == 1;
        })) << step.shown;
        EXPECT_EQ(std::string(pane.GetNumberText()), step.shown);
        // The module's answer shows the new set.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return pane.Configuration().CurrentSet().GetSet() == step.requested; }));
    }
}

TEST(EnvelopeUsage, UsedShareOfTheEnvelopeMemory)
{
    struct Case {
        WORD free;
        WORD maximum;
        const char* text;
    };
    const Case cases[] = {
        {30, 120, "75% USED"}, {45, 120, "62% USED"}, {0, 120, "100% USED"},
        {120, 120, "0% USED"}, {0, 0, "100% USED"},   {5, 0, "-- USED"},  // no maximum: no share
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(EnvelopeUsageText(c.free, c.maximum, "USED")), c.text) << c.free << "/" << c.maximum;
}

TEST_F(HarrierModulePage, ServiceBranchGoesWhenTheLevelDrops)
{
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CAESettingsDlg& pane = Page().GetTabs().GetAEDlg();
    const auto topLevel = [&] {
        int n = 0;
        for (PropTree::CPropTreeItem* item = pane.Tree().GetRootItem()->GetChild(); item; item = item->GetSibling())
            ++n;
        return n;
    };
    ASSERT_TRUE(pane.IsTreeCreated());
    EXPECT_EQ(topLevel(), 2);
    const BYTE rate = pane.GetAEConfiguration().GetMaxAEDatarate();
    host->Send(WM_ACCESSLEVELCHANGED, 0x03000000);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return topLevel() == 1; }));
    // The rates are no longer read from the tree: the record keeps the module's values.
    EXPECT_EQ(pane.GetAEConfiguration().GetMaxAEDatarate(), rate);
    EXPECT_EQ(pane.IsService(), 0);
    // The module tab keeps its identification only; a configuration edit is no longer taken.
    CModuleSettingsDlg& module = Page().GetTabs().GetModuleDlg();
    EXPECT_TRUE(pagetest::PumpUntil([&] { return module.Tree().GetRootItem()->GetChild()->GetSibling() == nullptr; }));
    EXPECT_FALSE(module.GetChangedConfiguration().has_value());
}

TEST_F(HarrierModulePage, ModuleConfigurationEditIsSentAsTheModuleRecord)
{
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CModuleSettingsDlg& pane = Page().GetTabs().GetModuleDlg();
    PropTree::CPropTreeItem* root = pane.Tree().GetRootItem()->GetChild();
    ASSERT_NE(root, nullptr);
    std::vector<PropTree::CPropTreeItem*> items;
    for (PropTree::CPropTreeItem* item = root->GetChild(); item != nullptr; item = item->GetSibling())
        items.push_back(item);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(std::string(items[4]->GetLabelText()), "Slave");
    EXPECT_FALSE(pane.ValueOf("PRODUCTION_YEAR").IsEmpty());
    // 19200 baud (code 4), two stop bits, fan on at 45, no test flags, slave 3.
    static_cast<PropTree::CPropTreeItemCombo*>(items[0])->SetCurSel(CModuleSettingsDlg::EntryOfBaudRate(4));
    static_cast<PropTree::CPropTreeItemCombo*>(items[1])->SetCurSel(1);
    static_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(items[2])->SetItemValue(
        static_cast<unsigned char>(45));
    static_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(items[3])->SetItemValue(static_cast<unsigned char>(0));
    static_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(items[4])->SetItemValue(static_cast<unsigned char>(3));
    sim.ClearReceived();
    items[4]->Commit();
    const Bytes expected{0x11, 0, kModule, 0x04, 0x84, 0x2D, 0x00, 0x03, 0x00, 0x00};
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([&](const Bytes& t) {
            return t.size() == expected.size() && t[0] == expected[0] && t[2] == kModule &&
                   std::equal(t.begin() + 3, t.end(), expected.begin() + 3);
        }) == 1;
    }));
}

TEST(BaudRateEntries, CodesAndListEntries)
{
    const int codes[][2] = {{0, 0}, {10, 10}, {16, 11}, {23, 18}, {25, 20}};
    for (const auto& c : codes) {
        EXPECT_EQ(CModuleSettingsDlg::EntryOfBaudRate(c[0]), c[1]);
        EXPECT_EQ(CModuleSettingsDlg::BaudRateOfEntry(c[1]), c[0]);
    }
}

TEST_F(HarrierModulePage, ChosenAEItemShowsItsChannelsInTheGraph)
{
    // Minimum and maximum set values with channel records: the set tree shows the AE channel.
    for (BYTE range : {BYTE{125}, BYTE{126}, BYTE{127}}) {
        harrier->StoreSet(range, harrier->SetData(1));
        harrier->SetRangeSetNumber(range, 1);
    }
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CSetDlg& pane = Page().GetTabs().GetSetDlg();
    PropTree::CPropTree& tree = pane.Tree();
    // The focus moves over the rows as last drawn: the tree is drawn first.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        tree.InvalidateTree();
        host->Picture();
        return tree.GetVisibleList() != nullptr;
    }));
    // Walk the focus down to the first item of the AE branch.
    int type = -1;
    BYTE id = 0;
    for (PropTree::CPropTreeItem* item = tree.FocusFirst(); item != nullptr; item = tree.FocusNext()) {
        if (pane.Configuration().GetSignalSource(item, type, id) != 0 && type == 2)
            break;
    }
    ASSERT_EQ(type, 2);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Page().GetShownType() == 2; }));
    CAEGraph& graph = Page().GetGraph();
    ASSERT_EQ(graph.GetCurveCount(), 2);
    EXPECT_EQ(graph.GetCurveTitle(1), GetText("AE_CHANNEL"));
    // A crash block of the channel goes into curve 2; a voltage block is not shown.
    ASSERT_TRUE(harrier->SendDataBlock(0x1C, id, 2, 1, {7, 8, 9}));
    ASSERT_TRUE(harrier->SendDataBlock(0x1D, 0, 0, 1, {1}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return graph.GetSampleCount(2) == 3; }));
    EXPECT_EQ(graph.GetSampleCount(1), 0u);
}

TEST_F(HarrierModulePage, TabsAreDialogsFromTheirTemplates)
{
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CHarrierTabCtrl& tabs = Page().GetTabs();
    for (int tab = 0; tab < CHarrierTabCtrl::kTabs; ++tab) {
        PageFrame::CSettingsDialog& dialog = tabs.GetDialog(tab);
        EXPECT_EQ(dialog.GetTemplateId(), static_cast<UINT>(122 + tab));
        EXPECT_EQ(dialog.GetParent(), &tabs);
        EXPECT_EQ(::GetParent(dialog.Tree().GetSafeHwnd()), dialog.GetSafeHwnd());
        EXPECT_EQ(dialog.IsWindowVisible() != FALSE, tab == 0) << tab;
    }
    // The tabs' pictures: images 0 to 2 of bitmap 2000.
    ASSERT_NE(tabs.GetImageList(), nullptr);
    EXPECT_EQ(tabs.GetImageList()->GetImageCount(), 3);
    for (int tab = 0; tab < CHarrierTabCtrl::kTabs; ++tab) {
        TCITEM item{};
        item.mask = TCIF_IMAGE;
        ASSERT_TRUE(tabs.GetItem(tab, &item));
        EXPECT_EQ(item.iImage, tab);
    }
    // The set dialog's header comes from template 122: caption, number box and up-down.
    CSetDlg& set = tabs.GetSetDlg();
    EXPECT_EQ(set.GetSetLine().GetSafeHwnd(), ::GetDlgItem(set.GetSafeHwnd(), CSetDlg::kSetLineID));
    EXPECT_EQ(set.GetSpin().GetSafeHwnd(), ::GetDlgItem(set.GetSafeHwnd(), CSetDlg::kSpinID));
    EXPECT_NE(::GetDlgItem(set.GetSafeHwnd(), CSetDlg::kNumberID), nullptr);
    // Tree rows are 21 pixels high.
    PropTree::CPropTreeItem* first = set.Tree().GetRootItem()->GetChild();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetHeight(), 21);
    // Shown, the set number is selected: the caption in its highlighted colour.
    EXPECT_TRUE(set.IsSetLineSelected());
    CRect caption;
    set.GetSetLine().GetWindowRect(&caption);
    Page().ScreenToClient(&caption);
    EXPECT_EQ(host->Picture().Pixel(caption.left + 4, caption.top + 2), COLORREF{0x85CCFF});
    EXPECT_EQ(set.GetSetLine().m_bHighlightedShaded, 1);
}

TEST_F(HarrierModulePage, FewColoursHighlightTheSetNumberFlatOrange)
{
    platform::SetScreenBitsPerPixel(8);
    host = std::make_unique<pagetest::CPageTestHost>("harrier.dll", kModule, kServiceLevel);
    platform::SetScreenBitsPerPixel(0);
    ASSERT_TRUE(host->Created());
    CSetDlg& set = Page().GetTabs().GetSetDlg();
    EXPECT_EQ(set.GetSetLine().m_HighlightedColor, COLORREF{0x0080FF});
    EXPECT_EQ(set.GetSetLine().m_bHighlightedShaded, 0);
    CRect caption;
    set.GetSetLine().GetWindowRect(&caption);
    Page().ScreenToClient(&caption);
    EXPECT_EQ(host->Picture().Pixel(caption.left + 4, caption.bottom - 3), COLORREF{0x0080FF});
}

TEST_F(HarrierModulePage, TreeSelectionTellsTheHostWhichSoftKeysApply)
{
    for (BYTE range : {BYTE{125}, BYTE{126}, BYTE{127}}) {
        harrier->StoreSet(range, harrier->SetData(1));
        harrier->SetRangeSetNumber(range, 1);
    }
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CHarrierTabCtrl& tabs = Page().GetTabs();
    CSetDlg& set = tabs.GetSetDlg();
    CAESettingsDlg& ae = tabs.GetAEDlg();
    CHarrierSetConfiguration& configuration = set.Configuration();
    PropTree::CPropTreeItem* aeRoot = ae.Tree().GetRootItem()->GetChild();
    ASSERT_NE(aeRoot, nullptr);
    struct Case {
        const char* name;
        int tab;
        PropTree::CPropTreeItem* item;
        WPARAM keys;
        LPARAM fifthKey;
    };
    const Case cases[] = {
        {"set: a channel heading", 0, configuration.GetAETree().GetHeading(), 127, 1},
        {"set: a parameter with its quick-menu box", 0, configuration.GetAETree().GetItem(0), 127, 0},
        {"set: the set name", 0, configuration.GetSetParamsTree().GetHeading()->GetChild(), 111, 0},
        {"AE settings: a branch", 1, aeRoot, 127, 1},
        {"AE settings: a value", 1, aeRoot->GetChild(), 111, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.item, nullptr);
        tabs.SetCurSel(c.tab);
        tabs.ShowCurrentTab();
        PropTree::CPropTree& tree = tabs.GetDialog(c.tab).Tree();
        // The focus moves over the rows as last drawn: the tree is drawn first. Then the focus
        // walks to the item, one row away and back, the last move being the one looked at.
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            tree.InvalidateTree();
            host->Picture();
            return tree.GetVisibleList() != nullptr;
        }));
        PropTree::CPropTreeItem* item = tree.FocusFirst();
        while (item != nullptr && item != c.item)
            item = tree.FocusNext();
        ASSERT_EQ(item, c.item);
        const bool below = tree.FocusNext() != nullptr;
        if (!below)
            tree.FocusPrev();
        host->ViewWindow().received.clear();
        ASSERT_EQ(below ? tree.FocusPrev() : tree.FocusNext(), c.item);
        std::vector<std::pair<WPARAM, LPARAM>> keys;
        for (const pagetest::ParentMessage& m : host->ParentMessages()) {
            if (m.message == WM_ENABLEBUTTONS)
                keys.emplace_back(m.wParam, m.lParam);
        }
        EXPECT_EQ(keys, (std::vector<std::pair<WPARAM, LPARAM>>{{c.keys, c.fifthKey}}));
        if (c.tab == 0) {
            EXPECT_FALSE(set.IsSetLineSelected());
        }
    }
    // Leaving the set tree at its top selects the set number again.
    tabs.SetCurSel(0);
    tabs.ShowCurrentTab();
    set.Tree().FocusFirst();
    tabs.Navigate(4, 1);
    EXPECT_TRUE(set.IsSetLineSelected());
    EXPECT_EQ(set.Tree().GetFocusedItem(), nullptr);
}

// A set the module shows by itself while the page is online chooses the set number again when
// the module switched sets (another number) or when the set has Profibus channels that the
// module's limits do not describe (which also makes the page offline): the edit ends, the set
// number is highlighted with its help, the graph is emptied and the host gets the set number's
// soft keys.
struct ShownSet {
    const char* name;
    BYTE set;       // the set the module shows: 1 is the one loaded
    bool profibus;  // that set now carries one Profibus channel more than the limits
    int phaseAfter;
};

void PrintTo(const ShownSet& shown, std::ostream* out)
{
    *out << shown.name;
}

class SetShownByTheModule : public HarrierModulePage, public ::testing::WithParamInterface<ShownSet> {
protected:
    // Set 1 with one more Profibus channel, as the module's bytes.
    Bytes WithExtraProfibusChannel()
    {
        Bytes record{1};
        const Bytes data = harrier->SetData(1);
        record.insert(record.end(), data.begin(), data.end());
        Harrier::CSet set;
        UINT used = 0;
        if (set.Decode(record.data(), static_cast<UINT>(record.size()), &used) == 0)
            return {};
        Harrier::CProfibus channel;
        channel.SetID(3);
        channel.SetOffsetRange(Harrier::eProfibusUpTo25);
        channel.SetSignalSource(8);
        channel.SetSignalSourceType(Harrier::eRealPower);
        channel.SetFilterType(Harrier::eLowPassFilter);
        set.GetProfibusArray().Add(channel);
        BYTE buffer[1024];
        if (set.Encode(buffer, sizeof buffer, &used) == 0)
            return {};
        return Bytes(buffer + 1, buffer + used);
    }
};

TEST_P(SetShownByTheModule, ChoosesTheSetNumber)
{
    const ShownSet& c = GetParam();
    for (BYTE range : {BYTE{125}, BYTE{126}, BYTE{127}}) {
        harrier->StoreSet(range, harrier->SetData(1));
        harrier->SetRangeSetNumber(range, range == 127 ? 2 : 1);
    }
    harrier->StoreSet(2, harrier->SetData(1));
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    CHarrierTabCtrl& tabs = Page().GetTabs();
    CSetDlg& pane = tabs.GetSetDlg();
    PropTree::CPropTree& tree = pane.Tree();
    ASSERT_EQ(pane.Configuration().CurrentSet().GetSet(), 1);

    // An AE item is chosen: the graph shows its channel, the help its topic.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        tree.InvalidateTree();
        host->Picture();
        return tree.GetVisibleList() != nullptr;
    }));
    int type = -1;
    BYTE id = 0;
    for (PropTree::CPropTreeItem* item = tree.FocusFirst(); item != nullptr; item = tree.FocusNext()) {
        if (pane.Configuration().GetSignalSource(item, type, id) != 0 && type == 2)
            break;
    }
    ASSERT_EQ(type, 2);
    ASSERT_TRUE(pagetest::PumpUntil(
        [&] { return Page().GetShownType() == 2 && Page().GetHelp().GetLocationURL().Find("D_001") < 0; }));
    ASSERT_FALSE(pane.IsSetLineSelected());
    ASSERT_NE(tree.GetFocusedItem(), nullptr);

    if (c.profibus) {
        const Bytes extended = WithExtraProfibusChannel();
        ASSERT_FALSE(extended.empty());
        harrier->StoreSet(c.set, extended);
    }
    host->ViewWindow().received.clear();
    ASSERT_TRUE(harrier->SwitchActiveSetItself(c.set));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return pane.IsSetLineSelected(); }));
    EXPECT_EQ(pane.Configuration().CurrentSet().GetSet(), c.set);
    EXPECT_EQ(tree.GetFocusedItem(), nullptr);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Page().GetShownType() == 0; }));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Page().GetHelp().GetLocationURL().Find("D_001") >= 0; }));
    std::vector<std::pair<WPARAM, LPARAM>> keys;
    for (const pagetest::ParentMessage& m : host->ParentMessages()) {
        if (m.message == WM_ENABLEBUTTONS)
            keys.emplace_back(m.wParam, m.lParam);
    }
    // The set number's keys come last (rebuilt trees may move their focus before).
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), (std::pair<WPARAM, LPARAM>{111, 0}));
    EXPECT_EQ(tabs.GetPhase(), c.phaseAfter);
}

INSTANTIATE_TEST_SUITE_P(Sets, SetShownByTheModule,
                         ::testing::Values(ShownSet{"Switched", 2, false, CHarrierTabCtrl::eOnline},
                                           ShownSet{"ProfibusBeyondTheLimits", 1, true, CHarrierTabCtrl::eOffline}),
                         [](const ::testing::TestParamInfo<ShownSet>& info) { return std::string(info.param.name); });

TEST_F(HarrierModulePage, EnvelopeDeletedInTheSetTreeIsDeletedInTheModule)
{
    ASSERT_NO_FATAL_FAILURE(Load(kServiceLevel));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Loaded() == 1; }));
    const auto deletions = [&](BYTE set) {
        return sim.CountReceived([&](const Bytes& t) { return t.size() >= 4 && t[0] == 0x19 && t[3] == set; });
    };
    // Out of range: nothing goes out.
    ::PostMessage(Page().GetTabs().GetSafeHwnd(), WM_DELETEENVELOPEDATA, 256, 0);
    // The set configuration reports the envelope about to go; the tab control deletes it.
    Page().GetTabs().GetSetDlg().Configuration().OnDeleteEnvelope(3, 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return deletions(3) == 1; }));
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return !t.empty() && t[0] == 0x19; }), 1u);
}

}  // namespace HarrierModulePageTests
