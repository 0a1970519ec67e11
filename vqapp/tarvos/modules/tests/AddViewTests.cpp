// Adding a view by double-clicking a module's tile: the wizard's page list (service level:
// the built-in list, only pages installed in ctrl; below it the store's list, its names found
// without regard to case), the refusals, nothing added and nothing reported when no page is
// chosen, the placement search, what the new page is told, the stored view records and the two
// warning boxes. The wizard is answered
// through the layer's dialog hook; the modules run against the simulated bus over loopback TCP.
#include "DeviceBusFixture.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/ListBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace add_view_tests {

using namespace tarvostest;

namespace {

class AddView : public DeviceBusFixture {
protected:
    void SetUp() override
    {
        StartBus({{kDa, 24}, {kAe, 8}});
        control.accessLevel = kService;
        // Installed pages: the wizard offers only names with a file in ctrl. "brokenview" has an
        // empty file there and no library of that name exists: offered, but it cannot be loaded.
        ctrl = std::filesystem::path(GetControlDirectory().GetString());
        std::filesystem::create_directories(ctrl);
        for (const char* page : {"acqview1", "label", "emitbasic1", "brokenview"})
            std::ofstream(ctrl / (std::string(page) + ".so")).put('\n');
    }
    void TearDown() override
    {
        for (const char* page : {"acqview1", "label", "emitbasic1", "brokenview"})
            std::filesystem::remove(ctrl / (std::string(page) + ".so"));
        DeviceBusFixture::TearDown();
        // The database is the test program's: the next test starts without these views.
        ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        MDB_Close(nullptr);
    }
    // Answers the wizard: records its offered lines and selection, selects line `pick` (unless
    // -1) as a click does, then `configure` works the pages (unless empty) or `answer` stands
    // for the buttons (IDOK: Next through the pages as they stand, then Finish). Other boxes
    // get their default button.
    platform::MessageBoxHandler Wizard(int answer, int pick = -1,
                                       std::function<void(CAddViewWizard*)> configure = nullptr)
    {
        return [this, answer, pick, configure](const platform::MessageBoxRequest& box) {
            auto* wizard = dynamic_cast<CAddViewWizard*>(CWnd::FromHandle(box.owner));
            CWnd* page = wizard != nullptr ? wizard->GetActivePage() : nullptr;
            CWnd* list = page != nullptr ? page->GetDlgItem(CAddViewWizard::kPageListId) : nullptr;
            if (list == nullptr)
                return 0;
            ++wizardRuns;
            offered = static_cast<int>(list->SendMessage(LB_GETCOUNT, 0, 0));
            preselected = static_cast<int>(list->SendMessage(LB_GETCURSEL, 0, 0));
            pageNames = wizard->GetPageNames();
            if (pick >= 0) {
                list->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(pick), 0);
                page->SendMessage(WM_COMMAND, MAKEWPARAM(CAddViewWizard::kPageListId, LBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
            }
            if (configure)
                configure(wizard);
            return answer;
        };
    }
    static void DoubleClick(CModule* module) { module->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0); }
    std::vector<_DLLView_> Stored(int page, int address, int type)
    {
        std::vector<_DLLView_> rows;
        _DLLView_ record{};
        while (MDB_GetView(page, address, static_cast<_ModuleType_>(type), &record) == 0)
            rows.push_back(record);
        return rows;
    }
    // The messages of WM_SETVIEWTEXT, WM_CONFIGWINDOW and WM_SETCOLOR in the page record, in order.
    std::vector<std::pair<UINT, LPARAM>> SettingsMessages() const
    {
        std::vector<std::pair<UINT, LPARAM>> seen;
        for (const TestPageEvent& event : sink) {
            if (event.kind != TestPageEvent::kMessage)
                continue;
            if (event.message == WM_CONFIGWINDOW)
                seen.emplace_back(event.message, event.lParam);
            else if (event.message == WM_SETVIEWTEXT || event.message == WM_SETCOLOR)
                seen.emplace_back(event.message, static_cast<LPARAM>(event.wParam));
        }
        return seen;
    }

    std::filesystem::path ctrl;
    int wizardRuns = 0;
    int offered = -1;
    int preselected = -1;
    std::vector<CString> pageNames;
};

TEST_F(AddView, NoWizardOnTheModulesOwnScreensTheScreens200AndAtObserverLevel)
{
    struct Case {
        int page;
        int level;
    };
    const Case cases[] = {{100, kService}, {110, kService}, {120, kService}, {200, kService}, {299, kService}, {3, 0}};
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07"));
    platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK));
    for (const Case& c : cases) {
        da->m_nPage = c.page;
        control.accessLevel = c.level;
        DoubleClick(da);
        EXPECT_EQ(boxes.Count(), 0u) << c.page << " " << c.level;
        EXPECT_TRUE(da->m_viewList.IsEmpty()) << c.page;
    }
}

TEST_F(AddView, TheChosenPageTakesTheFirstFreePlaceAndIsStored)
{
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07", 3));
    platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK));
    DoubleClick(da);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_EQ(offered, 2) << "acqview1 and label are installed, ncview1 is not";
    EXPECT_EQ(preselected, 0) << "acqview1, the type's default page";
    ASSERT_EQ(da->m_viewList.GetCount(), 1);
    ASSERT_TRUE(AttachPageSink("acqview1.so", &sink));
    const CModuleView* first = da->m_viewList.GetHead();
    EXPECT_EQ(first->m_strDLLName, "acqview1.dll");
    EXPECT_EQ(ClientRect(first), CRect(10, 30, 210, 180)) << "the first place of the first row";
    EXPECT_TRUE(first->m_pWnd->IsWindowVisible());
    EXPECT_NE(CModule::m_wndList.Find(first->m_pWnd), nullptr);
    // The data page's settings as the wizard left them: no name, configuration word 1, no colours.
    const std::vector<std::pair<UINT, LPARAM>> told = SettingsMessages();
    EXPECT_EQ(told,
              (std::vector<std::pair<UINT, LPARAM>>{{WM_SETVIEWTEXT, 0}, {WM_CONFIGWINDOW, 1}, {WM_SETCOLOR, 0}}));
    EXPECT_EQ(first->m_nParameter[0], 1);

    // A second page of the same size goes right beside it: x steps by 20 until nothing overlaps.
    DoubleClick(da);
    ASSERT_EQ(da->m_viewList.GetCount(), 2);
    EXPECT_EQ(ClientRect(da->m_viewList.GetTail()), CRect(210, 30, 410, 180));

    const std::vector<_DLLView_> rows = Stored(3, kDa, ModuleType_DA);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].DLLName, "acqview1.dll");
    EXPECT_EQ(CRect(rows[1].PosX, rows[1].PosY, rows[1].PosX + rows[1].SizeX, rows[1].PosY + rows[1].SizeY),
              CRect(210, 30, 410, 180));
    EXPECT_EQ(rows[0].Config1, 1);
    EXPECT_EQ(boxes.Count(), 2u) << "only the two wizard runs, no warning";
}

TEST_F(AddView, CancelAddsNothingAndAPageThatCannotBeMadeIsReported)
{
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07", 3));
    {
        platform::ScopedMessageBoxAnswer boxes(Wizard(IDCANCEL));
        DoubleClick(da);
        EXPECT_EQ(boxes.Count(), 1u);
        EXPECT_TRUE(da->m_viewList.IsEmpty());
    }
    // Below the service level the wizard offers the store's list; its second page cannot be loaded.
    CString previous;
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        previous = store.GetString("system_4700\\dll\\DA", "value", "");
        ASSERT_EQ(store.SetString("system_4700\\dll\\DA", "value", "ACQVIEW1; BROKENVIEW"), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    control.accessLevel = 0x03000000;
    {
        platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK, 1));
        DoubleClick(da);
        ASSERT_EQ(boxes.Count(), 2u);
        EXPECT_EQ(boxes.Boxes()[1].text, GetText("VIEW_NOT_FOUND").GetString());
        EXPECT_EQ(boxes.Boxes()[1].caption, "Korvel Cockpit");
        EXPECT_EQ(boxes.Boxes()[1].type & MB_ICONMASK, MB_ICONWARNING);
        EXPECT_TRUE(da->m_viewList.IsEmpty());
        EXPECT_TRUE(CModule::m_wndList.IsEmpty());
        EXPECT_TRUE(Stored(3, kDa, ModuleType_DA).empty());
    }
    CVQXMLConfig store;
    ASSERT_EQ(store.Open(), 1);
    store.SetString("system_4700\\dll\\DA", "value", previous);
    store.Save();
}

TEST_F(AddView, WithNothingChosenTheWizardCannotFinishAndNothingIsReported)
{
    // Below the service level the store lists the pages: none at all, or none that is the
    // type's default (so no line is preselected).
    struct Case {
        const char* name;
        const char* list;
        int offered;
    };
    const Case cases[] = {{"an empty list", "", 0}, {"no default page", "label", 1}};
    CString previous;
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        previous = store.GetString("system_4700\\dll\\DA", "value", "");
    }
    control.accessLevel = 0x03000000;
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07", 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CVQXMLConfig store;
            ASSERT_EQ(store.Open(), 1);
            ASSERT_EQ(store.SetString("system_4700\\dll\\DA", "value", c.list), 1);
            ASSERT_EQ(store.Save(), 1);
        }
        platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK));
        DoubleClick(da);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(preselected, -1);
        EXPECT_EQ(boxes.Count(), 1u) << "the wizard, no \"VIEW_NOT_FOUND\"";
        EXPECT_TRUE(da->m_viewList.IsEmpty());
        EXPECT_TRUE(Stored(3, kDa, ModuleType_DA).empty());
    }
    CVQXMLConfig store;
    ASSERT_EQ(store.Open(), 1);
    store.SetString("system_4700\\dll\\DA", "value", previous);
    store.Save();
}

TEST_F(AddView, AScreenTooLowForThePageHasNoPlace)
{
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07", 3));
    CRect client;
    control.GetClientRect(&client);
    // 150 pixels of page and 30 above it: a client area of 180 rows is one row too few.
    control.SetWindowPos(nullptr, 0, 0, client.Width(), 180, SWP_NOMOVE | SWP_NOZORDER);
    platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK));
    DoubleClick(da);
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, GetText("NO_SPACE_FOR_VIEW").GetString());
    EXPECT_TRUE(da->m_viewList.IsEmpty());
    EXPECT_TRUE(CModule::m_wndList.IsEmpty());
}

TEST_F(AddView, AnAcousticEmissionPageCountsItsWeights)
{
    CModuleAE* ae = Add(new CModuleAE(&control, kAe, "  AE:12", 3));
    const int before = CModule::m_nTotalWeight;
    // The data page goes on only with a channel ticked.
    platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK, -1, [](CAddViewWizard* wizard) {
        wizard->PressButton(PSBTN_NEXT);
        CWnd* page = wizard->GetActivePage();
        page->CheckDlgButton(222, BST_CHECKED);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(222, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(222)->GetSafeHwnd()));
    }));
    DoubleClick(ae);
    EXPECT_EQ(preselected, 0) << "emitbasic1";
    ASSERT_EQ(ae->m_viewList.GetCount(), 1);
    EXPECT_EQ(ae->m_viewList.GetHead()->m_strDLLName, "emitbasic1.dll");
    EXPECT_EQ(CModule::m_nTotalWeight, before + 45) << "15, 15 and 15 of emitbasic1";
}

TEST_F(AddView, TheStoresNamesFindTheInstalledPagesWithoutRegardToCase)
{
    // The store names the pages as the system's own file system took them ("ACQVIEW1");
    // the installed files are acqview1 and label, ncview1 is not installed.
    CString previous;
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        previous = store.GetString("system_4700\\dll\\DA", "value", "");
        ASSERT_EQ(store.SetString("system_4700\\dll\\DA", "value", "ACQVIEW1; Label; NCVIEW1"), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    control.accessLevel = 0x03000000;
    CModuleDA* da = Add(new CModuleDA(&control, kDa, "  DA:07", 3));
    platform::ScopedMessageBoxAnswer boxes(Wizard(IDOK));
    DoubleClick(da);
    EXPECT_EQ(pageNames, (std::vector<CString>{"acqview1", "label"})) << "spelt as the files are";
    EXPECT_EQ(preselected, 0) << "acqview1, the type's default page";
    ASSERT_EQ(da->m_viewList.GetCount(), 1);
    EXPECT_EQ(da->m_viewList.GetHead()->m_strDLLName, "acqview1.dll");

    CVQXMLConfig store;
    ASSERT_EQ(store.Open(), 1);
    store.SetString("system_4700\\dll\\DA", "value", previous);
    store.Save();
}

TEST_F(AddView, BelowTheServiceLevelTheStoreListsThePages)
{
    CString previous;
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        previous = store.GetString("system_4700\\dll\\DA", "value", "");
        ASSERT_EQ(store.SetString("system_4700\\dll\\DA", "value", " acqview1, label;ncview1 ;"), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    CStringList names;
    CAddViewWizard::ReadPageNames("DA", "  DA:07", 0x03000000, names);
    std::vector<std::string> read;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        read.emplace_back(names.GetNext(pos).GetString());
    EXPECT_EQ(read, (std::vector<std::string>{"acqview1", "label", "ncview1"}));
    names.RemoveAll();
    CAddViewWizard::ReadPageNames("DA", "  LA:07", 0x03000000, names);
    EXPECT_TRUE(names.IsEmpty()) << "a display name with LA is offered nothing below the service level";
    CAddViewWizard::ReadPageNames("TMP", "   T:08", kService, names);
    EXPECT_EQ(names.GetCount(), 5) << "the built-in list at the service level";
    EXPECT_EQ(CAddViewWizard::DefaultPage("TMP"), "");
    EXPECT_EQ(CAddViewWizard::DefaultPage("ZAZ"), "planebal1");

    CVQXMLConfig store;
    ASSERT_EQ(store.Open(), 1);
    store.SetString("system_4700\\dll\\DA", "value", previous);
    store.Save();
}

}  // namespace

}  // namespace add_view_tests
