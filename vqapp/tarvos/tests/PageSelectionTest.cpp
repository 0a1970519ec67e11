// The page selection through IDispatch, as the container calls it: free screens and the pages of
// the module at a bus address, the soft-key menus they bring, the previous page that the module
// pages return to, the access level a security number sets, module selection on a free screen,
// the page query while connected and not, the modules' page requests and the deletion of the
// views a rubber band selected. Scripted modules record what the module list hands them; the
// "LA" module is found on the simulated bus, the views are the test page's.
#include "PageTestSupport.h"

#include "ControlTestAccess.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using kvtest::CScriptedModule;
using kvtest::PageTest;
using kvtest::PumpUntil;
using Access = CTarvosCtrlTestAccess;

using PageSelectionTest = PageTest;

// The levels differ in their top byte, and a security number of 1 to 3 picks one of them: 2 gives
// 0x02000000. The service level is not reached by a security number in these tests; a test sets it
// directly through the test access.
constexpr int kPagesOperator = 0x01000000;
constexpr int kPagesExpert = 0x02000000;
constexpr int kPagesAdministrator = 0x03000000;
constexpr int kPagesService = 0x04000000;

// A skipped selection returns 0 just like one that is carried out, so the result alone proves
// nothing. The pages recorded by the scripted module tell the two apart: a number is added only
// when the page change really ran.
TEST_F(PageSelectionTest, TheFirstPageIsCarriedOutTheSameFreeScreenAgainIsNotAndScreenZeroAlways)
{
    CScriptedModule* module = AddScripted(5, ModuleType_TEMP, "   T:05");
    // The page state already holds 1 before any call, so the first call asks for the number it
    // has. It must still run, or the modules would never hear of the first screen.
    EXPECT_EQ(Page(), 1);
    EXPECT_EQ(SelectPage(1), 0) << "the container's first page 1 is carried out";
    EXPECT_EQ(module->pages, std::vector<int>{1});
    EXPECT_EQ(SelectPage(5), 0);
    EXPECT_EQ(SelectPage(5), 0);
    EXPECT_TRUE(Logged("No new pageID (newPage = 5)."));
    EXPECT_EQ(module->pages, (std::vector<int>{1, 5})) << "the second 5 changed nothing";
    EXPECT_EQ(SelectPage(0), 0);
    EXPECT_EQ(SelectPage(0), 0);
    EXPECT_EQ(module->pages, (std::vector<int>{1, 5, 0, 0})) << "screen 0 runs again";
    EXPECT_EQ(Page(), 0);
    // The second run of screen 0 leaves screen 0 for itself, so the previous page is now 0 and no
    // longer the 5 that the first run left.
    EXPECT_EQ(Access::PreviousPage(*m_control), 0);
    for (const char* line : {"SelectPage(pageID=5, functID=0, instID=0, part=0, cycle=0, bNavigation=1, security=3, "
                             "pageParam=0) called",
                             "SelectPage() returns: 0 ["})
        EXPECT_TRUE(Logged(line)) << line;
}

// Going from one module page straight to another passes through screen 0, which gives the modules
// a chance to leave the first page before the second one begins. The test also follows the
// previous page through the whole path 3, 110, 120, 4, 7.
TEST_F(PageSelectionTest, FromTheSettingsPageToTheSpecialPageTheModulesPassScreenZero)
{
    CScriptedModule* zuv = AddScripted(5, ModuleType_ZUV, "   M:05");
    CScriptedModule* other = AddScripted(6, ModuleType_TEMP, "   T:06");
    ASSERT_EQ(SelectPage(3), 0);
    ASSERT_EQ(SelectPage(110, 5), 0);
    EXPECT_EQ(Menu(), kMenuPrebalancing);
    EXPECT_EQ(Access::PreviousPage(*m_control), 3);
    EXPECT_EQ(zuv->m_bSelected, 1);

    EXPECT_EQ(SelectPage(120, 5), 0);
    // The change from 110 to 120 hands out two numbers, 0 and then 120. The module at 6 was not
    // addressed and gets the same sequence, so page numbers go to the whole list and only the
    // selection is limited to the addressed module.
    EXPECT_EQ(zuv->pages, (std::vector<int>{3, 110, 0, 120}));
    EXPECT_EQ(other->pages, (std::vector<int>{3, 110, 0, 120}));
    EXPECT_EQ(Page(), 120);
    EXPECT_EQ(Access::PreviousPage(*m_control), 3) << "the module pages return to the page before them";
    EXPECT_EQ(Menu(), kMenuSpectrum);
    EXPECT_EQ(zuv->m_bSelected, 1);
    EXPECT_EQ(Access::CurrentOwner(*m_control, 0), zuv) << "the module fills its keys";
    EXPECT_EQ(Access::CurrentCode(*m_control, 0), CScriptedModule::kKeyCode);

    // Leaving the module pages keeps the previous page; a free screen left becomes it.
    ASSERT_EQ(SelectPage(4), 0);
    EXPECT_EQ(Access::PreviousPage(*m_control), 3);
    // Page 4 is a free screen, so the selection that page 110 made ends together with the module
    // pages.
    EXPECT_EQ(zuv->m_bSelected, 0);
    EXPECT_EQ(Menu(), kMenuMain);
    ASSERT_EQ(SelectPage(7), 0);
    EXPECT_EQ(Access::PreviousPage(*m_control), 4);
}

// Pages 100 and up need a module at the cycle address whose type has that page. A refusal returns
// 6 and must leave page, menu, soft keys and fired events exactly as they were, while success
// selects the module and lets it fill its keys.
TEST_F(PageSelectionTest, AModulePageNeedsAModuleOfAFittingTypeAtTheCycleAddress)
{
    struct Row {
        int moduleType;  // of the module at 5; 0: none there
        LONG page;
        LONG result;
        int menu;  // with result 0
    };
    const Row rows[] = {
        {0, 100, 6, 0},
        {ModuleType_TEMP, 100, 0, kMenuSettings},
        {ModuleType_HARRIER, 100, 0, kMenuSettings},
        {ModuleType_ZUV, 110, 0, kMenuPrebalancing},
        {ModuleType_DUZ, 110, 0, kMenuPrebalancing},
        {ModuleType_ZAZ, 110, 0, kMenuPrebalancing},
        {ModuleType_AE, 110, 0, kMenuEmissionSetup},
        {ModuleType_HARRIER, 110, 0, kMenuEmissionSetup},
        {ModuleType_VUVERI, 110, 0, kMenuSettings},
        {ModuleType_TEMP, 110, 6, 0},
        {ModuleType_DUZ, 120, 0, kMenuSpectrum},
        {ModuleType_AE, 120, 0, kMenuEnvelopeEditor},
        {ModuleType_VUVERI, 120, 0, kMenuSensorConfiguration},
        {ModuleType_PALOMIR, 120, 6, 0},
        {ModuleType_VUVERI, 200, 0, kMenuGagingPages},
        {ModuleType_VUVERI, 230, 0, kMenuGagingPages},
        {ModuleType_ZUV, 200, 6, 0},
        {ModuleType_VUVERI, 150, 6, 0},  // no page of that number
        {ModuleType_VUVERI, -5, 6, 0},   // a negative page counts as one of 100 and more
    };
    // The captions compared below are German, so the language is fixed first. The method returns 1
    // on success here, unlike the page methods, which return 0.
    ASSERT_EQ(SelectLanguage("Deutsch"), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.moduleType << ", page " << row.page);
        // Each row starts on free screen 2, so a refused page can be recognised by the page number
        // still being 2.
        ASSERT_EQ(SelectPage(2), 0);
        // A row with type 0 adds no module and leaves the pointer null. Such a row must expect
        // result 6, because the branch for success uses the pointer without a check.
        CScriptedModule* module = row.moduleType != 0 ? AddScripted(5, row.moduleType, "  XX:05") : nullptr;
        // Menu, key codes and event count are taken after the module was added and before the page
        // is asked for, so that a difference found later comes from the selection alone.
        const int menuBefore = Menu();
        int codesBefore[kSoftkeyCount];
        for (int key = 0; key < kSoftkeyCount; ++key)
            codesBefore[key] = Access::CurrentCode(*m_control, key);
        const size_t eventsBefore = m_sink->fired.size();

        EXPECT_EQ(SelectPage(row.page, 5), row.result);
        if (row.result == 6) {
            EXPECT_EQ(Page(), 2);
            EXPECT_EQ(Menu(), menuBefore);
            for (int key = 0; key < kSoftkeyCount; ++key)
                EXPECT_EQ(Access::CurrentCode(*m_control, key), codesBefore[key]) << key;
            EXPECT_EQ(m_sink->fired.size(), eventsBefore) << "no keys were fired";
        } else {
            EXPECT_EQ(Page(), row.page);
            EXPECT_EQ(Menu(), row.menu);
            EXPECT_EQ(module->m_bSelected, 1);
            EXPECT_EQ(module->pages.back(), row.page);
            EXPECT_EQ(Access::CurrentOwner(*m_control, 0), module);
            // Two types of row share kMenuSettings but differ in key 7: the HARRIER type's page
            // 100 offers the way back, while the others with this menu confirm with OK. The menu
            // number alone would not show this.
            if (row.moduleType == ModuleType_HARRIER && row.page == 100) {
                EXPECT_EQ(Access::CurrentCaption(*m_control, 7), "Zurück");
            } else if (row.menu == kMenuSettings) {
                EXPECT_EQ(Access::CurrentCaption(*m_control, 7), "OK");
            }
        }
        // The module page is left before its module is removed, so the module is no longer
        // selected when it goes. The next row then asks for screen 2 again, which is skipped as
        // the same free screen and still returns 0.
        ASSERT_EQ(SelectPage(2), 0);
        if (module != nullptr)
            Remove(module);
    }
}

// The types are run through both pages with the module at the same address, so only the type
// decides. One type may have the one page and not the other: ZAZ brings kMenuPrebalancing on 110
// and is refused on 120.
TEST_F(PageSelectionTest, EachModuleTypeBringsTheMenuOfItsSettingsAndSpecialPageOrRefusesThem)
{
    // Marks a page that the type does not have. The expected result is then 6 and the menu is not
    // compared.
    constexpr int kRefused = -1;
    struct Row {
        int type;
        int settingsMenu;  // with page 110
        int specialMenu;   // with page 120
    };
    const Row rows[] = {
        {ModuleType_ZUV, kMenuPrebalancing, kMenuSpectrum},
        {ModuleType_DUZ, kMenuPrebalancing, kMenuSpectrum},
        {ModuleType_AE, kMenuEmissionSetup, kMenuEnvelopeEditor},
        {ModuleType_VUVERI, kMenuSettings, kMenuSensorConfiguration},
        {ModuleType_TEMP, kRefused, kRefused},
        {ModuleType_DA, kRefused, kRefused},
        {ModuleType_HARRIER, kMenuEmissionSetup, kMenuEnvelopeEditor},
        {ModuleType_PALOMIR, kRefused, kRefused},
        {ModuleType_ZAZ, kMenuPrebalancing, kRefused},
        {ModuleType_Q5, kRefused, kRefused},
    };
    constexpr int kAddress = 5;
    for (const Row& row : rows) {
        SCOPED_TRACE(GetModuleTypeName(row.type).GetString());
        CScriptedModule* module = AddScripted(kAddress, row.type, "   X:05");
        for (const auto& [page, menu] : {std::pair{110, row.settingsMenu}, std::pair{120, row.specialMenu}}) {
            // Both pages are entered from free screen 3, so the menu of 120 does not depend on 110
            // having been shown just before.
            ASSERT_EQ(SelectPage(3), 0);
            EXPECT_EQ(SelectPage(page, kAddress), menu == kRefused ? 6 : 0) << "page " << page;
            if (menu != kRefused) {
                EXPECT_EQ(Menu(), menu) << "page " << page;
            }
        }
        ASSERT_EQ(SelectPage(3), 0);
        Remove(module);
    }
}

TEST_F(PageSelectionTest, TheLaModulesPagesAreOpenOnlyToTheService)
{
    StartBus({{5, 10}});  // an acoustic-emission module of device type code 10: "LA"
    Connect();
    // The control learns of the module from this telegram and creates its entry while messages are
    // handled, so the test has to pump until the entry exists before it can look at the label.
    ASSERT_TRUE(m_sim->SendTelegram({4, 5, kvtest::kBusPc, 0}));
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5) != nullptr; }));
    ASSERT_EQ(ModuleAt(5)->m_strLabel, "  LA:05");
    // Security number 1 puts the control on the operator level, the starting point for the
    // refusals below.
    ASSERT_EQ(SelectPage(2, 0, 1), 0);
    ASSERT_EQ(m_control->GetValidAccessLevel(), kPagesOperator);

    // The result is 2 and not 6: a module of a fitting type is there, but the level is too low.
    // The page stays at 2 both times.
    EXPECT_EQ(SelectPage(110, 5, 1), 2);
    EXPECT_EQ(Page(), 2);
    EXPECT_EQ(SelectPage(100, 5, 1), 2);
    EXPECT_EQ(Page(), 2);

    // From here on the calls are the same as before and only the level differs. The security
    // number 1 in the next call would mean the operator level, yet the service level has to
    // survive it.
    Access::SetAccessLevel(*m_control, kPagesService);
    EXPECT_EQ(SelectPage(110, 5, 1), 0);
    EXPECT_EQ(Page(), 110);
    EXPECT_EQ(Menu(), kMenuEmissionSetup);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kPagesService)
        << "a service level is not replaced by a security number";
}

// The rows build on each other, since the level stays in the control from one row to the next. The
// row with 7 expects the administrator level only because the row with 3 set it before, and the
// last row expects it still because its 1 is ignored.
TEST_F(PageSelectionTest, ASecurityNumberSetsTheLevelWithoutTellingTheContainer)
{
    struct Row {
        LONG security;
        int opcAccess;
        int level;
    };
    const Row rows[] = {
        {1, 0, kPagesOperator},      {2, 0, kPagesExpert},        {0, 0, 0},
        {3, 0, kPagesAdministrator}, {7, 0, kPagesAdministrator},  // no security number: the level stays
        {1, 1, kPagesAdministrator},                               // the NC decides the level
    };
    // Counting up gives a new free screen for each row, 11 for the first. With a fixed number the
    // calls after the first would be skipped as the same screen again.
    LONG page = 10;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.security);
        Access::SetOpcAccessActive(*m_control, row.opcAccess);
        ASSERT_EQ(SelectPage(++page, 0, row.security), 0);
        EXPECT_EQ(m_control->GetValidAccessLevel(), row.level);
    }
    // Checked once after the last row, so it covers the level changes of them all.
    EXPECT_EQ(m_sink->Count(eventNewAccessLevel), 0u);
}

TEST_F(PageSelectionTest, RefusedWithoutAWindowAndWhileThePageAsksNotToBeDisturbed)
{
    Access::SetDoNotDisturb(*m_control, 1);
    EXPECT_EQ(SelectPage(4), 2);
    EXPECT_TRUE(Logged("Currently not allowed!"));
    EXPECT_EQ(Page(), 1);

    // The helper of the fixture works on its own control, which has a window, so this control is
    // called directly. The arguments stand in the order used by PageTest::SelectPage: page 4
    // first, then navigation 1 and security 3 before the closing 0.
    kvtest::ControlHolder windowless;
    VARIANT result{};
    ASSERT_EQ(kvtest::InvokeMember(windowless.Dispatch(), 8,
                                   {kvtest::LongArgument(4), kvtest::LongArgument(0), kvtest::LongArgument(0),
                                    kvtest::LongArgument(0), kvtest::LongArgument(0), kvtest::ShortArgument(1),
                                    kvtest::LongArgument(3), kvtest::LongArgument(0)},
                                   &result),
              S_OK);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_TRUE(Logged("GetSafeHwnd() == NULL"));
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentPage(*windowless), 1);
}

// The result tells whether the call was accepted, not whether it did anything. On a module page
// the answer is 0 too, so selection, menu and event count have to show that nothing moved.
TEST_F(PageSelectionTest, SelectModuleActsOnFreeScreensOnly)
{
    // The two modules differ in their address and in the number of bare views, one by default and
    // none for the second. A module without views cannot be selected on a free screen.
    CScriptedModule* withViews = AddScripted(7, ModuleType_ZUV, "   M:07");
    CScriptedModule* withoutViews = AddScripted(8, ModuleType_ZUV, "   M:08", 0);
    ASSERT_EQ(SelectPage(3), 0);

    EXPECT_EQ(SelectModule(8), 1) << "no views: nothing to select";
    EXPECT_EQ(withoutViews->m_bSelected, 0);
    EXPECT_EQ(Menu(), kMenuMain);
    // Drops the events of the page change, so that the first added key found below belongs to the
    // selection of module 7.
    m_sink->fired.clear();
    EXPECT_EQ(SelectModule(7), 0);
    EXPECT_EQ(withViews->m_bSelected, 1);
    EXPECT_EQ(Menu(), kMenuModule);
    const std::vector<kvtest::FiredEvent> added = m_sink->Of(eventAddSoftkey);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front().texts, (std::vector<std::string>{"0", "   M:07", ""})) << "the module's key is shown";
    EXPECT_EQ(SelectModule(-1), 0);
    EXPECT_EQ(withViews->m_bSelected, 0);
    EXPECT_EQ(Menu(), kMenuMain);
    EXPECT_TRUE(Logged("SelectModule(address=7) called"));

    // On a module page neither a module nor the deselection changes anything.
    ASSERT_EQ(SelectPage(110, 7), 0);
    // Page 110 has already selected module 7 and filled the keys, so the count is taken after that
    // and must not grow by either call.
    const size_t events = m_sink->fired.size();
    EXPECT_EQ(SelectModule(7), 0);
    EXPECT_EQ(SelectModule(-1), 0);
    EXPECT_EQ(withViews->m_bSelected, 1);
    EXPECT_EQ(Menu(), kMenuPrebalancing);
    EXPECT_EQ(m_sink->fired.size(), events);
}

// The result and the flag answer different questions. Page 4 while 3 is shown gives result 0 with
// the flag 0: the number is acceptable, but it is not the page on screen.
TEST_F(PageSelectionTest, IsValidPageAnswersForThePageShownAndOnlyWhileConnected)
{
    StartBus({});
    Connect();
    ASSERT_EQ(SelectPage(3), 0);
    struct Row {
        LONG page;
        LONG connected;     // the result while connected
        LONG disconnected;  // and while not
        VARIANT_BOOL valid;
    };
    // Numbers above 100 give 2 while connected. As an unsigned value -1 becomes 0xFFFFFFFF, far
    // above 100, and so falls under the same rule. Without a connection the result is 1 whatever
    // the number, yet page 3 still counts as shown.
    const Row rows[] = {
        {3, 0, 1, 1}, {4, 0, 1, 0}, {100, 0, 1, 0}, {101, 2, 1, 0}, {-1, 2, 1, 0},  // compared unsigned
    };
    // The connected pass has to come first, because the second pass begins by ending the
    // connection and nothing restores it.
    for (const bool connected : {true, false}) {
        if (!connected) {
            ASSERT_EQ(EnableActiveX(0), 0);
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.page << (connected ? " connected" : " not connected"));
            // The helper presets the flag to 0x5555, so comparing it with 0 or 1 also proves that
            // the control wrote it when the result was not 0.
            VARIANT_BOOL valid = 0;
            EXPECT_EQ(IsValidPage(row.page, valid), connected ? row.connected : row.disconnected);
            EXPECT_EQ(valid, row.valid);
        }
    }
    EXPECT_TRUE(Logged("IsValidPage(pageID=101, functID=0, instID=0, validPage="));
    EXPECT_TRUE(Logged("IsValidPage() returns: 2 ["));
}

// Both ways end in the same page selection, as the logged SelectPage lines show. ShowDisplayLayer
// turns navigation off and passes its own security number, and its parameter arrives as the cycle
// address.
TEST_F(PageSelectionTest, ShowDisplayLayerAndTheModulesPageRequestsSelectPages)
{
    CScriptedModule* module = AddScripted(5, ModuleType_ZUV, "   M:05");
    EXPECT_EQ(ShowDisplayLayer(4, 0, 2), 0);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(m_control->GetValidAccessLevel(), kPagesExpert);
    EXPECT_EQ(Access::Navigation(*m_control), 0);
    EXPECT_TRUE(Logged("ShowDisplayLayer(displayLayer=4, parameter=0, securityLevel=2) called"));
    EXPECT_TRUE(Logged("SelectPage(pageID=4, functID=0, instID=0, part=0, cycle=0, bNavigation=0, security=2, "
                       "pageParam=0) called"));
    EXPECT_TRUE(Logged("ShowDisplayLayer() returns: 0 ["));

    // A module asks for its settings page: the control's own level goes with it.
    ::PostMessage(m_window, WM_SELECTMODULEPAGE, 110, 5);
    ASSERT_TRUE(PumpUntil([&] { return Page() == 110; }));
    EXPECT_EQ(module->m_bSelected, 1);
    EXPECT_EQ(Access::Navigation(*m_control), 1);
    EXPECT_TRUE(Logged("SelectPage(pageID=110, functID=0, instID=0, part=0, cycle=5, bNavigation=1, security=2, "
                       "pageParam=0) called"));
    EXPECT_EQ(ShowDisplayLayer(100, 9, 2), 6) << "no module at 9";
}

// Uses a real module class and records in the machine database, since what counts is that the
// deletion reaches both the views on screen and the stored screen. Later steps show when a
// selection ends: with its views, with a page change and with its module.
TEST_F(PageSelectionTest, DeleteSelectedElementsDeletesTheSelectedViewsAndStoresTheScreen)
{
    constexpr int kScreen = 6;
    constexpr int kTemp = 12;
    // Counts by reading until the database reports no further record. It relies on repeated calls
    // with the same keys moving on to the next record and on a result other than 0 at the end.
    const auto viewRecords = [&] {
        int count = 0;
        _DLLView_ record{};
        while (MDB_GetView(kScreen, kTemp, ModuleType_TEMP, &record) == 0)
            ++count;
        return count;
    };
    // Records left from an earlier run would be loaded with the three below and upset the counts.
    MDB_DeleteViews(kScreen, kTemp, ModuleType_TEMP);
    for (int i = 0; i < 3; ++i) {
        _DLLView_ record{};
        record.PageID = kScreen;
        record.ModuleID = kTemp;
        record.ModuleType = ModuleType_TEMP;
        std::strcpy(record.DLLName, kvtest::kTestPageDll);
        // The views start at 10, 70 and 130 and are 50 wide, which leaves gaps of 10. A band over
        // the first two ends at 120 and does not reach the third.
        record.PosX = 10 + 60 * i;
        record.PosY = 30;
        record.SizeX = 50;
        record.SizeY = 50;
        ASSERT_EQ(MDB_AddView(&record), 0);
    }
    auto* temp = new CModuleTemp(&*m_control, kTemp, "   T:12");
    m_control->GetModuleList()->AddModule(temp);
    // The views are made from the stored records when the screen is shown, so the records have to
    // be written before this call.
    ASSERT_EQ(SelectPage(kScreen), 0);
    ASSERT_EQ(temp->m_viewList.GetCount(), 3) << "the test page is not found in the installation's ctrl folder";

    EXPECT_EQ(DeleteSelectedElements(), 0) << "nothing selected";
    // The smallest rectangle around the first two views serves as the rubber band, so exactly two
    // of the three are selected.
    CRect band = temp->m_viewList.GetHead()->GetWindowRect();
    const CRect second = temp->m_viewList.GetAt(temp->m_viewList.FindIndex(1))->GetWindowRect();
    band.UnionRect(&band, &second);
    ASSERT_TRUE(Access::SelectViewsIn(*m_control, band));
    EXPECT_EQ(DeleteSelectedElements(), 2);
    EXPECT_EQ(temp->m_viewList.GetCount(), 1);
    EXPECT_EQ(viewRecords(), 1) << "the module stored the screen";
    EXPECT_EQ(DeleteSelectedElements(), 0) << "the selection went with its views";
    EXPECT_TRUE(Logged("DeleteSelectedElements() returns: 2 ["));

    // A page change drops the selection.
    const CRect last = temp->m_viewList.GetHead()->GetWindowRect();
    ASSERT_TRUE(Access::SelectViewsIn(*m_control, last));
    // Going away and coming back shows the same single view again, but it is no longer selected,
    // so the deletion finds nothing and the view stays.
    ASSERT_EQ(SelectPage(kScreen + 1), 0);
    ASSERT_EQ(SelectPage(kScreen), 0);
    EXPECT_EQ(DeleteSelectedElements(), 0);
    ASSERT_EQ(temp->m_viewList.GetCount(), 1);

    // A selected view whose module went is not touched (the sanitizer sees any use of it).
    ASSERT_TRUE(Access::SelectViewsIn(*m_control, temp->m_viewList.GetHead()->GetWindowRect()));
    Remove(temp);
    EXPECT_EQ(DeleteSelectedElements(), 0);
    MDB_DeleteViews(kScreen, kTemp, ModuleType_TEMP);
}

}  // namespace
