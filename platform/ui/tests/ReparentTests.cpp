// SetParent: a child window moved below another window keeps its coordinates (now in the new
// parent's client area), is clipped by it, comes first in its z-order, leaves the old parent's
// child list and goes when the new parent is destroyed; controls that keep the parent they were
// created with still report there, statics and buttons report to the new one.
#include "UiTestSupport.h"

#include "platform/core/LastError.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ReparentTests {

namespace {

using namespace uitest;

// Moves windows between parents and checks the result three ways: through the window tree, through
// the pixels of the page and through the messages each parent records. The fixture builds a page
// that holds a strip and the window to be moved, with a cover inside the strip. Each of the four
// has its own fill colour, so a single pixel tells which window is on top there. The tests differ
// in what they move: the prepared child, windows whose move must be refused, and real controls
// created in the page.
constexpr UINT kStripId = 10;
constexpr UINT kCoverId = 11;
constexpr UINT kMovedId = 12;

class Reparent : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.fill = kBlue;
        strip.fill = kGreen;
        cover.fill = kGray;
        moved.fill = kRed;
        ASSERT_TRUE(page.CreateTopLevel("page", CRect(0, 0, 200, 120), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(strip.CreateChild(&page, CRect(20, 30, 140, 90), kStripId));
        ASSERT_TRUE(cover.CreateChild(&strip, CRect(0, 0, 60, 40), kCoverId));
        // Placed for the strip: (10, 8) inside it, reaching 20 pixels beyond its right edge.
        ASSERT_TRUE(moved.CreateChild(&page, CRect(10, 8, 140, 28), kMovedId));
        ASSERT_TRUE(PumpUntil([&] { return Picture(page.m_hWnd).Pixel(10, 8) == kRed; }));
    }

    // Walks the direct children in z-order from GW_CHILD on; a grandchild is not found.
    static bool HasChild(HWND parent, HWND child)
    {
        std::vector<HWND> found;
        for (HWND at = ::GetWindow(parent, GW_CHILD); at; at = ::GetWindow(at, GW_HWNDNEXT))
            found.push_back(at);
        return std::find(found.begin(), found.end(), child) != found.end();
    }

    RecordingWnd page;
    RecordingWnd strip;
    RecordingWnd cover;
    RecordingWnd moved;
};

TEST_F(Reparent, TheChildLandsInTheNewParentAboveItsSiblingsAndClippedByIt)
{
    EXPECT_EQ(moved.SetParent(&strip), &page) << "the old parent is returned";
    EXPECT_EQ(moved.GetParent(), &strip);
    EXPECT_TRUE(::IsChild(strip.m_hWnd, moved.m_hWnd));
    EXPECT_EQ(::GetWindow(strip.m_hWnd, GW_CHILD), moved.m_hWnd) << "first in the new parent's z-order";
    EXPECT_FALSE(HasChild(page.m_hWnd, moved.m_hWnd)) << "gone from the old parent's children";
    EXPECT_EQ(::GetDlgItem(page.m_hWnd, kMovedId), nullptr);
    EXPECT_EQ(::GetDlgItem(strip.m_hWnd, kMovedId), moved.m_hWnd);

    CRect placed;
    moved.GetWindowRect(&placed);
    // GetWindowRect answers in screen coordinates, so the result is mapped into the strip before
    // comparing. Clipping does not shrink the rectangle: it keeps its width of 130 though the
    // strip is only 120 wide.
    strip.ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(10, 8, 140, 28)) << "the same numbers, now in the strip's client area";

    struct Probe {
        int x, y;
        COLORREF colour;
        const char* what;
    };
    // Probes are in the page's coordinates, with the strip at (20, 30). The child's (10, 8)
    // becomes (30, 38) and its rectangle (30, 38, 160, 58), of which the strip shows columns up to
    // 139. The cover spans (20, 30, 80, 70), so (75, 45) lies in both and shows which is on top.
    const Probe probes[] = {
        {10, 8, kBlue, "the old place shows the page"},
        {29, 37, kGray, "the sibling beside the child's corner"},
        {120, 80, kGreen, "the strip below the child"},
        {30, 38, kRed, "the child at the strip's (10, 8)"},
        {75, 45, kRed, "above the sibling that was there first"},
        {30, 60, kGray, "the sibling below the child"},
        {139, 47, kRed, "the strip's last column"},
        {145, 47, kBlue, "beyond the strip the child is clipped"},
    };
    // The move is painted later, so wait for the child's new corner before taking the one picture
    // that all probes read.
    ASSERT_TRUE(PumpUntil([&] { return Picture(page.m_hWnd).Pixel(30, 38) == kRed; }));
    const platform::ImageData picture = Picture(page.m_hWnd);
    for (const Probe& probe : probes)
        EXPECT_EQ(picture.Pixel(probe.x, probe.y), probe.colour) << probe.what;

    strip.DestroyWindow();
    EXPECT_FALSE(::IsWindow(moved.m_hWnd)) << "destroyed with its new parent";
    EXPECT_TRUE(::IsWindow(page.m_hWnd));
}

TEST_F(Reparent, RefusedMovesLeaveTheWindowWhereItIs)
{
    RecordingWnd gone;
    ASSERT_TRUE(gone.CreateChild(&page, CRect(0, 0, 5, 5), 99));
    // Kept before DestroyWindow to have a handle that once named a window and no longer does.
    const HWND dead = gone.m_hWnd;
    gone.DestroyWindow();
    struct Case {
        HWND child;
        HWND newParent;
        DWORD error;
        const char* what;
    };
    const Case cases[] = {
        {strip.m_hWnd, cover.m_hWnd, ERROR_INVALID_PARAMETER, "below its own child"},
        {strip.m_hWnd, strip.m_hWnd, ERROR_INVALID_PARAMETER, "below itself"},
        {page.m_hWnd, strip.m_hWnd, ERROR_NOT_SUPPORTED, "a window without WS_CHILD"},
        {moved.m_hWnd, nullptr, ERROR_NOT_SUPPORTED, "to the desktop"},
        {moved.m_hWnd, dead, ERROR_INVALID_WINDOW_HANDLE, "below a destroyed window"},
        {dead, strip.m_hWnd, ERROR_INVALID_WINDOW_HANDLE, "a destroyed window"},
    };
    for (const Case& c : cases) {
        // Reset for each case, or a call that sets no error could pass on the code of the case
        // before: the first two expect the same one.
        SetLastError(0);
        EXPECT_EQ(::SetParent(c.child, c.newParent), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // Checked after all refusals, so a move that failed but still changed the tree shows up here.
    EXPECT_EQ(strip.GetParent(), &page);
    EXPECT_EQ(moved.GetParent(), &page);
    EXPECT_EQ(::GetWindow(strip.m_hWnd, GW_CHILD), cover.m_hWnd);
}

TEST_F(Reparent, FieldsAndSpinsReportToTheirCreatorButtonsToTheirNewParent)
{
    CEdit edit;
    CSpinButtonCtrl spin;
    CButton button;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(150, 5, 190, 25), &page, 21));
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(150, 30, 165, 50), &page, 22));
    ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(150, 60, 190, 80), &page, 23));
    spin.SetRange32(0, 10);
    // The casts give the list one element type, as the three controls are of different classes.
    for (CWnd* control : {static_cast<CWnd*>(&edit), static_cast<CWnd*>(&spin), static_cast<CWnd*>(&button)})
        ASSERT_EQ(control->SetParent(&strip), &page);
    Pump();
    // Drops what creating and moving the controls sent, so the counts below come only from the
    // actions that follow.
    page.Clear();
    strip.Clear();

    edit.SetWindowText("x");
    // The mouse messages are posted and arrive only while PumpUntil runs, whereas the text change
    // and BM_CLICK take effect at once. That is why the wait below covers WM_NOTIFY too.
    spin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    spin.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    button.SendMessage(BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !strip.Of(WM_COMMAND).empty() && !page.Of(WM_NOTIFY).empty(); }));

    const auto commandsFrom = [](const RecordingWnd& wnd, UINT id) {
        size_t count = 0;
        // The low word of wParam is the control's id and the high word the notification code.
        // Every code counts, so the edit field is checked for more than none, but the button for
        // exactly one.
        for (const Seen& seen : wnd.Of(WM_COMMAND))
            count += LOWORD(seen.wParam) == id;
        return count;
    };
    EXPECT_GT(commandsFrom(page, 21), 0u) << "EN_CHANGE goes to the window the field was made in";
    EXPECT_EQ(commandsFrom(strip, 21), 0u);
    EXPECT_FALSE(page.Of(WM_NOTIFY).empty()) << "UDN_DELTAPOS goes to the window the spin was made in";
    EXPECT_TRUE(strip.Of(WM_NOTIFY).empty());
    EXPECT_EQ(commandsFrom(strip, 23), 1u) << "BN_CLICKED goes to the button's parent of the moment";
    EXPECT_EQ(commandsFrom(page, 23), 0u);
}

}  // namespace

}  // namespace ReparentTests
