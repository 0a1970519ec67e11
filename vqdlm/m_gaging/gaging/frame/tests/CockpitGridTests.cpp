// The gauging page's settings grid: where its spins and notifications go, which spins it keeps
// disabled, and a scroll that leaves the cell editor alone.
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CockpitGridTests {

using namespace Gaging;

namespace {

constexpr int kRows = 11;  // a title row and ten rows of 20 pixels; 5 of them show

struct Sent {
    UINT message;
    WPARAM wParam;
};

// A parent window that records every message from WM_USER up before passing it on, so a test can
// count what the grid reports. The list is a member and therefore exists before the constructor
// body creates the window and until after the destructor has destroyed it.
class CPage : public CWnd {
public:
    CPage() { CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr); }
    ~CPage() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER)
            sent.push_back({message, wParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Both the message and its wParam must match; the lParam is not recorded.
    int Count(UINT message, WPARAM wParam) const
    {
        int n = 0;
        for (const Sent& s : sent)
            n += s.message == message && s.wParam == wParam ? 1 : 0;
        return n;
    }
    std::vector<Sent> sent;
};

class CockpitGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The height of 120 holds the title row and five rows of 20 pixels, so half of the ten
        // data rows lie outside and the grid can scroll.
        ASSERT_TRUE(grid.Create(CRect(0, 0, 220, 120), &page, 2, WS_CHILD | WS_VISIBLE, 500, 7));
        grid.SetRowCount(kRows);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        for (int r = 0; r < kRows; ++r) {
            grid.SetRowHeight(r, 20);
            // Each row gets its own text, 323 in row 3 for example, so a cell that was overwritten
            // is found by its row.
            grid.SetItemText(r, 1, std::to_string(r * 100 + 23).c_str());
        }
        grid.SetColumnWidth(0, 100);
        grid.SetColumnWidth(1, 80);
        grid.SetColumnWidth(2, 20);
        grid.ResetScrollBars();
        kvtest::ui::Pump();
    }

    // The page is declared before the grid and so is destroyed after it, as the parent must
    // outlive the child.
    CPage page;
    CCockpitGrid grid{7};
};

TEST_F(CockpitGridTest, TheLastOfSeveralSpinsStaysDisabled)
{
    grid.EnableSpins(TRUE);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(grid.IsSpinEnabled(i)) << i;
    EXPECT_FALSE(grid.IsSpinEnabled(6));
    // All spins are switched off first, so the states checked below come from EnableValueSpins
    // alone: 1 to 5 on, 0 and 6 off.
    grid.EnableSpins(FALSE);
    grid.EnableValueSpins();
    EXPECT_FALSE(grid.IsSpinEnabled(0));
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(grid.IsSpinEnabled(i)) << i;
    EXPECT_FALSE(grid.IsSpinEnabled(6));

    // With a single spin the last one is also the first, and it is enabled: the exception holds
    // for several spins only.
    CCockpitGrid number(1);
    ASSERT_TRUE(number.Create(CRect(0, 150, 220, 170), &page, 3, WS_CHILD | WS_VISIBLE, 600, 1));
    number.EnableSpins(TRUE);
    EXPECT_TRUE(number.IsSpinEnabled(0));
}

TEST_F(CockpitGridTest, SpinsReportToTheGridsParent)
{
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(grid.GetSpin(i)->GetTarget(), &page) << i;
}

TEST_F(CockpitGridTest, TypingForARowOutsideTheGridOnlyNotifies)
{
    // Without an edited cell there is no row to write to. The page must still get the notification
    // once, and the loop shows that no text in column 1 has changed.
    grid.SendMessage(WM_MODULEACTION, GRIDACT_EDITCHANGED, 0);  // no edited cell
    EXPECT_EQ(page.Count(WM_MODULEACTION, GRIDACT_EDITCHANGED), 1);
    for (int r = 0; r < kRows; ++r)
        EXPECT_STREQ(static_cast<const char*>(grid.GetItemText(r, 1)), std::to_string(r * 100 + 23).c_str()) << r;
    grid.SendMessage(WM_MODULEACTION, GRIDACT_EDITDONE, 0);
    EXPECT_EQ(page.Count(WM_MODULEACTION, GRIDACT_EDITDONE), 1);
}

TEST_F(CockpitGridTest, ScrollingLeavesTheEditorWhereItWas)
{
    grid.EnableVerticalScroll();
    grid.SetEditable(TRUE);
    grid.SetRowEditMask(0xFFFFFFFFu);
    grid.StartEdit(1, 1, FALSE);
    // The rest of the test has a meaning only with an open editor, so it stops here if none is
    // visible.
    ASSERT_TRUE(grid.GetEditor()->IsWindowVisible());
    CRect before;
    grid.GetEditor()->GetWindowRect(&before);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // The wParam carries the grid's address, so this count shows both that one line step gives one
    // report and which grid sent it.
    EXPECT_EQ(page.Count(WM_GRIDSCROLLED, reinterpret_cast<WPARAM>(&grid)), 1);
    EXPECT_TRUE(grid.GetEditor()->IsWindowVisible());
    CRect after;
    grid.GetEditor()->GetWindowRect(&after);
    // Screen rectangles can be compared directly because the page does not move in between.
    EXPECT_EQ(after, before);
}

}  // namespace

}  // namespace CockpitGridTests
