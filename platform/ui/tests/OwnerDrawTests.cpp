// Owner-drawn list rows, statics and buttons: the control asks its parent with WM_DRAWITEM and the
// right record (type, id, item, state, rectangle in client coordinates, a context that draws there);
// a parent that leaves the message to the default handling has the control's own DrawItem draw
// it; the style may come after creation; a list without the style never asks.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Static.h"

#include <gtest/gtest.h>

#include <vector>

namespace OwnerDrawTests {

using namespace uitest;

namespace {

constexpr COLORREF kRowColors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200)};

class OwnerDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("owner draw", CRect(0, 0, 360, 240), WS_POPUP | WS_VISIBLE));
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_DRAWITEM || !parentDraws)
                return false;
            const auto* record = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            records.push_back(*record);
            FillRecord(*record, record->CtlType == ODT_STATIC ? kBlue : kRowColors[record->itemID % 3]);
            result = TRUE;
            return true;
        };
    }

    // A list of three rows (item data 100 + row) over two columns, no header.
    void FillList(CListCtrl& list, DWORD style)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | style, CRect(0, 0, 300, 200),
                                &parent, 41));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Value", LVCFMT_RIGHT, 100);
        for (int row = 0; row < 3; ++row) {
            list.InsertItem(row, "row");
            list.SetItemData(row, static_cast<DWORD_PTR>(100 + row));
        }
    }

    std::vector<DRAWITEMSTRUCT> RecordsOf(UINT type) const
    {
        std::vector<DRAWITEMSTRUCT> of;
        for (const DRAWITEMSTRUCT& record : records) {
            if (record.CtlType == type)
                of.push_back(record);
        }
        return of;
    }

    RecordingWnd parent;
    bool parentDraws = true;
    std::vector<DRAWITEMSTRUCT> records;
};

// A list whose own class draws its rows in one colour.
class CPaintedList : public CListCtrl {
public:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override
    {
        ++drawn;
        FillRecord(*drawItem, RGB(10, 20, 30));
    }
    int drawn = 0;
};

class CPaintedStatic : public CStatic {
public:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override
    {
        ++drawn;
        FillRecord(*drawItem, RGB(30, 20, 10));
    }
    int drawn = 0;
    int moves = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE)
            ++moves;
        return CStatic::WindowProc(message, wParam, lParam);
    }
};

TEST_F(OwnerDraw, ListRowsAreDrawnByTheParent)
{
    CListCtrl list;
    FillList(list, LVS_OWNERDRAWFIXED);
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    parent.SetFocus();  // the window's activation may have given the list the focus
    ASSERT_NE(::GetFocus(), list.m_hWnd);
    records.clear();
    list.Invalidate();
    Pump();
    const platform::ImageData picture = Picture(list.m_hWnd);
    const std::vector<DRAWITEMSTRUCT> rows = RecordsOf(ODT_LISTVIEW);
    ASSERT_GE(rows.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        CRect bounds;
        ASSERT_TRUE(list.GetItemRect(row, &bounds, LVIR_BOUNDS));
        bool seen = false;
        for (const DRAWITEMSTRUCT& record : rows) {
            if (record.itemID != static_cast<UINT>(row))
                continue;
            seen = true;
            EXPECT_EQ(record.CtlID, 41u);
            EXPECT_EQ(record.hwndItem, list.m_hWnd);
            EXPECT_EQ(record.itemAction, ODA_DRAWENTIRE);
            EXPECT_EQ(record.itemData, static_cast<ULONG_PTR>(100 + row));
            EXPECT_EQ(CRect(record.rcItem), bounds);
            // The list does not have the focus: selected, but no focus state.
            EXPECT_EQ(record.itemState, row == 1 ? ODS_SELECTED : 0u);
        }
        EXPECT_TRUE(seen);
        // What the parent drew stands where the row is, in both columns.
        EXPECT_EQ(picture.Pixel(bounds.left + 5, bounds.top + 2), kRowColors[row]);
        EXPECT_EQ(picture.Pixel(bounds.right - 5, bounds.bottom - 2), kRowColors[row]);
    }
    // Below the last row the list shows its background.
    CRect last;
    ASSERT_TRUE(list.GetItemRect(2, &last, LVIR_BOUNDS));
    EXPECT_EQ(picture.Pixel(50, last.bottom + 10), kWhite);

    // With the focus, the focused row says so.
    list.SetFocus();
    records.clear();
    list.Invalidate();
    Pump();
    Picture(list.m_hWnd);
    bool focusedRowSeen = false;
    for (const DRAWITEMSTRUCT& record : RecordsOf(ODT_LISTVIEW)) {
        EXPECT_EQ(record.itemState, record.itemID == 1 ? ODS_SELECTED | ODS_FOCUS : 0u);
        focusedRowSeen = focusedRowSeen || record.itemID == 1;
    }
    EXPECT_TRUE(focusedRowSeen);
}

TEST_F(OwnerDraw, ListRowsFallBackToTheClassAndFollowTheStyle)
{
    // Without the style nobody is asked, whatever the parent would do.
    CPaintedList list;
    FillList(list, 0);
    records.clear();
    Pump();
    Picture(list.m_hWnd);
    EXPECT_TRUE(RecordsOf(ODT_LISTVIEW).empty());
    EXPECT_EQ(list.drawn, 0);

    // The style set later: the parent draws.
    list.ModifyStyle(0, LVS_OWNERDRAWFIXED);
    Pump();
    Picture(list.m_hWnd);
    EXPECT_FALSE(RecordsOf(ODT_LISTVIEW).empty());
    EXPECT_EQ(list.drawn, 0);

    // A parent that does not draw: the list's own class does.
    parentDraws = false;
    list.Invalidate();
    Pump();
    const platform::ImageData picture = Picture(list.m_hWnd);
    EXPECT_GE(list.drawn, 3);
    CRect row;
    ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
    EXPECT_EQ(picture.Pixel(row.left + 5, row.top + 2), RGB(10, 20, 30));
}

TEST_F(OwnerDraw, StaticAsksItsParentOnEveryPaint)
{
    CStatic label;
    ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, CRect(10, 10, 110, 30), &parent, 52));
    Pump();
    EXPECT_EQ(Picture(label.m_hWnd).Pixel(50, 10), kBlue);
    std::vector<DRAWITEMSTRUCT> statics = RecordsOf(ODT_STATIC);
    ASSERT_FALSE(statics.empty());
    EXPECT_EQ(statics.back().CtlID, 52u);
    EXPECT_EQ(statics.back().hwndItem, label.m_hWnd);
    EXPECT_EQ(CRect(statics.back().rcItem), CRect(0, 0, 100, 20));
    EXPECT_EQ(statics.back().itemState, 0u);

    records.clear();
    label.EnableWindow(FALSE);
    label.Invalidate();
    Pump();
    statics = RecordsOf(ODT_STATIC);
    ASSERT_FALSE(statics.empty());
    EXPECT_EQ(statics.back().itemState, ODS_DISABLED);
}

class CPaintedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override
    {
        states.push_back(drawItem->itemState);
        FillRecord(*drawItem, RGB(40, 50, 60));
    }
    std::vector<UINT> states;
};

TEST_F(OwnerDraw, ButtonAsksItsParentWithItsState)
{
    CButton button;
    ASSERT_TRUE(button.Create("text", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 50), &parent, 54));
    Pump();
    EXPECT_EQ(Picture(button.m_hWnd).Pixel(50, 20), kRowColors[0]);  // the parent's colour for item 0
    const struct {
        const char* what;
        BOOL pressed;
        BOOL enabled;
        UINT state;
    } rows[] = {
        {"pressed", TRUE, TRUE, ODS_SELECTED},
        {"released", FALSE, TRUE, 0u},
        {"disabled", FALSE, FALSE, ODS_DISABLED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        records.clear();
        button.EnableWindow(row.enabled);
        button.SetState(row.pressed);
        button.Invalidate();
        Pump();
        Picture(button.m_hWnd);
        const std::vector<DRAWITEMSTRUCT> drawn = RecordsOf(ODT_BUTTON);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().CtlID, 54u);
        EXPECT_EQ(drawn.back().hwndItem, button.m_hWnd);
        EXPECT_EQ(CRect(drawn.back().rcItem), CRect(0, 0, 100, 40));
        EXPECT_EQ(drawn.back().itemState & ~static_cast<UINT>(ODS_FOCUS), row.state);
    }
}

TEST_F(OwnerDraw, ButtonDrawsItselfWhenTheParentDoesNotAndPressedByTheMouse)
{
    parentDraws = false;
    CPaintedButton button;
    ASSERT_TRUE(button.Create("text", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 110, 50), &parent, 55));
    Pump();
    EXPECT_EQ(Picture(button.m_hWnd).Pixel(50, 20), RGB(40, 50, 60));
    button.states.clear();
    Press(button.m_hWnd, POINT{20, 20});
    Pump();
    Picture(button.m_hWnd);
    ASSERT_FALSE(button.states.empty());
    EXPECT_TRUE(button.states.back() & ODS_SELECTED);
    Release(button.m_hWnd, POINT{20, 20});
    Pump();
    Picture(button.m_hWnd);
    EXPECT_FALSE(button.states.back() & ODS_SELECTED);
}

TEST_F(OwnerDraw, StaticTurnedOwnerDrawnAfterCreation)
{
    CPaintedStatic label;
    ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 30), &parent, 53));
    Pump();
    Picture(label.m_hWnd);
    EXPECT_TRUE(RecordsOf(ODT_STATIC).empty());

    parentDraws = false;
    label.ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW | SS_NOTIFY);
    Pump();
    EXPECT_EQ(Picture(label.m_hWnd).Pixel(50, 10), RGB(30, 20, 10));
    EXPECT_GE(label.drawn, 1);
    // Drawn by its owner, it also gets the mouse moving over it without a button held.
    Move(label.m_hWnd, POINT{20, 5});
    EXPECT_EQ(label.moves, 1);
}

TEST_F(OwnerDraw, OwnerDrawnStaticReportsClicksOnlyWithNotify)
{
    struct ClickCase {
        DWORD style;
        int commands;
    };
    for (const ClickCase& c : {ClickCase{SS_OWNERDRAW, 0}, ClickCase{SS_OWNERDRAW | SS_NOTIFY, 1}}) {
        SCOPED_TRACE(c.style);
        CStatic label;
        ASSERT_TRUE(label.Create("link", WS_CHILD | WS_VISIBLE | c.style, CRect(10, 40, 110, 60), &parent, 54));
        Pump();
        parent.Clear();
        Click(label.m_hWnd, POINT{20, 10});
        int clicked = 0;
        for (const Seen& seen : parent.Of(WM_COMMAND)) {
            if (HIWORD(seen.wParam) == STN_CLICKED && LOWORD(seen.wParam) == 54 &&
                reinterpret_cast<HWND>(seen.lParam) == label.m_hWnd)
                ++clicked;
        }
        EXPECT_EQ(clicked, c.commands);
        label.DestroyWindow();
    }
}

}  // namespace

}  // namespace OwnerDrawTests
