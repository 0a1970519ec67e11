// Editing against the simulated hydro balancer: the set switch from the set-number spin, a
// stored-set change left by a tab change (save query, "No" reads the set again), the store of the
// current set, typed values, the soft-key masks and help codes by view, level and cursor, and the
// auto-repeat of a held spin.
#include "PageFixture.h"

#include "vqdlm/testing/ForegroundCockpit.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdlib>

namespace hydrobal {
namespace {

using Editing = PageFixture;

// The data bytes of the 0x10 write by which the page makes another set the active one. Byte 0 is 0
// for the current settings and byte 1 holds the new number, so number 2 gives 00 02 FF FF and so
// on. Tests compare the whole vector, so the length of 25 counts as well.
Bytes SetSwitch(BYTE number)
{
    Bytes data(25, 0xFF);
    data[0] = 0;
    data[1] = number;
    return data;
}

TEST_F(Editing, SetNumberSpinUpSwitchesTheActiveSet)
{
    Open(kAdministrator);
    ASSERT_EQ(page->GetView(), 0);
    page->SendMessage(WM_SPINUP, 1, reinterpret_cast<LPARAM>(&page->GetSetNumberField()));
    // The write has to cross the link to the simulated module, so it is waited for and not checked
    // straight after the message.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes(0x10).empty(); }));
    EXPECT_EQ(Writes(0x10).front(), SetSwitch(2)) << "00 02 and 23 x FF";
    EXPECT_EQ(page->GetSetNumberRegister(), 2);
    // The module answers with its new current set: the page shows set 2.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetSetNumberField().GetItemText(0, 1) == CString("2"); }));
    EXPECT_EQ(page->GetParameterGrid().GetItemText(4, 1), CString("20")) << "UNBALANCE_LIMIT_1 of set 2";
}

TEST_F(Editing, StoredSetChangeLeftByATabChangeAsksAndNoReadsTheSetAgain)
{
    Open(kAdministrator);
    SelectTab(1);
    ASSERT_EQ(page->GetView(), 1);
    // Taken as a baseline, so that only writes caused by the step below count.
    const size_t before = Writes(0x10).size();
    page->SendMessage(WM_STEPUP, 9, 1);  // UNBALANCE_OFFSET of the stored set
    EXPECT_EQ(page->GetParameterGrid().GetItemText(9, 1), CString("1"));
    page->SendMessage(WM_MODULEACTION, 10, 0);  // the operator changed something
    pagetest::Pump();
    EXPECT_EQ(Writes(0x10).size(), before) << "a stored set leaves only with a store";
    // Emptied so that the first request found below is the one the answer "No" causes, not a
    // leftover of the load sequence.
    sim.ClearReceived();
    // Must be set before the tab changes: the box is counted right after SelectTab with no pumping
    // between, so it is raised and answered inside that call.
    answer = IDNO;
    SelectTab(2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string(GetText("SAVE_QUERY").GetString()));
    EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
    // Only the yes/no bits are compared; an icon flag in the box type does not matter.
    EXPECT_EQ(boxes[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Requests().empty(); }));
    EXPECT_EQ(Requests().front(), Request(0x10, 1)) << "the stored set number, one byte";
    EXPECT_TRUE(Writes(0x10).empty());
    EXPECT_EQ(page->GetPageData().GetSet(1).m_unbalanceOffset.GetValue(), 0) << "taken back";
}

TEST_F(Editing, StoreOfTheCurrentSetWritesItAndItsCopyUnlessTheTargetIsTheCurrentSettings)
{
    Open(kAdministrator);
    struct Case {
        int saveAsPresses;  // save-as field spin presses down from set 1
        // With no press the save-as field stays at 1 and two writes follow, the current set under
        // number 0 and its copy under 1. One press lowers the field to 0, the current settings
        // themselves, so a single write is enough.
        size_t writes;
    } cases[] = {{0, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveAsPresses);
        SelectTab(0);
        for (int i = 0; i < c.saveAsPresses; ++i)
            page->SendMessage(WM_SPINDOWN, 1, reinterpret_cast<LPARAM>(&page->GetSaveAsField()));
        // Emptied after the spin presses, so that only the store's own writes are counted.
        sim.ClearReceived();
        page->SendMessage(WM_MODULEACTION, 5, 0);
        // The wait ends as soon as enough writes are there; the pump and the exact count after it
        // are what catch a surplus write.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Writes(0x10).size() >= c.writes; }));
        pagetest::Pump();
        const std::vector<Bytes> writes = Writes(0x10);
        ASSERT_EQ(writes.size(), c.writes);
        EXPECT_EQ(writes[0][0], 0);
        EXPECT_EQ(writes[0].size(), 25u);
        if (c.writes == 2) {
            EXPECT_EQ(writes[1][0], 1) << "stored as set 1";
        }
    }
}

TEST_F(Editing, TypedValueIsTakenWithinTheModuleMaximumAndSentInViewZero)
{
    Open(kAdministrator);
    struct Case {
        const char* text;
        // The cases build on each other, as a refused text leaves the value before it in place.
        // 250 is above the maximum of 200, so 150 stays. -65436 cut to 16 bits would be 100, a
        // permitted value, so the range has to be checked before the number is narrowed to a WORD.
        WORD expected;
    } cases[] = {{"150", 150}, {"250", 150}, {"-65436", 150}, {"12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The row is selected first because the message that ends the edit names no row.
        page->SendMessage(WM_MODULEACTION, GRIDACT_SELECTROW, 4);  // UNBALANCE_LIMIT_1, 0..200
        ASSERT_EQ(page->GetCurrentRow(), 4);
        page->GetParameterGrid().GetEditor()->SetWindowText(c.text);
        page->SendMessage(WM_MODULEACTION, GRIDACT_EDITDONE, 0);
        EXPECT_EQ(page->GetPageData().GetSet(0).m_unbalanceLimit1.GetValue(), c.expected);
        // The current set goes out at once (data bytes 5 and 6 after the set byte); no write ever
        // carries a value that was not taken.
        auto carries = [&](WORD value) {
            for (const Bytes& write : Writes(0x10)) {
                // The size is tested before bytes 6 and 7 are read. They hold the value low byte
                // first: 150 arrives as 96 00. A set switch also has 25 bytes and set byte 0, but
                // its FF FF reads as 65535 and matches no case.
                if (write.size() == 25 && write[0] == 0 && (write[6] | (write[7] << 8)) == value)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(pagetest::PumpUntil([&] { return carries(c.expected); }));
        EXPECT_FALSE(carries(250));
    }
}

// Soft-key masks and help codes by view, level and cursor. The module's configuration has
// UNBAL_LIMIT_TEXT set, so the speed-limit rows 6 and 7 are closed.
TEST_F(Editing, SoftKeyMasksAndHelpCodesByViewLevelAndCursor)
{
    // The tab numbers are those of the long tab set, also for the lower levels. In view 0 the help
    // code starts at 0x14000005 and grows by one for each move in the cases up to 7 moves
    // (0x1400000C), but 18 moves give 0x18 and 19 give 0x17. On tab 4 the administrator's fourth
    // move gives the first position's code 0xC1 again, while the service level gets 0xC4.
    struct Case {
        int level;
        int tab;
        int downs;  // cursor moves down from the first position
        long long mask;
        long long help;
    } cases[] = {
        {kOperator, 0, 0, 0xFF, 0x14000005},       {kOperator, 0, 1, 0xF0, 0x14000006},
        {kAdministrator, 0, 0, 0xFF, 0x14000005},  {kAdministrator, 0, 3, 0xFF, 0x14000008},
        {kAdministrator, 0, 6, 0xF0, 0x1400000B},  {kAdministrator, 0, 7, 0xF0, 0x1400000C},
        {kAdministrator, 0, 18, 0xFF, 0x14000018}, {kAdministrator, 0, 19, 0xFF, 0x14000017},
        {kAdministrator, 1, 0, 0xFF, 0x14000031},  {kAdministrator, 1, 2, 0xFF, 0x14000033},
        {kAdministrator, 1, 19, 0xFF, 0x14000043}, {kAdministrator, 4, 0, 0xFF, 0x140000C1},
        {kAdministrator, 4, 3, 0xFF, 0x140000D0},  {kAdministrator, 4, 4, 0xFF, 0x140000C1},
        {kService, 4, 4, 0xFF, 0x140000C4},        {kAdministrator, 5, 1, 0xFF, 0x140000E4},
        {kExpert, 5, 0, 0xF0, 0x140000E1},         {kAdministrator, 6, 0, 0xF0, 0x14000100},
        {kAdministrator, 2, 1, 0xF3, 0x14000060},  {kAdministrator, 3, 0, 0xF3, 0x14000090},
    };
    for (const Case& c : cases) {
        // The access level is the top byte of the access word: 0x03000000 gives 3. That is why the
        // words can also be compared directly with kAdministrator.
        SCOPED_TRACE(::testing::Message() << "level " << (c.level >> 24) << " tab " << c.tab << " downs " << c.downs);
        Open(c.level);
        // Below the administrator level views 4 and 5 are at tab positions 2 and 3, so the expert
        // case for tab 5 selects position 3.
        if (c.level >= kAdministrator)
            SelectTab(c.tab);
        else
            SelectTab(c.tab == 4 ? 2 : c.tab == 5 ? 3 : c.tab);  // the short tab set
        for (int i = 0; i < c.downs; ++i)
            page->SendMessage(WM_MODULEACTION, 4, 1);
        pagetest::Pump();
        // Each cursor move may send its own mask, so only the last one counts. Without any message
        // the helper gives -1, which equals no mask in the table.
        EXPECT_EQ(LastParent(WM_ENABLEBUTTONS), c.mask);
        EXPECT_EQ(LastParent(WM_SETHELPCONTEXT), c.help);
        // The page is taken down after each case, so that the next one opens with the cursor at
        // its first position.
        host->DeleteView();
        host.reset();
    }
}

TEST_F(Editing, LevelFourChangesNoSoftKeyAndNoTab)
{
    Open(0x04000000);
    // Lets pending messages run first, so that finding no mask below means more than that none was
    // delivered yet.
    pagetest::Pump();
    EXPECT_EQ(page->GetLevel(), 4);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 7) << "the tabs of the levels above 2, no diagnosis";
    EXPECT_TRUE(Parent(WM_ENABLEBUTTONS).empty()) << "level 4 sends no mask";
}

TEST_F(Editing, AccessWordOfLevelSevenKeepsTheLevelButReturnsToTheCurrentSettings)
{
    Open(kService);
    SelectTab(7);
    ASSERT_EQ(page->GetView(), 7);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 8) << "the diagnosis tab at the service level";
    // The word's level 7 is not taken over as the page's level: 5 and the eight tabs stay, and
    // only the view goes back from 7 to 0.
    EXPECT_EQ(host->Send(WM_ACCESSLEVELCHANGED, 0x07000000), 1);
    EXPECT_EQ(page->GetLevel(), 5);
    EXPECT_EQ(page->GetView(), 0);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 8);
    EXPECT_EQ(host->Send(WM_ACCESSLEVELCHANGED, kOperator), 1);
    EXPECT_EQ(page->GetLevel(), 1);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 5) << "the short tab set";
    EXPECT_EQ(page->GetParameterGrid().GetRowEditMask(), 0u) << "no typing below the expert level";
}

TEST_F(Editing, FrameShowsTheShadowAndTheSelectionRings)
{
    Open(kAdministrator);
    constexpr COLORREF kBackground = RGB(236, 233, 216);
    constexpr COLORREF kShadow = RGB(0x71, 0x6F, 0x64);
    // Selected comes first, so that the second pass also shows that the orange ring is painted
    // over with the background again.
    for (WPARAM selected : {1, 0}) {
        SCOPED_TRACE(selected);
        EXPECT_EQ(host->Send(WM_SELECTVIEW, selected), 1);
        const platform::ImageData picture = host->Picture();
        const COLORREF ring = selected == 1 ? RGB(255, 128, 0) : kBackground;
        // The ring is three pixels wide. In a page of 560 x 315 the last column is 559 and the
        // last row 314, so insets 0 to 2 cover it on all four sides, and the shadow's lines at 556
        // and 311 lie directly inside it.
        for (int inset = 0; inset < 3; ++inset) {
            EXPECT_EQ(picture.Pixel(inset, 150), ring);
            EXPECT_EQ(picture.Pixel(559 - inset, 150), ring);
            EXPECT_EQ(picture.Pixel(280, inset), ring);
            EXPECT_EQ(picture.Pixel(280, 314 - inset), ring);
        }
        EXPECT_EQ(picture.Pixel(556, 150), kShadow) << "the shadow's right line";
        EXPECT_EQ(picture.Pixel(280, 311), kShadow) << "the shadow's bottom line";
    }
}

// Holding a spin of row 2 (INTERNAL_RPM) of the stored set: the sixteenth repeat reads the shown
// 123 and steps 6 to 129, then steps of 10 follow. The ticks are delivered one by one.
class AutoRepeat : public PageFixture {
protected:
    int Shown() { return std::atoi(page->GetParameterGrid().GetItemText(2, 1).GetString()); }
    // Hands the page one timer message and returns when it is handled, so the steps can be counted
    // without waiting for real time.
    void Tick() { page->SendMessage(WM_TIMER, CHBAModuleCtl::kRepeatTimer, 0); }

    pagetest::CForegroundCockpit cockpit;  // in front while the test runs
};

TEST_F(AutoRepeat, SixteenthRepeatFromOneTwentyThreeStepsSixThenTens)
{
    // The record is changed before Open because the page reads stored set 1 while it loads. Bytes
    // 2 and 3 hold the value low byte first.
    Bytes stored = hydro->Record(0x10, 1);
    stored[2] = 106;  // INTERNAL_RPM 106: the press and 16 repeats show 123 at the sixteenth
    stored[3] = 0;
    hydro->SetRecord(0x10, 1, stored);
    Open(kAdministrator);
    SelectTab(1);
    page->SendMessage(WM_SPINUP, 2, reinterpret_cast<LPARAM>(&page->GetParameterGrid()));
    EXPECT_EQ(Shown(), 107) << "one step at the press";
    for (int tick = 1; tick <= 15; ++tick)
        Tick();
    EXPECT_EQ(Shown(), 122);
    Tick();
    EXPECT_EQ(Shown(), 123);
    // The sixteenth repeat itself still steps by one, from 122 to 123; it only sets the step of 6
    // that the next tick uses. In the same way the tick that reaches 129 sets the step of 10,
    // which then gives 139.
    EXPECT_EQ(page->GetRepeatStep(), 6);
    Tick();
    EXPECT_EQ(Shown(), 129);
    EXPECT_EQ(page->GetRepeatStep(), 10);
    Tick();
    EXPECT_EQ(Shown(), 139);
    page->SendMessage(WM_SPINRELEASE, 0, 0);
    Tick();
    EXPECT_EQ(Shown(), 139) << "released: no more steps";
}

TEST_F(AutoRepeat, StopsWhenAnotherWindowComesToTheFrontAndWaitsWithoutTheControlCenter)
{
    Open(kAdministrator);
    SelectTab(1);
    page->SendMessage(WM_SPINUP, 9, reinterpret_cast<LPARAM>(&page->GetParameterGrid()));
    const int pressed = std::atoi(page->GetParameterGrid().GetItemText(9, 1).GetString());
    // The cockpit is recognised by its window title. Under another title a tick changes nothing
    // but leaves the repeat alive, so the first tick after the title is back steps by one.
    cockpit.window.SetWindowText("another title");
    page->SendMessage(WM_TIMER, CHBAModuleCtl::kRepeatTimer, 0);
    EXPECT_EQ(std::atoi(page->GetParameterGrid().GetItemText(9, 1).GetString()), pressed) << "no control center";
    cockpit.window.SetWindowText("Korvel Cockpit");
    page->SendMessage(WM_TIMER, CHBAModuleCtl::kRepeatTimer, 0);
    EXPECT_EQ(std::atoi(page->GetParameterGrid().GetItemText(9, 1).GetString()), pressed + 1);
    cockpit.foreground = nullptr;
    // This tick is the one that notices the lost foreground and ends the repeat. The tick after
    // the cockpit is in front again shows the difference from the title case: the value stays, so
    // the repeat was ended and not just paused.
    page->SendMessage(WM_TIMER, CHBAModuleCtl::kRepeatTimer, 0);
    cockpit.foreground = cockpit.window.GetSafeHwnd();
    page->SendMessage(WM_TIMER, CHBAModuleCtl::kRepeatTimer, 0);
    EXPECT_EQ(std::atoi(page->GetParameterGrid().GetItemText(9, 1).GetString()), pressed + 1) << "stopped";
}

}  // namespace
}  // namespace hydrobal
