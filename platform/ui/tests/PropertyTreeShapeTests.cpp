// The shape of a property-tree control built on the layer: a window of its own class that
// creates a scrolling list pane and a self-drawn description pane, double-buffered painting
// with fonts, check boxes and edges, a column divider dragged with capture, an inverted line
// and a size cursor, keyboard focus moves that scroll, WM_NOTIFY to the owner, a tool tip,
// and an in-place edit that commits on Return and on losing the focus.
#include "UiTestSupport.h"

#include "platform/ui/Edit.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Static.h"
#include "platform/ui/ToolTipCtrl.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

namespace PropertyTreeShapeTests {

using namespace uitest;

namespace {

// Builds a small property tree from nested windows and drives it with simulated mouse and keyboard
// input. Tree creates a ListPane above an InfoPane while it is being created itself, and lends the
// list its fonts. The list keeps the divider, scroll offset and focused row as plain fields: input
// handlers change them and invalidate, and OnPaint redraws the rows from them. When a divider drag
// ends, the list notifies the window that owns the tree. ItemEdit stands apart and records the
// text at each commit.
constexpr int kRowHeight = 21;  // pixels
// 12 rows of 21 pixels are 252 pixels, more than the 160 the list gets in these tests, so it has
// to scroll.
constexpr int kRows = 12;
constexpr UINT kColumnMoved = static_cast<UINT>(-1109);

// The header must stay the first member: the receiver gets the address as an NMHDR, checks the
// code, and only then reads it as an NmColumn.
struct NmColumn {
    NMHDR hdr;
    int column;
};

// Shared fonts: normal and bold from the default GUI font.
struct Fonts {
    CFont normal;
    CFont bold;
    Fonts()
    {
        LOGFONT log{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log);
        normal.CreateFontIndirect(&log);
        // Only the weight changes between the two calls, so both fonts share face and height.
        log.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&log);
    }
};

class ListPane : public CWnd {
public:
    int column = 100;  // divider, pixels from the left
    int offset = 0;    // scroll offset, pixels
    // No row has the focus at first; the first Down then moves to row 0.
    int focus = -1;
    bool dragging = false;
    // Where the inverted line now stands. It must be kept, since the line is erased by inverting
    // the same place again.
    int dragX = 0;
    // Borrowed from the tree and used by OnPaint without a null check, so it must be set before
    // the window is created.
    Fonts* fonts = nullptr;

    BOOL Create(const RECT& rect, CWnd* parent)
    {
        return CWnd::CreateEx(
            0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, parent, 100);
    }
    // The highest position a scroll bar allows is its maximum minus the page plus 1. With a height
    // of 160 the page is 161, which gives 252 - 161 + 1 = 92, exactly the 252 - 160 pixels that do
    // not fit. The position is not in the mask, so this call does not set it.
    void UpdateScrollbar()
    {
        CRect client;
        GetClientRect(&client);
        SCROLLINFO info{
            sizeof info, SIF_RANGE | SIF_PAGE, 0, kRows * kRowHeight, static_cast<UINT>(client.Height() + 1), 0, 0};
        SetScrollInfo(SB_VERT, &info);
    }
    // Scrolls by the least amount that shows the whole row. In a pane 160 high at offset 0, row 8
    // spans 168 to 189, so the offset becomes 189 - 160 = 29; a row already in view leaves it
    // alone.
    void EnsureVisible(int row)
    {
        CRect client;
        GetClientRect(&client);
        const int top = row * kRowHeight;
        if (top < offset)
            offset = top;
        else if (top + kRowHeight > offset + client.Height())
            offset = top + kRowHeight - client.Height();
        SetScrollPos(SB_VERT, offset);
        // Read back because the scroll bar limits the position to its range; the offset that is
        // painted must agree with it.
        offset = GetScrollPos(SB_VERT);
        Invalidate(FALSE);
    }

protected:
    CBitmap m_back;
    CSize m_backSize;

    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        // The bitmap is replaced only when the pane outgrows it in one direction; a smaller pane
        // goes on using the larger bitmap.
        if (cx > m_backSize.cx || cy > m_backSize.cy) {
            // The old bitmap must go first, as a CBitmap that still holds a handle cannot take a
            // new one.
            m_back.DeleteObject();
            CClientDC dc(this);
            m_back.CreateCompatibleBitmap(&dc, cx, cy);
            m_backSize = CSize(cx, cy);
        }
        UpdateScrollbar();
    }
    // Draws all rows into the bitmap and then copies the result in one step, so no half-drawn
    // state shows. The handlers can therefore invalidate without erasing the background.
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&m_back);
        memory.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
        memory.SetBkMode(TRANSPARENT);
        for (int row = 0; row < kRows; ++row) {
            // Rows scrolled out of the pane get coordinates outside it and are clipped.
            const int y = row * kRowHeight - offset;
            CRect label(20, y, column, y + kRowHeight);
            memory.FillSolidRect(0, y, client.Width(), kRowHeight,
                                 row == focus ? RGB(255, 204, 133) : RGB(255, 255, 255));
            memory.SelectObject(row % 2 ? &fonts->bold : &fonts->normal);
            memory.DrawText(row % 2 ? "Group" : "Value", -1, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            CRect box(4, y + 4, 18, y + 18);
            memory.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (row == 0 ? DFCS_CHECKED : 0));
            CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
            CPen* oldPen = memory.SelectObject(&shadow);
            memory.MoveTo(column, y);
            memory.LineTo(column, y + kRowHeight);
            // The pen is local to the loop body and must be out of the context before it is
            // destroyed.
            memory.SelectObject(oldPen);
        }
        // Drawn after the rows, which would otherwise cover the edge.
        memory.DrawEdge(&client, EDGE_SUNKEN, BF_RECT);
        CRect box;
        dc.GetClipBox(&box);
        // Copies just the box around the area that needs repainting, from the same coordinates in
        // the bitmap.
        dc.BitBlt(box.left, box.top, box.Width(), box.Height(), &memory, box.left, box.top, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a context, and OnSize may have to
        // delete this one later.
        memory.SelectObject(old);
    }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
    {
        // The message carries no position, so the cursor is asked for it. With the divider at 100,
        // x from 95 to 105 shows the size cursor, the same range in which OnLButtonDown starts a
        // drag.
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (hitTest == HTCLIENT && std::abs(point.x - column) <= 5) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return CWnd::OnSetCursor(wnd, hitTest, message);
    }
    // Inverts the two pixel columns x - 1 and x. A second call with the same x restores what was
    // there, so calls must come in pairs unless a repaint covers the line.
    void InvertLine(int x)
    {
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.PatBlt(x - 1, 0, 2, client.Height(), DSTINVERT);
    }
    afx_msg void OnLButtonDown(UINT, CPoint point)
    {
        SetFocus();
        if (std::abs(point.x - column) > 5)
            return;
        dragging = true;
        // With the capture, moves and the release still arrive when the mouse leaves the pane.
        SetCapture();
        // The line starts at the divider, not at the mouse: a press at 101 draws it at 100.
        dragX = column;
        InvertLine(dragX);
    }
    afx_msg void OnMouseMove(UINT, CPoint point)
    {
        if (!dragging)
            return;
        // Erase at the old place, then draw at the new one; changing dragX first would leave the
        // old line on the screen.
        InvertLine(dragX);
        dragX = point.x;
        InvertLine(dragX);
    }
    afx_msg void OnLButtonUp(UINT, CPoint point)
    {
        if (!dragging)
            return;
        InvertLine(dragX);
        dragging = false;
        ::ReleaseCapture();
        column = point.x;
        Invalidate(FALSE);
        NmColumn note{};
        // The note names the tree as its sender, not this pane, and goes to the tree's parent. It
        // can live on the stack because SendMessage returns only after the message has been
        // handled.
        note.hdr.hwndFrom = GetParent()->m_hWnd;
        note.hdr.idFrom = static_cast<UINT_PTR>(GetParent()->GetDlgCtrlID());
        note.hdr.code = kColumnMoved;
        note.column = column;
        GetParent()->GetParent()->SendMessage(WM_NOTIFY, note.hdr.idFrom, reinterpret_cast<LPARAM>(&note));
    }
    // Keeps the focus within 0 to 11: Down on the last row and Up on the first do nothing.
    afx_msg void OnKeyDown(UINT key, UINT, UINT)
    {
        if (key == VK_DOWN && focus + 1 < kRows)
            EnsureVisible(++focus);
        else if (key == VK_UP && focus > 0)
            EnsureVisible(--focus);
        else if (key == VK_HOME)
            EnsureVisible(focus = 0);
        else if (key == VK_END)
            EnsureVisible(focus = kRows - 1);
    }
    // Claims arrows and the other keys, which dialog navigation could otherwise take before
    // OnKeyDown sees them.
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        CRect client;
        GetClientRect(&client);
        int next = offset;
        switch (code) {
        case SB_LINEDOWN:
            next += kRowHeight;
            break;
        case SB_LINEUP:
            next -= kRowHeight;
            break;
        case SB_THUMBTRACK:
            next = static_cast<int>(pos);
            break;
        // Other scroll codes leave the offset as it is.
        default:
            return;
        }
        // The new position may lie outside the range, for example -21 after a line up at the top;
        // the scroll bar limits it and the offset takes the result.
        SetScrollPos(SB_VERT, next);
        offset = GetScrollPos(SB_VERT);
        Invalidate(FALSE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ListPane, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// The description pane: a static that paints itself.
class InfoPane : public CStatic {
protected:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 128, 0));
        dc.DrawEdge(&client, BDR_SUNKENOUTER, BF_RECT);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(InfoPane, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

class Tree : public CWnd {
public:
    ListPane list;
    InfoPane info;
    Fonts fonts;

    BOOL Create(const RECT& rect, CWnd* parent)
    {
        // Must come before CreateEx, which sends WM_CREATE and so creates the list from within the
        // call.
        list.fonts = &fonts;
        return CWnd::CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW)), "",
                              WS_CHILD | WS_VISIBLE | 0x1, rect, parent, 100);
    }

protected:
    // Splits the height into the list and a strip of 40 pixels for the description: a tree 200
    // high gives 160 and 40. Returning -1 makes the creation of the tree itself fail.
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        if (CWnd::OnCreate(create) == -1)
            return -1;
        CRect client(0, 0, create->cx, create->cy);
        if (!list.Create(CRect(0, 0, client.right, client.bottom - 40), this))
            return -1;
        if (!info.Create("", WS_CHILD | WS_VISIBLE, CRect(0, client.bottom - 40, client.right, client.bottom), this,
                         0xFFFF))
            return -1;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Tree, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

// The in-place editor of a value: commits on Return and when it loses the focus.
class ItemEdit : public CEdit {
public:
    std::vector<std::string> commits;

protected:
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        if (key == VK_RETURN) {
            Commit();
            return;  // swallowed: the edit never sees it
        }
        CEdit::OnKeyDown(key, repeat, flags);
    }
    // Return arrives as a key and again as a character, so it has to be dropped here too.
    afx_msg void OnChar(UINT character, UINT repeat, UINT flags)
    {
        if (character == '\r')
            return;
        CEdit::OnChar(character, repeat, flags);
    }
    // Commits whether or not the text has changed since the last commit.
    afx_msg void OnKillFocus(CWnd* newWnd)
    {
        CEdit::OnKillFocus(newWnd);
        Commit();
    }
    void Commit()
    {
        CString text;
        GetWindowText(text);
        commits.push_back(static_cast<const char*>(text));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ItemEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

class PropertyTreeShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateTopLevel("Page", CRect(0, 0, 400, 300)));
        // The cast alone is harmless for other messages: the header is read only once the message
        // is known to be WM_NOTIFY.
        owner.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (message == WM_NOTIFY && header->code == kColumnMoved)
                movedTo.push_back(reinterpret_cast<const NmColumn*>(lParam)->column);
            return false;
        };
        ASSERT_TRUE(tree.Create(CRect(10, 10, 310, 210), &owner));
        Pump();
    }
    void TearDown() override
    {
        // Takes the tree and its panes with it, since destroying a window destroys its children.
        owner.DestroyWindow();
        Pump();
    }

    RecordingWnd owner;
    Tree tree;
    std::vector<int> movedTo;
};

TEST_F(PropertyTreeShape, PanesAreLaidOutAndPaintThroughTheirBackBuffer)
{
    CRect list;
    tree.list.GetClientRect(&list);
    EXPECT_EQ(list.Height(), 160);
    EXPECT_EQ(list.Width(), 300 - GetSystemMetrics(SM_CXVSCROLL));  // the rows do not fit: a scroll bar

    const platform::ImageData picture = Picture(tree.list.m_hWnd);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Pixel(0, 0), ::GetSysColor(COLOR_3DSHADOW));  // the sunken edge
    EXPECT_EQ(picture.Pixel(60, kRowHeight + 1), RGB(255, 255, 255));
    EXPECT_EQ(picture.Pixel(100, 5), ::GetSysColor(COLOR_BTNSHADOW));  // the divider
    // Counts dark pixels in an 8 by 8 square inside the box, clear of its border; an empty box
    // would have almost none.
    int checkInk = 0;
    for (int y = 7; y < 15; ++y)
        for (int x = 7; x < 15; ++x)
            checkInk += GetRValue(picture.Pixel(x, y)) < 64 ? 1 : 0;
    EXPECT_GT(checkInk, 10);  // the first row's box is checked

    const platform::ImageData infoPicture = Picture(tree.info.m_hWnd);
    EXPECT_EQ(infoPicture.Pixel(20, 20), RGB(0, 128, 0));  // the static drew itself
}

TEST_F(PropertyTreeShape, TheDividerIsDraggedWithCaptureAndReportedToTheOwner)
{
    const HWND list = tree.list.m_hWnd;
    Move(list, POINT{101, 30});
    EXPECT_EQ(WidgetOf(list)->cursor().shape(), Qt::SizeHorCursor);
    Press(list, POINT{101, 30});
    EXPECT_EQ(::GetCapture(), list);
    Move(list, POINT{150, 30}, Qt::LeftButton);
    Pump();
    // While dragging, the inverted line shows at the mouse (white rows turn black).
    const platform::ImageData dragging = Picture(list);
    // The line covers x 149 and 150 here, and y 24 lies in the white second row.
    EXPECT_EQ(dragging.Pixel(150, kRowHeight + 3), RGB(0, 0, 0));
    Release(list, POINT{150, 30});
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(tree.list.column, 150);
    EXPECT_EQ(movedTo, std::vector<int>{150});
    Pump();
    const platform::ImageData after = Picture(list);
    EXPECT_EQ(after.Pixel(149, kRowHeight + 3), RGB(255, 255, 255));  // the line is gone
    EXPECT_EQ(after.Pixel(150, kRowHeight + 3), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(PropertyTreeShape, KeysMoveTheFocusAndScrollItIntoView)
{
    tree.list.SetFocus();
    const HWND list = tree.list.m_hWnd;
    // Nine presses lead from -1 to row 8, whose bottom edge is at 9 * 21 = 189; less the height of
    // 160 that is an offset of 29.
    for (int i = 0; i < 9; ++i)
        KeyClick(list, Qt::Key_Down);
    EXPECT_EQ(tree.list.focus, 8);
    EXPECT_EQ(tree.list.offset, 9 * kRowHeight - 160);
    EXPECT_EQ(tree.list.GetScrollPos(SB_VERT), tree.list.offset);
    KeyClick(list, Qt::Key_Home);
    EXPECT_EQ(tree.list.offset, 0);
    KeyClick(list, Qt::Key_End);
    // The last row ends at 252, so its offset of 92 is also the scroll limit.
    EXPECT_EQ(tree.list.GetScrollPos(SB_VERT), tree.list.GetScrollLimit(SB_VERT));
    // The wheel goes to the pane under the mouse; unhandled, it reaches the parent.
    owner.Clear();
    Wheel(list, POINT{50, 50}, 120);
    EXPECT_EQ(owner.Count(WM_MOUSEWHEEL), 1u);
}

TEST_F(PropertyTreeShape, TheToolTipShowsTheToolUnderTheMouse)
{
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&tree));
    // The right side is exclusive, so the tool covers x 95 to 105, the range in which the divider
    // can be grabbed.
    CRect area(95, 0, 106, 160);
    ASSERT_TRUE(tips.AddTool(&tree.list, "Drag to resize", &area, 1));
    EXPECT_EQ(tips.GetToolCount(), 1);
    QWidget* widget = WidgetOf(tree.list.m_hWnd);
    const QPoint inside = WidgetPoint(tree.list.m_hWnd, POINT{100, 40});
    // Sent directly, so the test need not wait for the hover delay.
    QHelpEvent event(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
    EXPECT_EQ(QToolTip::text(), "Drag to resize");
    EXPECT_TRUE(QToolTip::isVisible());
    tips.Activate(FALSE);  // hides the tip (Qt lets it fade for a moment)
    EXPECT_TRUE(PumpUntil([] { return !QToolTip::isVisible(); }, 3s));
    QHelpEvent again(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &again);
    EXPECT_FALSE(QToolTip::isVisible());
    tips.DestroyWindow();
}

TEST_F(PropertyTreeShape, InPlaceEditCommitsOnReturnAndOnLosingTheFocus)
{
    ItemEdit edit;
    // Lies over the value of the second row, which starts at y 21, and just right of the divider
    // at 100.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(105, 21, 290, 41), &tree.list, 500));
    Pump();
    edit.SetFocus();
    TypeText(edit.m_hWnd, "12");
    KeyClick(edit.m_hWnd, Qt::Key_Return);
    ASSERT_EQ(edit.commits.size(), 1u);
    EXPECT_EQ(edit.commits[0], "12");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "12");  // Return never reached the edit
    // The edit kept its focus and text after Return, so this digit is appended and the next commit
    // reads "125".
    TypeText(edit.m_hWnd, "5");
    tree.list.SetFocus();
    ASSERT_EQ(edit.commits.size(), 2u);
    EXPECT_EQ(edit.commits[1], "125");
    edit.DestroyWindow();
}

}  // namespace

}  // namespace PropertyTreeShapeTests
