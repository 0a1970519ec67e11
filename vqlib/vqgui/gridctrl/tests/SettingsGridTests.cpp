// The settings grid with its cell editor and spins on real offscreen windows, driven by
// synthetic keys and clicks: page -> holder -> grid, as on a settings page. The page records
// what the grid, the editor and the spins send it.
#include "platform/testing/ui/UiTestKit.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Initialised as a namespace constant, so the call runs before the first test creates a window.
// Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("gridctrl_tests");

// One received message. Pointers inside lParam are stored raw, so a test may compare them but must
// not follow them: a notification header may be gone once the send has returned.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class PageWnd : public CWnd {
public:
    // Filled in order of arrival and kept for the whole test. A test that needs the effect of a
    // single key must clear it first.
    std::vector<Seen> seen;

    // Returns copies in order of arrival. ~WPARAM(0) is the wildcard for code, so a message whose
    // wParam really has all bits set cannot be picked out. Check the size before using [0] or
    // back() on the result.
    std::vector<Seen> Of(UINT message, WPARAM code = ~WPARAM(0)) const
    {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.message == message && (code == ~WPARAM(0) || s.wParam == code))
                out.push_back(s);
        return out;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Records before the base class handles the message, so the entry exists even if handling
        // sends further messages. WM_NOTIFY lies below WM_USER and needs its own branch; no
        // message is stored twice.
        if (message >= WM_USER)
            seen.push_back(Seen{message, wParam, lParam});
        if (message == WM_NOTIFY)  // kept with the notification code in wParam
            seen.push_back(Seen{message, reinterpret_cast<const NMHDR*>(lParam)->code, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Counts the WM_VSCROLL messages that come from a child control (a spin).
class ProbeGrid : public CCockpitGridBase {
public:
    using CCockpitGridBase::CCockpitGridBase;
    int childScrolls = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // For WM_VSCROLL, lParam is the handle of the sending control and is null for the window's
        // own scroll bar. A test that sends the message with lParam 0 is therefore not counted.
        if (message == WM_VSCROLL && lParam != 0)
            ++childScrolls;
        return CCockpitGridBase::WindowProc(message, wParam, lParam);
    }
};

constexpr int kRows = 11;  // a title row and ten parameter rows of 20 pixels; 5 of them show

// Builds the window chain afresh for each test. Members are destroyed in reverse order, so the
// grid goes before its parent holder and the holder before the page; keep the declaration order.
class SettingsGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on half-built
        // windows.
        ASSERT_TRUE(
            page.CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(holder.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &page, 1));
        // 120 pixels of height are the 20 pixel title row plus 100 pixels, which is five parameter
        // rows. The scroll positions and page steps in the tests follow from this.
        ASSERT_TRUE(grid.Create(CRect(0, 0, 220, 120), &holder, 2, WS_CHILD | WS_VISIBLE, 500, kRows - 1));
        grid.SetRowCount(kRows);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        for (int r = 0; r < kRows; ++r) {
            grid.SetRowHeight(r, 20);
            // Gives each row its own text: row 1 holds "123", row 3 "323", row 5 "523". Several
            // tests compare with these values or rely on their length of three.
            grid.SetItemText(r, 1, std::to_string(r * 100 + 23).c_str());
        }
        grid.SetColumnWidth(0, 100);
        grid.SetColumnWidth(1, 80);
        grid.SetColumnWidth(2, 20);
        // Called once the row heights and column widths are final, because the scroll range
        // depends on them.
        grid.ResetScrollBars();
        kvtest::ui::Pump();
    }

    // The tests treat the grid as read-only until this is called. Both switches matter: the grid
    // as a whole must be editable, and the row's mask bit must be set.
    void Editing()
    {
        grid.SetEditable(TRUE);
        grid.SetRowEditMask(0xFFFFFFFFu);
    }

    CString EditorText() const { return grid.GetEditText(); }
    HWND Editor() const { return grid.GetEditor()->m_hWnd; }

    PageWnd page;
    PageWnd holder;  // stands for the tab control between a page and its grid
    // The constructor argument becomes the spin capacity: ten spins, one for each parameter row
    // and none for the title.
    ProbeGrid grid{kRows - 1};
};

TEST_F(SettingsGridTest, EditorFiltersTypedCharacters)
{
    struct Case {
        const char* name;
        bool decimal;
        bool minus;
        const char* start;
        const char* typed;
        const char* shown;
    };
    // With decimals off, point and comma are both dropped, so "1.,5" leaves "15". With decimals
    // on, "1.2.3" loses its second point. In the SetText case the point belongs to the start text,
    // and the typed one is still accepted.
    const Case cases[] = {
        {"comma is a decimal point", true, false, "", "1,5", "1.5"},
        {"no decimal point allowed", false, false, "", "1.,5", "15"},
        {"second point dropped", true, false, "", "1.2.3", "1.23"},
        {"point after SetText", true, false, "4.5", "7.", "4.57."},
        {"letters, blanks and plus", true, true, "", "a1 +b2", "12"},
        {"minus not allowed", true, false, "", "-3", "3"},
    };
    Editing();
    for (const Case& c : cases) {
        // The filter switches and the cell text are set before StartEdit, so the editor opens with
        // the state of this case and not the previous one.
        grid.SetEditDecimal(c.decimal);
        grid.SetEditMinus(c.minus);
        grid.SetItemText(2, 1, c.start);
        grid.StartEdit(2, 1, FALSE);
        // Puts the caret behind the start text, so that typing appends: "4.5" and "7." give
        // "4.57.".
        grid.GetEditor()->SetSel(static_cast<int>(std::string(c.start).size()),
                                 static_cast<int>(std::string(c.start).size()));
        kvtest::ui::TypeText(Editor(), c.typed);
        EXPECT_EQ(std::string(EditorText().GetString()), c.shown) << c.name;
        EXPECT_EQ(std::string(grid.GetItemText(2, 1).GetString()), c.shown) << c.name << ": copied into the value cell";
    }
    EXPECT_FALSE(page.Of(WM_MODULEACTION, GRIDACT_EDITCHANGED).empty());
}

TEST_F(SettingsGridTest, MinusOnlyInFrontOfTheNumber)
{
    Editing();
    grid.SetEditMinus(TRUE);
    grid.SetItemText(3, 1, "12");
    grid.StartEdit(3, 1, FALSE);
    // The caret has to stand at position 0, since a minus is tested here as the first character of
    // the number.
    grid.GetEditor()->SetSel(0, 0);
    kvtest::ui::TypeText(Editor(), "-");
    EXPECT_EQ(std::string(EditorText().GetString()), "-12");
    // Back to the front, so the second minus is refused because one is there already and not
    // because of the caret position.
    grid.GetEditor()->SetSel(0, 0);
    kvtest::ui::TypeText(Editor(), "-");
    EXPECT_EQ(std::string(EditorText().GetString()), "-12") << "a second minus is dropped";
    // The accepted minus reaches the page through the grid and the grid's parent directly.
    EXPECT_EQ(page.Of(WM_MODULEACTION, GRIDACT_EDITCHANGED).size(), 1u);
    // One entry for two typed keys: the dropped minus reports no change. The holder gets its own
    // copy as the grid's parent.
    EXPECT_EQ(holder.Of(WM_MODULEACTION, GRIDACT_EDITCHANGED).size(), 1u);
}

TEST_F(SettingsGridTest, BackspaceTakesTheLastCharacterOrTheSelection)
{
    Editing();
    grid.SetItemText(4, 1, "123");
    grid.StartEdit(4, 1, FALSE);
    // Without a selection the caret position does not matter: "3" goes, although the caret stands
    // behind "1".
    grid.GetEditor()->SetSel(1, 1);  // caret between 1 and 2
    kvtest::ui::KeyClick(Editor(), Qt::Key_Backspace);
    EXPECT_EQ(std::string(EditorText().GetString()), "12");
    kvtest::ui::TypeText(Editor(), "45");
    // The text is now "1245", yet the count is 2: it covers the newly typed digits, not the length
    // of the text.
    EXPECT_EQ(grid.GetEditor()->GetDigitCount(), 2);
    // Selects "12". That "45" remains also shows that the typed digits went to the end and not to
    // the old caret position.
    grid.GetEditor()->SetSel(0, 2);
    kvtest::ui::KeyClick(Editor(), Qt::Key_Backspace);
    EXPECT_EQ(std::string(EditorText().GetString()), "45");
    EXPECT_EQ(grid.GetEditor()->GetDigitCount(), 0);
}

TEST_F(SettingsGridTest, EnterSelectsAllAndTabDoesNotBothEndTheEntry)
{
    Editing();
    grid.StartEdit(5, 1, FALSE);
    // Starts with an empty selection inside "523", so that a select-all by either key would show
    // up in GetSel.
    grid.GetEditor()->SetSel(1, 1);
    kvtest::ui::KeyClick(Editor(), Qt::Key_Tab);
    int start = 0;
    int end = 0;
    grid.GetEditor()->GetSel(start, end);
    EXPECT_EQ(start, end);
    kvtest::ui::KeyClick(Editor(), Qt::Key_Return);
    grid.GetEditor()->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
    // One report from Tab and one from Return, although only Return changed the selection.
    EXPECT_EQ(page.Of(WM_MODULEACTION, GRIDACT_EDITDONE).size(), 2u);
}

TEST_F(SettingsGridTest, SpinPressAndReleaseGoToThePageNotTheScroll)
{
    grid.ShowSpins(SW_SHOW, kRows - 1);
    // The spins may get their place only while messages are handled, so the test pumps until spin
    // 0 has the row height of 20. Clicking earlier could use a stale rectangle.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        CRect place;
        grid.GetSpin(0)->GetWindowRect(&place);
        return place.Height() == 20;
    }));
    CCockpitSpin& spin = *grid.GetSpin(0);
    CRect client;
    spin.GetClientRect(&client);
    // One pixel above half the height is the last line of the upper half: in a client area 20
    // pixels high, y = 9 counts as up and y = 10 as down.
    kvtest::ui::PressInner(spin.m_hWnd, POINT{client.right / 2, client.bottom / 2 - 1});
    kvtest::ui::ReleaseInner(spin.m_hWnd, POINT{client.right / 2, client.bottom / 2 - 1});
    ASSERT_EQ(page.Of(WM_SPINUP).size(), 1u);
    // Spin index 0 is reported as 1. The grid's address in lParam lets a page with several grids
    // tell them apart.
    EXPECT_EQ(page.Of(WM_SPINUP)[0].wParam, 1u);
    EXPECT_EQ(page.Of(WM_SPINUP)[0].lParam, reinterpret_cast<LPARAM>(&grid));
    EXPECT_EQ(page.Of(WM_SPINRELEASE).size(), 1u);
    EXPECT_GT(grid.childScrolls, 0) << "the spin reported to the grid";
    // The grid received the spin's WM_VSCROLL but must not treat it as scrolling: no report goes
    // out and the position stays 0.
    EXPECT_TRUE(page.Of(WM_GRIDSCROLLED).empty());
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);

    kvtest::ui::PressInner(spin.m_hWnd, POINT{client.right / 2, client.bottom / 2});
    // Drags 30 pixels past the right edge with the button held, then back in. Leaving and
    // re-entering are reported separately, and the press still counts as a single WM_SPINDOWN.
    kvtest::ui::MoveInner(spin.m_hWnd, POINT{client.right + 30, client.bottom / 2});
    kvtest::ui::MoveInner(spin.m_hWnd, POINT{client.right / 2, client.bottom / 2});
    kvtest::ui::ReleaseInner(spin.m_hWnd, POINT{client.right / 2, client.bottom / 2});
    ASSERT_EQ(page.Of(WM_SPINDOWN).size(), 1u) << "half the height counts as the lower half";
    EXPECT_FALSE(page.Of(WM_SPINOUTSIDE).empty());
    EXPECT_FALSE(page.Of(WM_SPININSIDE).empty());
    EXPECT_EQ(page.Of(WM_SPININSIDE).back().lParam, 1);

    // Sent with lParam 0, as from the grid's own scroll bar. This is what separates it from the
    // spin's message above.
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(page.Of(WM_GRIDSCROLLED).size(), 1u) << "other scroll reports do notify";
}

TEST_F(SettingsGridTest, KeysAskThePageForRowsAndMoveOnlyTheEditCell)
{
    struct Case {
        int focusRow;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int scrollFirst;  // vertical position before the key (pixels)
        int selected;     // row asked for with GRIDACT_SELECTROW; -1: nothing asked
        int editRow;      // row the editor was placed for; -1: not placed
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const int last = kRows - 1;
    // Down or Tab on the last row, and Up or Shift+Tab on row 1, ask for the same row again and
    // leave the editor alone. Page keys ask for nothing and move the editor by five rows, 3 to 8.
    // If the view is already at that end, they go to the last or first row: from 3 at position 100
    // to row 10, from 7 at position 0 to row 1.
    const Case cases[] = {
        {last, Qt::Key_Down, none, 100, last, -1},
        {1, Qt::Key_Up, none, 0, 1, -1},
        {3, Qt::Key_Down, none, 0, 4, 4},
        {3, Qt::Key_Up, none, 0, 2, 2},
        {3, Qt::Key_Left, none, 0, -1, -1},
        {3, Qt::Key_Right, none, 0, -1, -1},
        {5, Qt::Key_Home, none, 100, 1, 1},
        {2, Qt::Key_End, none, 0, last, last},
        {3, Qt::Key_Tab, none, 0, 4, 4},
        {last, Qt::Key_Tab, none, 100, last, -1},
        {1, Qt::Key_Tab, Qt::ShiftModifier, 0, 1, -1},
        {4, Qt::Key_Tab, Qt::ShiftModifier, 0, 3, 3},
        {3, Qt::Key_PageDown, none, 0, -1, 8},
        {3, Qt::Key_PageDown, none, 100, -1, last},
        {3, Qt::Key_PageUp, none, 100, -1, 1},
        {7, Qt::Key_PageUp, none, 0, -1, 1},
    };
    for (const Case& c : cases) {
        grid.SetScrollPos32(SB_VERT, c.scrollFirst);
        grid.SetFocusCell(c.focusRow, 1);
        // Parks the edit cell on title row 0, which no key in the table leads to. Row 0 afterwards
        // means the editor was not placed.
        grid.StartEdit(0, 0, FALSE);
        grid.SetFocus();
        // Drops what the preparation sent, so that exactly the requests of this one key are
        // counted.
        page.seen.clear();
        kvtest::ui::KeyClick(grid.m_hWnd, c.key, c.modifiers);
        const std::vector<Seen> asked = page.Of(WM_MODULEACTION, GRIDACT_SELECTROW);
        const std::string what = std::to_string(c.focusRow) + " key " + std::to_string(c.key);
        if (c.selected < 0) {
            EXPECT_TRUE(asked.empty()) << what;
        } else {
            ASSERT_EQ(asked.size(), 1u) << what;
            EXPECT_EQ(asked[0].lParam, c.selected) << what;
        }
        EXPECT_EQ(grid.GetEditCell().row, c.editRow < 0 ? 0 : c.editRow) << what;
        // The focus cell stays where it was: the key is a request, and moving the focus is left to
        // the page.
        EXPECT_EQ(grid.GetFocusCell(), CCellID(c.focusRow, 1)) << what << ": the grid moves nothing itself";
    }
}

TEST_F(SettingsGridTest, DeleteEmptiesAnEditableCellBetweenLabelEditNotifications)
{
    grid.SetFocusCell(3, 1);
    grid.SetFocus();
    kvtest::ui::KeyClick(grid.m_hWnd, Qt::Key_Delete);
    EXPECT_EQ(std::string(grid.GetItemText(3, 1).GetString()), "323") << "read-only grid";
    Editing();
    // Locks a single cell while the grid and the row mask allow editing, so that the cell state
    // alone must stop the key.
    grid.SetItemState(4, 1, GVIS_READONLY);
    grid.SetFocusCell(4, 1);
    kvtest::ui::KeyClick(grid.m_hWnd, Qt::Key_Delete);
    EXPECT_EQ(std::string(grid.GetItemText(4, 1).GetString()), "423") << "read-only cell";
    // Neither refused key may announce an edit, not even a begin without an end.
    EXPECT_TRUE(holder.Of(WM_NOTIFY).empty());

    grid.SetFocusCell(3, 1);
    kvtest::ui::KeyClick(grid.m_hWnd, Qt::Key_Delete);
    EXPECT_TRUE(grid.GetItemText(3, 1).IsEmpty());
    EXPECT_TRUE(grid.GetModified(3, 1));
    EXPECT_TRUE(grid.GetModified());
    // Read from the holder, as WM_NOTIFY goes to the grid's parent. Exactly two entries, begin
    // before end, so a listener can pair them.
    const std::vector<Seen> notes = holder.Of(WM_NOTIFY);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(GVN_BEGINLABELEDIT));
    EXPECT_EQ(notes[1].wParam, static_cast<WPARAM>(GVN_ENDLABELEDIT));
}

TEST_F(SettingsGridTest, ClicksSelectOnlyValueCellsOfAnEditableGrid)
{
    // x = 130 lies in column 1 (100 to 179) and y = 50 in row 2 (40 to 59). Below, x = 50 hits the
    // caption column and y = 10 the title row.
    kvtest::ui::Click(grid.m_hWnd, POINT{130, 50});
    EXPECT_TRUE(page.Of(WM_MODULEACTION).empty()) << "read-only grid";
    Editing();
    kvtest::ui::Click(grid.m_hWnd, POINT{50, 50});
    kvtest::ui::Click(grid.m_hWnd, POINT{130, 10});
    EXPECT_TRUE(page.Of(WM_MODULEACTION).empty()) << "caption column and title row";
    kvtest::ui::Click(grid.m_hWnd, POINT{130, 50});
    ASSERT_EQ(page.Of(WM_MODULEACTION, GRIDACT_SELECTROW).size(), 1u);
    EXPECT_EQ(page.Of(WM_MODULEACTION, GRIDACT_SELECTROW)[0].lParam, 2);
}

TEST_F(SettingsGridTest, ScrollingReportsRowsAndMovesTheEditor)
{
    grid.EnableVerticalScroll();
    Editing();
    grid.StartEdit(1, 1, FALSE);
    ASSERT_TRUE(grid.GetEditor()->IsWindowVisible());
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(page.Of(WM_GRIDSCROLLED).size(), 1u);
    EXPECT_EQ(page.Of(WM_GRIDSCROLLED)[0].wParam, reinterpret_cast<WPARAM>(&grid));
    // The high word is the last visible row and the low word the first. Scrolled by one row of 20
    // pixels, rows 2 to 6 show.
    EXPECT_EQ(page.Of(WM_GRIDSCROLLED)[0].lParam, (6 << 16) | 2);
    EXPECT_FALSE(grid.GetEditor()->IsWindowVisible()) << "row 1 scrolled out";
    EXPECT_EQ(grid.GetTopRowOffset(), 20);

    // The editor was hidden, not closed: back at the top it reappears for row 1, directly below
    // the title, with its text intact.
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(grid.GetEditor()->IsWindowVisible());
    CRect place;
    grid.GetEditor()->GetWindowRect(&place);
    grid.ScreenToClient(&place);
    EXPECT_EQ(place.top, 20);
    EXPECT_EQ(std::string(EditorText().GetString()), "123");

    // 200 pixels of rows, 100 shown; five rows fit, so line-down stops 100 pixels early.
    EXPECT_EQ(grid.GetLineDownLimit(), 199 - 100);
    for (int i = 0; i < 4; ++i)
        grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // Four steps of 20 from the top. The fifth ends at 100, which is 200 pixels of rows less the
    // 100 shown, so rows 6 to 10 are visible.
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 80);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 100) << "near the end a line-down goes to the bottom";
    EXPECT_EQ(page.Of(WM_GRIDSCROLLED).back().lParam, (10 << 16) | 6);
}

TEST_F(SettingsGridTest, SpinsShownEnabledAndEditMask)
{
    struct Case {
        int command;
        int first, end;
        int shownFlag;
        int visible;  // spins visible afterwards
    };
    // The cases build on each other. The range is half open, so 3..6 shows spins 3, 4 and 5.
    // Showing 0..0 hides all ten but still sets the flag, and the last case keeps the three spins
    // of the case before.
    const Case cases[] = {
        {SW_SHOW, 0, 10, 1, 10},
        {SW_SHOW, 0, 0, 1, 0},
        {SW_HIDE, 0, 7, 0, 0},
        {SW_SHOW, 3, 6, 1, 3},
        {SW_SHOW, 5, 11, 1, 3} /* end past capacity: unchanged */,
    };
    for (const Case& c : cases) {
        grid.ShowSpins(c.command, c.first, c.end);
        int visible = 0;
        for (int i = 0; i < grid.GetSpinCapacity(); ++i)
            visible += grid.GetSpin(i)->IsWindowVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.visible) << c.first << ".." << c.end;
        EXPECT_EQ(grid.GetSpinsShown(), c.shownFlag) << c.first << ".." << c.end;
    }
    grid.ShowSpins(SW_SHOW, -1);
    EXPECT_EQ(grid.GetSpinsShown(), 1);
    EXPECT_EQ(grid.GetSpinCapacity(), 10);
    // Ten spins have indexes 0 to 9; one past the end gives null, so callers can test the pointer.
    EXPECT_EQ(grid.GetSpin(10), nullptr);

    // Switching all spins is a bulk write and not a lock: a single spin can be enabled again
    // afterwards without affecting its neighbours.
    grid.EnableSpins(FALSE);
    EXPECT_FALSE(grid.IsSpinEnabled(4));
    grid.EnableSpin(TRUE, 4);
    EXPECT_TRUE(grid.IsSpinEnabled(4));
    EXPECT_FALSE(grid.IsSpinEnabled(3));

    // Bit 0 stands for row 1 and the 32 bits repeat, so row 33 shares the bit of row 1 while row 2
    // uses bit 1.
    grid.SetRowEditMask(0x1u);
    EXPECT_TRUE(grid.IsRowEditable(33));
    EXPECT_FALSE(grid.IsRowEditable(2));
    grid.SetEditable(TRUE);
    grid.StartEdit(1, 1, TRUE);
    EXPECT_TRUE(grid.GetEditor()->IsWindowVisible());
    // Clearing the mask hides an open editor at once, and StartEdit on a locked row does not show
    // it. The edit cell is still 1,1.
    grid.SetRowEditMask(0);
    EXPECT_FALSE(grid.GetEditor()->IsWindowVisible());
    grid.StartEdit(1, 1, TRUE);
    EXPECT_FALSE(grid.GetEditor()->IsWindowVisible());
    EXPECT_EQ(grid.GetEditCell(), CCellID(1, 1));
}

// With no title row, spin 0 belongs to row 0 and not to the row below it.
TEST(SettingsGridLayout, WithoutFixedRowsOneSpinSitsOnTheRow)
{
    PageWnd page;
    ASSERT_TRUE(
        page.CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr));
    CWnd holder;
    ASSERT_TRUE(holder.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), &page, 1));
    CCockpitGridBase grid(1);
    ASSERT_TRUE(grid.Create(CRect(0, 0, 200, 30), &holder, 2, WS_CHILD | WS_VISIBLE, 500, 1));
    grid.SetRowCount(1);
    grid.SetColumnCount(3);
    grid.SetRowHeight(0, 24);
    grid.SetColumnWidth(0, 80);
    grid.SetColumnWidth(1, 60);
    grid.SetColumnWidth(2, 18);
    grid.SetColumnTitle("Set");
    EXPECT_EQ(grid.GetItemFormat(0, 1), static_cast<UINT>(DT_WORDBREAK));
    grid.ShowSpins(SW_SHOW, 1);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        CRect place;
        grid.GetSpin(0)->GetWindowRect(&place);
        grid.ScreenToClient(&place);
        // Expected from the widths: 80 + 60 = 140 on the left, plus 18 gives 158 on the right, and
        // the full row height of 24.
        return place.left == 140 && place.top == 0 && place.right == 158 && place.bottom == 24;
    }));
    EXPECT_EQ(grid.GetRowMidY(0), 11);
    EXPECT_EQ(grid.GetRowMidY(3), 0);
}

}  // namespace
