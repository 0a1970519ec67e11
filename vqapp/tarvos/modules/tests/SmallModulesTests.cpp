// The data storage unit, temperature and Q5 modules: created by their factory rows (the Q5 module
// by the control), against the simulated bus over loopback TCP: their first requests, state
// telegrams and key locking, the watchdog, the keys and the messages they hand to their pages,
// and the views of free screens and of the temperature module's settings screen.
#include "DeviceBusFixture.h"

#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqlib/vqbas/Q5Menu.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <type_traits>

namespace small_modules_tests {

using namespace tarvostest;

namespace {

constexpr BYTE kTemp = 8;

class SmallModules : public DeviceBusFixture {
protected:
    // The class is chosen by the template argument; the code is unnamed and unused, and only
    // repeats at the call what the bus was started with. A type other than CModuleDA gets the "T"
    // label, so address 8 gives "   T:08".
    template <class T>
    T* Make(int /*code*/, BYTE address, int page = -1)
    {
        CString label;
        label.Format(std::is_same_v<T, CModuleDA> ? "  DA:%02d" : "   T:%02d", address);
        return Add(new T(&control, address, label, page));
    }
    // Messages of `message` that page windows of `dll` got, with their wParam.
    std::vector<WPARAM> Got(UINT message, const CModule& module, const char* dll)
    {
        // The page windows are collected first, from the views the module has at this moment, and
        // the recorded events are then filtered by them in their order of arrival. Events of a
        // view that has since been removed are not found, so call this before the views are
        // deleted.
        std::vector<WPARAM> seen;
        std::set<const void*> windows;
        for (POSITION pos = module.m_viewList.GetHeadPosition(); pos != nullptr;) {
            const CModuleView* view = module.m_viewList.GetNext(pos);
            if (view->m_strDLLName.CompareNoCase(dll) == 0)
                windows.insert(view->m_pWnd);
        }
        for (const TestPageEvent& event : sink) {
            if (event.kind == TestPageEvent::kMessage && event.message == message && windows.count(event.window))
                seen.push_back(event.wParam);
        }
        return seen;
    }
    static bool KeyDisabled(const CDeviceModule& module, int menu, int key)
    {
        // The disabled mark is a bit inside the menu code, next to the key's event number, so a
        // code must be masked before either part is compared.
        return (module.m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)] & kDisabled) != 0;
    }
};

// --- Data storage unit -------------------------------------------------------------------------

TEST_F(SmallModules, TheDataStorageUnitAsksNothingAndReadsOnlyFullStateTelegrams)
{
    StartBus({{kDa, 24}});
    CModuleDA* da = Make<CModuleDA>(24, kDa);
    EXPECT_EQ(da->m_strLabel, "  DA:07");
    EXPECT_EQ(da->m_nDeviceType, 8);
    EXPECT_EQ(da->m_nModuleType, ModuleType_DA);
    ASSERT_TRUE(PumpUntil([&] { return da->m_bAlive == 1; }));
    // A state telegram one byte short of the status bytes, then a full one.
    FromDevice(Bytes{8, kDa, kPc, 3, 0, 0x44, 0x55});
    // Telegram bytes are the command, the sender, the receiver and then the data. This one reports
    // state 2 where the short one reported 3, so the wait below can be met only by the full
    // telegram.
    FromDevice(Bytes{8, kDa, kPc, 2, 0, 0x11, 0x22, 0x33});
    ASSERT_TRUE(PumpUntil([&] { return da->m_nModuleState == 2; }));
    // The state byte is the lowest byte and the three status bytes follow upwards: 2, 0x11, 0x22,
    // 0x33 make 0x33221102. The 0 after the state byte is not part of the word.
    EXPECT_EQ(da->m_nStateWord, 0x33221102);
    EXPECT_EQ(ToAddress(kDa), 0u) << "the unit is asked nothing";
    EXPECT_TRUE(control.moduleChanged.empty());
}

TEST_F(SmallModules, TheDataStorageKeysReachTheFirstViewOfEachPageOnly)
{
    StartBus({{kDa, 24}});
    // The records must exist before the module is made, because it is created directly on screen
    // 41 and builds its views from them. Two views share acqview1.dll, so a key sent to every view
    // would count three messages and not two. The value 0x500 is 0x100 plus 0x400, the two bits
    // behind the colour count checked below.
    AddViewRecord(41, kDa, ModuleType_DA, "acqview1.dll", CRect(10, 30, 210, 130), 0x500);
    AddViewRecord(41, kDa, ModuleType_DA, "acqview1.dll", CRect(10, 200, 210, 300), 0);
    AddViewRecord(41, kDa, ModuleType_DA, "acqview2.dll", CRect(300, 30, 500, 130), 0);
    CModuleDA* da = Make<CModuleDA>(24, kDa, 41);
    ASSERT_EQ(da->m_viewList.GetCount(), 3);
    // The view records name the pages with ".dll", while the sink is attached under the ".so"
    // names of the same pages.
    ASSERT_TRUE(AttachPageSink("acqview1.so", &sink));
    ASSERT_TRUE(AttachPageSink("acqview2.so", &sink));
    const int colorIndex = IndexOf(sink, TestPageEvent::kMessage, WM_SETCOLOR);
    ASSERT_GE(colorIndex, 0);
    EXPECT_EQ(sink[static_cast<size_t>(colorIndex)].wParam, 2u) << "bits 8 and 10 name two colours";

    struct Key {
        int event;
        UINT message;
        WPARAM action;
    };
    const Key keys[] = {{0x1139, WM_MODULEACTION, 96},
                        {0x113A, WM_MODULEACTION, 97},
                        {0x113B, WM_MODULEACTION, 64},
                        {0x113C, WM_MODULESETTINGS, 0}};
    CModuleView* first = da->m_viewList.GetHead();
    for (const Key& key : keys) {
        SCOPED_TRACE(key.event);
        // Each key starts from an empty record, otherwise the messages of the key before would be
        // counted again; three of the four keys share one message number.
        sink.clear();
        da->ProcessEvent(0, key.event, 1);
        da->ProcessEvent(0, key.event, 0);  // the final notification
        Pump();
        size_t toFirst = 0;
        size_t total = 0;
        for (const TestPageEvent& event : sink) {
            if (event.kind != TestPageEvent::kMessage || event.message != key.message)
                continue;
            ++total;
            toFirst += event.window == first->m_pWnd ? 1 : 0;
            EXPECT_EQ(event.wParam, key.action);
        }
        // Press and release are both processed before this count, so a total of 2 also shows that
        // the release sends no second message.
        EXPECT_EQ(total, 2u) << "the first acqview1 view and the acqview2 view";
        EXPECT_EQ(toFirst, 1u);
    }
}

TEST_F(SmallModules, TheDataStorageMenuKeySwallowsItsReleaseAndEveryKeyIsAnObserversKey)
{
    StartBus({{kDa, 24}});
    CModuleDA* da = Make<CModuleDA>(24, kDa);
    for (const auto& menu : da->m_nMenuCode) {
        // The top byte of a menu code holds what limits a key; the temperature module's 0x01001025
        // has a 1 there. Zero in all of them leaves each key open to an observer.
        for (int key = 0; key < 6; ++key)
            EXPECT_EQ(menu[static_cast<size_t>(key)] & 0xFF000000, 0);
    }
    // With 1 as the first argument the number is the menu to show, not a key event: 1 opens the
    // second menu here, and 0 returns to the first one below.
    da->ProcessEvent(1, 1, 1);  // SPECIAL_FUNCTIONS pressed on the keyboard
    EXPECT_EQ(da->m_nMenu, 1);
    da->ProcessEvent(1, 1, 0);
    EXPECT_EQ(da->m_bKeyUpHandled, 1) << "the release is swallowed and the mark stays";
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    // GetMenu fills three parallel arrays, one entry per softkey. Code 0 under the back caption is
    // the number of the menu it leads to.
    da->GetMenu(codes, captions, owners);
    EXPECT_EQ(codes[5], 0);
    EXPECT_EQ(captions[5], GetText("MENU_BACK"));
    for (int key = 0; key < 5; ++key)
        EXPECT_EQ(codes[key], 0x1000);
    da->ProcessEvent(1, 0, 1);
    EXPECT_EQ(da->m_nMenu, 0);
}

TEST_F(SmallModules, AStoredViewThatOverlapsIsDroppedOnlyWhenComingFromAnotherFreeScreen)
{
    StartBus({{kDa, 24}});
    struct Case {
        int from;
        int to;
        int views;
    };
    const Case cases[] = {{5, 42, 1}, {100, 42, 2}, {5, 0, 2}};
    CModuleDA* da = Make<CModuleDA>(24, kDa);
    // The two rectangles share the area from (50, 50) to (210, 130), so they overlap on both
    // screens. Only the way from screen 5 to 42 drops one; coming from 100, or going to 0, keeps
    // both.
    for (int page : {42, 0}) {
        AddViewRecord(page, kDa, ModuleType_DA, "acqview1.dll", CRect(10, 30, 210, 130), 0);
        AddViewRecord(page, kDa, ModuleType_DA, "acqview2.dll", CRect(50, 50, 250, 150), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The module remembers its screen from one case to the next, so each case first goes to
        // its own starting screen.
        da->SelectPage(c.from, 0);
        da->SelectPage(c.to, 0);
        EXPECT_EQ(da->m_viewList.GetCount(), c.views);
    }
    MDB_DeleteViews(0, kDa, ModuleType_DA);
}

// --- Temperature module ------------------------------------------------------------------------

TEST_F(SmallModules, TheTemperatureModuleLocksItsKeysByTheErrorFlagAndFollowsTheMeasurement)
{
    StartBus({{kTemp, 16}});
    // This has to come before the module is made, because its creation already sends a state query
    // and an answer to it would mix with the telegrams below.
    sim->SetSilent(true);  // the state telegrams of the test are the only ones
    CModuleTemp* temp = Make<CModuleTemp>(16, kTemp);
    EXPECT_EQ(temp->m_strLabel, "   T:08");
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kTemp}, 1)) << "the state query at creation";

    // The data are state 1, a 0 and the flag byte; its bit 0x80 locks the six keys of both menus.
    FromDevice(Bytes{8, kTemp, kPc, 1, 0, 0x80});
    ASSERT_TRUE(PumpUntil([&] { return temp->m_bAllKeysDisabled == 1; }));
    for (int menu = 0; menu < 2; ++menu) {
        for (int key = 0; key < 6; ++key)
            EXPECT_TRUE(KeyDisabled(*temp, menu, key)) << menu << "/" << key;
    }
    FromDevice(Bytes{8, kTemp, kPc, 2, 0, 0x00});
    ASSERT_TRUE(PumpUntil([&] { return temp->m_nModuleState == 2; }));
    // The low part of the code is the event, 0x1025 in state 2 and 0x1024 in state 1, so the first
    // key changes its meaning with the reported state.
    EXPECT_EQ(temp->m_nMenuCode[0][0], 0x01001025) << "STOP_TEMP while measuring";
    EXPECT_FALSE(KeyDisabled(*temp, 0, 0));
    EXPECT_FALSE(KeyDisabled(*temp, 1, 3));
    EXPECT_FALSE(control.moduleChanged.empty());

    // The release (last argument 0) is what sends the telegram. Event 0x1025 asks for state 1 and
    // 0x1024 for state 2, the same numbers the module reports. No state telegram arrives between
    // the two, so each request follows from the event number alone.
    temp->ProcessEvent(0, 0x1025, 0);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kTemp, 1, 0}, 1));
    temp->ProcessEvent(0, 0x1024, 0);
    ASSERT_TRUE(WaitCount(Bytes{8, kPc, kTemp, 2, 0}, 1));
}

TEST_F(SmallModules, ATemperatureStateTelegramWithoutItsFlagByteIsNotRead)
{
    StartBus({{kTemp, 16}});
    sim->SetSilent(true);
    CModuleTemp* temp = Make<CModuleTemp>(16, kTemp);
    FromDevice(Bytes{8, kTemp, kPc, 1, 0, 0x80});
    ASSERT_TRUE(PumpUntil([&] { return temp->m_bAllKeysDisabled == 1; }));
    // The state byte alone: its flag byte would lie past the telegram.
    FromDevice(Bytes{8, kTemp, kPc, 2});
    FromDevice(Bytes{8, kTemp, kPc, 1, 0, 0x81});
    // The state has been 1 since the first telegram, so that condition alone would be met at once.
    // The second change report is what makes the wait last until the newer telegram has been
    // handled.
    ASSERT_TRUE(PumpUntil([&] { return temp->m_nModuleState == 1 && control.moduleChanged.size() >= 2; }));
    // The keys are locked at this point, so only the low 24 bits are compared, which leaves out
    // the disabled mark and the top byte.
    EXPECT_EQ(temp->m_nMenuCode[0][0] & 0xFFFFFF, 0x1024) << "the short telegram changed nothing";
    EXPECT_EQ(temp->m_bAllKeysDisabled, 1);
}

TEST_F(SmallModules, TheTemperatureWatchdogTakesTheModuleOfflineOnce)
{
    StartBus({{kTemp, 16}});
    CModuleTemp* temp = Make<CModuleTemp>(16, kTemp);
    ASSERT_TRUE(PumpUntil([&] { return temp->m_bAlive == 1; }));
    // Only this module falls silent. The keeper address goes on answering, so the TCP channel
    // stays up and the loss is noticed by the module's watchdog, not as a broken link.
    SetAlive(kTemp, false);
    ASSERT_TRUE(PumpUntil([&] { return temp->m_bOnline == 0; }));
    // The answers resume only after the module has gone offline; resumed earlier, there would be
    // no return to online to observe.
    SetAlive(kTemp, true);
    ASSERT_TRUE(PumpUntil([&] { return temp->m_bOnline == 1; }));
    ASSERT_TRUE(WaitCount(Bytes{17, kPc, kTemp, 8}, 1)) << "identification asked again";
}

TEST_F(SmallModules, TheTemperatureSettingsScreenPlacesItsPageByTheControlsWidth)
{
    StartBus({{kTemp, 16}});
    struct Case {
        int width;
        CRect place;  // empty: moved by (10, 330) from the preferred place
    };
    const Case cases[] = {{700, CRect(310, 100, 791, 500)}, {600, CRect(300, 30, 590, 580)}, {900, CRect()}};
    CModuleTemp* temp = Make<CModuleTemp>(16, kTemp);
    temp->SetSelected(1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The width must be set before the screen is selected, because the place of the settings
        // page is worked out from it during the selection.
        control.MoveWindow(20, 30, c.width, 600);
        temp->SelectPage(100, 0);
        EXPECT_EQ(temp->m_nMenu, 1);
        // Screen 100 is selected again in each case without leaving it, so a steady count of 2
        // shows that the old views are replaced and do not pile up.
        ASSERT_EQ(temp->m_viewList.GetCount(), 2);
        CModuleView* settings = temp->m_viewList.GetTail();
        EXPECT_EQ(temp->m_pActiveView, settings->m_pWnd);
        // The preferred place is (30, 40, 230, 190). Moved by (10, 330) it becomes (40, 370, 240,
        // 520), and the checkup view, moved by (10, 30), becomes (40, 70, 240, 220).
        const CRect expected = c.place.IsRectEmpty() ? CRect(40, 370, 240, 520) : c.place;
        EXPECT_EQ(ClientRect(settings), expected);
        EXPECT_EQ(ClientRect(temp->m_viewList.GetHead()), CRect(40, 70, 240, 220)) << "checkup moved by (10, 30)";
    }
    temp->SelectPage(3, 0);
    EXPECT_EQ(temp->m_nMenu, 0);
}

// --- Q5 module ---------------------------------------------------------------------------------

// Keys "K0" to "K4" (K2 disabled) and a seventh entry, so that key 5 pages.
class FixedQ5Menu : public CQ5Menu {
public:
    FixedQ5Menu()
    {
        // Positions count from 1 and captions from 0, so position 3 is "K2", the one left
        // disabled. Position 6 stays free; the entry at 7 is what makes the menu longer than one
        // row of keys.
        for (int position = 1; position <= 5; ++position)
            addSoftKey(position, static_cast<uint32_t>(position),
                       CString("K") + CString(std::to_string(position - 1).c_str()), 1, position != 3);
        addSoftKey(7, 7, "K6", 1, 1);
    }
    void onKeyUp(uint32_t) override {}
    void onKeyDown(uint32_t) override {}
    void onMenuChanged() override {}
};

TEST_F(SmallModules, TheQ5ModuleTakesItsPagesMenuAndHandsKeysBack)
{
    // The bus has no device on it: the Q5 module is expected to be online from its creation,
    // without a keep-alive answer.
    StartBus({});
    AddViewRecord(43, CQ5Module::kAddress, ModuleType_Q5, "q5page.dll", CRect(10, 30, 210, 130), 0x0500, "HMI");
    auto* q5 = Add(new CQ5Module(&control, "     Q5"));
    EXPECT_EQ(q5->m_nDeviceType, 42);
    EXPECT_EQ(q5->m_bOnline, 1);
    EXPECT_EQ(q5->GetHelpContext(), -1);
    q5->SelectPage(43, 0);
    ASSERT_EQ(q5->m_viewList.GetCount(), 1);
    ASSERT_TRUE(AttachPageSink("q5page.so", &sink));
    std::vector<UINT> order;
    for (const TestPageEvent& event : sink) {
        // Messages below WM_USER belong to the window system and may arrive at any point, so only
        // the program's own messages are put in order.
        if (event.kind == TestPageEvent::kMessage && event.message >= WM_USER)
            order.push_back(event.message);
    }
    const std::vector<UINT> expected = {WM_INITWINDOW,   WM_ACCESSLEVELCHANGED, WM_SETPAGEPARAM,
                                        WM_SETPAGEPARAM, WM_SETPAGEPARAM,       WM_SETPAGEPARAM,
                                        WM_CONFIGWINDOW, WM_SETCOLOR,           WM_SETVIEWTEXT};
    std::vector<UINT> restored(order.begin(), order.end());
    // WM_INITWINDOW is taken out of the record and skipped in the expected list, so neither its
    // position nor its number is checked, only the order of the messages that restore the page.
    restored.erase(std::remove(restored.begin(), restored.end(), WM_INITWINDOW), restored.end());
    EXPECT_EQ(restored, std::vector<UINT>(expected.begin() + 1, expected.end()));
    EXPECT_EQ(Got(WM_SETCOLOR, *q5, "q5page.dll"), std::vector<WPARAM>{2});

    FixedQ5Menu menu;
    q5->SetMenu(&menu);
    // A null menu leaves the one set before in place: the captions read below still come from the
    // fixed menu.
    q5->SetMenu(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return control.moduleChanged.size() == 1; }));
    int codes[kSoftkeyCount] = {};
    CString captions[kSoftkeyCount];
    CModule* owners[kSoftkeyCount] = {};
    q5->GetMenu(codes, captions, owners);
    EXPECT_EQ(captions[0], "K0");
    EXPECT_EQ(captions[5], ">>");
    // Key events count up from 0x1166, so K1 is 0x1167 and K2 is 0x1168. The menu's disabled entry
    // is carried over as the disabled mark in the code.
    EXPECT_EQ(codes[2], 0x1168 | kDisabled);
    EXPECT_EQ(codes[1], 0x1167);

    sink.clear();
    q5->ProcessEvent(0, 0x1168, 1);
    q5->ProcessEvent(0, 0x1168, 0);
    Pump();
    // The page gets the key's index, 0x1168 - 0x1166 = 2, once for the press and once for the
    // release. ProcessEvent passes them on although the key is marked disabled.
    EXPECT_EQ(Got(WM_SOFTKEYDOWN, *q5, "q5page.dll"), std::vector<WPARAM>{2});
    EXPECT_EQ(Got(WM_SOFTKEYUP, *q5, "q5page.dll"), std::vector<WPARAM>{2});

    CWnd* page = q5->m_viewList.GetHead()->m_pWnd;
    // The offset from WM_VIEWPARAM0 selects the parameter, wParam names the page window that
    // reports it and lParam is the value. A window that is not among the module's views is
    // ignored, so parameter 1 keeps its 0.
    q5->SendMessage(WM_VIEWPARAM0 + 2, reinterpret_cast<WPARAM>(page), 77);
    q5->SendMessage(WM_VIEWPARAM0 + 1, 12345, 66);  // no page of this module
    EXPECT_EQ(q5->m_viewList.GetHead()->m_nParameter[2], 77);
    EXPECT_EQ(q5->m_viewList.GetHead()->m_nParameter[1], 0);

    // A null view stands for all of them. The menu goes too: the caption becomes empty and K2
    // loses its disabled mark, while the event number stays.
    q5->DeleteView(nullptr, 0);
    q5->GetMenu(codes, captions, owners);
    EXPECT_EQ(codes[2], 0x1168) << "the menu is reset with the views";
    EXPECT_TRUE(captions[0].IsEmpty());
    MDB_DeleteViews(43, CQ5Module::kAddress, ModuleType_Q5);
}

}  // namespace

}  // namespace small_modules_tests
