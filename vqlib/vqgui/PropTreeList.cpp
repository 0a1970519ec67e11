// PropTree::CPropTreeList: painting, scrolling, mouse and keys of the list pane (see
// PropTreeList.h).
#include "vqlib/vqgui/PropTreeList.h"

#include "vqlib/vqgui/GuiLog.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

#include <algorithm>
#include <array>
#include <vector>

namespace PropTree {

namespace {

constexpr UINT kListControlId = 100;
// 45 % of a colour component plus 55 % of white (255 × 55 = 14025), in hundredths.
constexpr unsigned kWashKeep = 45;
// Washing computes (45 × c + 14025) / 100 in whole numbers: 0 becomes 140, 128 becomes 197 and 255
// stays 255, so white areas do not change.
constexpr unsigned kWashWhite = 14025;

}  // namespace

BEGIN_MESSAGE_MAP(CPropTreeList, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_GETDLGCODE()
ON_WM_VSCROLL()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(CPropTreeList::kSettleScrollbarMessage, OnSettleScrollbar)
END_MESSAGE_MAP()

CPropTreeList::CPropTreeList() = default;

CPropTreeList::~CPropTreeList()
{
    // The window goes first (CWnd's destructor would destroy it after the bitmap).
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_BackBuffer.DeleteObject();
}

BOOL CPropTreeList::Create(const RECT& rect, CWnd* pParentWnd)
{
    LPCTSTR className = nullptr;
    try {
        // CS_DBLCLKS is needed for OnLButtonDblClk to be called at all. The class has no
        // background brush, since OnPaint covers the whole client area from the back buffer and an
        // erase before it would flicker.
        className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr,
                                        nullptr);
    } catch (CResourceException* e) {
        // MFC throws this as a pointer that the catcher must delete. className stays null, and
        // window creation goes on with the framework's default class.
        e->Delete();
        GUI_LOG_IN("PropTree::CPropTreeList::Create", VQGUI_LEVEL_WARNING, "List: AfxRegisterWndClass failed!");
    }
    return CWnd::Create(className, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd, kListControlId);
}

BOOL CPropTreeList::SetMode(int nMode)
{
    // The mode decides the window style in PreCreateWindow, so it can be set only before the
    // window exists; an unknown mode is refused as well.
    if (::IsWindow(m_hWnd) || (nMode != ModeNormal && nMode != ModeDisplayOnly))
        return FALSE;
    m_nMode = nMode;
    return TRUE;
}

BOOL CPropTreeList::PreCreateWindow(CREATESTRUCT& create)
{
    if (m_nMode == ModeDisplayOnly)
        create.style &= ~WS_VSCROLL;
    return CWnd::PreCreateWindow(create);
}

BOOL CPropTreeList::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam >= VK_F1 &&
        pMsg->wParam <= VK_F8)
        return FALSE;
    return CWnd::PreTranslateMessage(pMsg);
}

// --- Scrolling ---------------------------------------------------------------------------------

void CPropTreeList::MarkScrollbarStale()
{
    // The old flag tells whether a settle is already due, so a run of changes to the tree posts
    // one message instead of one for each change.
    const bool posted = m_bScrollbarStale;
    m_bScrollbarStale = true;
    if (!::IsWindow(m_hWnd))
        return;
    Invalidate();
    // The range of a pane on the screen is settled before the paint rather than at its start: a
    // scroll bar that appears while the pane paints is painted again after it (Qt repaints a
    // child shown during its parent's paint), and a themed bar of a list's height costs more
    // than the list. A hidden pane settles when it is shown and paints.
    if (!posted && IsWindowVisible())
        PostMessage(kSettleScrollbarMessage, 0, 0);
}

LRESULT CPropTreeList::OnSettleScrollbar(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // A paint or a GetScrollMax call may have settled the range before the message arrives; then
    // the flag is clear and nothing is done.
    SettleScrollbar();
    return 0;
}

void CPropTreeList::SettleScrollbar()
{
    if (m_bScrollbarStale)
        UpdateScrollbar();
}

LONG CPropTreeList::GetScrollMax()
{
    SettleScrollbar();
    return m_nScrollMax;
}

void CPropTreeList::UpdateScrollbar()
{
    // Cleared first, because SetScrollInfo can resize the client area and so lead back to
    // functions that settle; they then find nothing due.
    m_bScrollbarStale = false;
    if (!m_pProp || !::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    CPropTreeItem* root = m_pProp->GetRootItem();
    // The range is in pixels: the root's own height plus the total height of each top-level item.
    // With a root of 21 and two closed rows of 21 it is 63. A collapsed root counts only its own
    // height.
    LONG maximum = root->GetHeight();
    if (root->IsExpanded()) {
        for (CPropTreeItem* item = root->GetChild(); item; item = item->GetSibling())
            maximum += item->GetTotalHeight();
    }
    m_nScrollMin = 0;
    m_nScrollMax = maximum;

    // The offset stays inside the new range: 0 when everything fits, and never past the end
    // after items were collapsed or deleted further up.
    const LONG page = client.Height() + 1;
    LONG offset = m_pProp->GetOrigin().y;
    // With a client height of 200 the page is 201: content of 500 limits the offset to 299, and
    // content of 150 gives -51, which the outer max turns into 0. The max must stay outermost for
    // that reason.
    if (m_nMode == ModeDisplayOnly)
        offset = 0;
    else
        offset = std::max(m_nScrollMin, std::min(offset, maximum - page));
    m_pProp->SetOriginOffset(offset);

    if (m_nMode != ModeDisplayOnly) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = m_nScrollMin;
        info.nMax = maximum;
        info.nPage = static_cast<UINT>(page);
        info.nPos = offset;
        SetScrollInfo(SB_VERT, &info, TRUE);
    }
    // Keeps the divider inside a window that became narrower.
    if (m_pProp->RefreshColumn())
        m_pProp->InvalidateTree();
}

void CPropTreeList::ScrollTo(LONG offset)
{
    if (!m_pProp || !::IsWindow(m_hWnd))
        return;
    SettleScrollbar();
    if (m_nMode == ModeDisplayOnly) {
        offset = 0;
    } else {
        CRect client;
        GetClientRect(&client);
        const LONG page = client.Height() + 1;
        offset = std::max(m_nScrollMin, std::min(offset, m_nScrollMax - page));
    }
    m_pProp->SetOriginOffset(offset);
    if (m_nMode != ModeDisplayOnly)
        SetScrollPos(SB_VERT, offset, TRUE);
    PaintNow();
    Invalidate();
}

void CPropTreeList::LineDown()
{
    OnVScroll(SB_LINEDOWN, 0, nullptr);
    UpdateScrollbar();
}

void CPropTreeList::PaintNow()
{
    // RDW_UPDATENOW paints a pane on the screen before the call returns, so callers can rely on
    // the visible-item chain and the row rectangles that OnPaint leaves behind.
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CPropTreeList::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    if (!m_pProp)
        return;
    SettleScrollbar();
    // An open in-place editor loses the focus here; the date picker, for one, hides and commits
    // before the rows move under it.
    SetFocus();
    CRect client;
    GetClientRect(&client);
    const LONG page = client.Height() + 1;
    LONG offset = m_pProp->GetOrigin().y;
    switch (nSBCode) {
    case SB_LINEUP:
        offset -= kScrollLine;
        break;
    case SB_LINEDOWN:
        offset += kScrollLine;
        break;
    case SB_PAGEUP:
        offset -= page;
        break;
    case SB_PAGEDOWN:
        offset += page;
        break;
    case SB_THUMBTRACK: {
        // The message carries 16 bits of position; a longer list takes the bar's track position.
        offset = static_cast<LONG>(nPos);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // Position 70000 cut to 16 bits would arrive as 4464 and throw the list back near its top.
        // Up to a range of 65535 nPos is exact, so the bar is not asked.
        if (m_nScrollMax > 0xFFFF && GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS))
            offset = info.nTrackPos;
        break;
    }
    default:
        break;
    }
    ScrollTo(offset);
}

BOOL CPropTreeList::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    if (!m_pProp || m_nMode == ModeDisplayOnly)
        return TRUE;
    SettleScrollbar();
    CRect client;
    GetClientRect(&client);
    if (m_nScrollMax - m_nScrollMin >= client.Height()) {
        SetFocus();
        // Each wheel message moves one scroll line, whatever the size of zDelta; its sign gives
        // the direction, negative being down.
        OnVScroll(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0, nullptr);
    }
    return TRUE;
}

// --- Size and painting -------------------------------------------------------------------------

void CPropTreeList::RecreateBackBuffer(int cx, int cy)
{
    // The old handle has to go before CreateBitmap can attach a new one, and a bitmap must not be
    // deleted while a device context holds it; OnPaint therefore checks the size before it selects
    // the bitmap.
    m_BackBuffer.DeleteObject();
    HDC screen = ::GetDC(nullptr);
    const UINT planes = static_cast<UINT>(::GetDeviceCaps(screen, PLANES));
    const UINT bitsPerPixel = static_cast<UINT>(::GetDeviceCaps(screen, BITSPIXEL));
    ::ReleaseDC(nullptr, screen);
    // A pane of zero size still gets a 1 × 1 bitmap, and a screen that reports 0 planes or bits
    // falls back to 1 and 32.
    m_BackBuffer.CreateBitmap(std::max(1, cx), std::max(1, cy), planes ? planes : 1, bitsPerPixel ? bitsPerPixel : 32,
                              nullptr);
    m_BackBufferSize = CSize(cx, cy);
}

void CPropTreeList::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx > m_BackBufferSize.cx || cy > m_BackBufferSize.cy)
        RecreateBackBuffer(cx, cy);
    if (m_pProp) {
        UpdateScrollbar();
        Invalidate();
        // Painting comes first because DrawItem stores the value rectangles that the in-place
        // controls are then moved to.
        UpdateWindow();
        m_pProp->UpdateMoveAllItems();
    }
}

void CPropTreeList::OnPaint()
{
    // Before the paint begins: a scroll bar that appears or goes changes the client area.
    SettleScrollbar();
    // Constructed even without a tree: CPaintDC validates the update region, and without that the
    // system would send WM_PAINT again and again.
    CPaintDC dc(this);
    if (!m_pProp)
        return;
    m_pProp->ClearVisibleList();

    CRect client;
    GetClientRect(&client);
    if (!m_BackBuffer.GetSafeHandle() || client.Width() > m_BackBufferSize.cx || client.Height() > m_BackBufferSize.cy)
        RecreateBackBuffer(std::max<int>(client.Width(), m_BackBufferSize.cx),
                           std::max<int>(client.Height(), m_BackBufferSize.cy));

    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CDCSelection bitmap(&memory, m_BackBuffer);

    const bool enabled = m_pProp->IsWindowEnabled() != FALSE;
    CRect inner = client;
    inner.DeflateRect(2, 2);
    memory.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    memory.FillSolidRect(&inner, enabled ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE));

    if (m_nMode == ModeNormal) {
        memory.FillSolidRect(0, 0, 16, client.Height(),
                             IsHighColor(&memory) ? kLeftBandColor : ::GetSysColor(COLOR_BTNFACE));
    } else {
        CPen frame(PS_SOLID, 1, kDisplayOnlyColor);
        CDCSelection pen(&memory, frame);
        CDCSelection brush(&memory, ::GetStockObject(WHITE_BRUSH));
        memory.Rectangle(&client);
        CRect second = client;
        second.DeflateRect(1, 1);
        memory.Rectangle(&second);
    }

    // A divider fitted to the labels follows them before the rows are drawn.
    const bool columnMoved = m_pProp->RefreshColumn(&memory);
    {
        // The clip ends with this block; the wash and the sunken edge below also reach the
        // two-pixel border outside inner.
        CDCStateScope clip(&memory);
        memory.IntersectClipRect(&inner);
        LONG y = 0;
        // y is the running top of the next top-level item. If the first returns 21 and the second,
        // expanded, 63, the third starts at 84.
        for (CPropTreeItem* item = m_pProp->GetRootItem()->GetChild(); item; item = item->GetSibling())
            y += item->DrawItem(&memory, inner, 0, y, m_nMode);
    }

    CRect copy;
    dc.GetClipBox(&copy);
    if (m_nMode != ModeDisplayOnly) {
        if (m_pProp->IsGreyed())
            WashOut(memory, copy);
        // The edge comes after the wash so that it keeps its full colours.
        memory.DrawEdge(&client, BDR_SUNKENOUTER, BF_RECT);
    }
    dc.BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &memory, copy.left, copy.top, SRCCOPY);
    if (columnMoved) {
        // The rows outside this paint and the in-place controls follow the new divider.
        Invalidate();
        m_pProp->UpdateMoveAllItems();
    }
}

void CPropTreeList::WashOut(CDC& memory, const CRect& copy)
{
    BITMAP info{};
    if (!m_BackBuffer.GetBitmap(&info))
        return;
    // Whole bytes: 16 bits give 2 and take the hatch, 24 give 3, 32 give 4 and leave the fourth
    // byte unchanged.
    const int bytesPerPixel = info.bmBitsPixel / 8;
    if (bytesPerPixel < 3) {
        // Too few colours to blend: a hatch over what is copied.
        CBrush hatch(HS_FDIAGONAL, kWashHatchColor);
        CDCSelection brush(&memory, hatch);
        CDCSelection pen(&memory, ::GetStockObject(NULL_PEN));
        const int previousMode = memory.SetBkMode(TRANSPARENT);
        memory.Rectangle(&copy);
        memory.SetBkMode(previousMode);
        return;
    }
    // Only the copied part of the bitmap reaches the window (the rest is drawn anew by the next
    // paint), so only that part is blended.
    CRect area;
    // Keeps the row and pixel arithmetic below inside the bits buffer; with no overlap there is
    // nothing to blend.
    if (!area.IntersectRect(&copy, CRect(0, 0, info.bmWidth, info.bmHeight)))
        return;
    static const auto washed = [] {
        std::array<BYTE, 256> table{};
        for (unsigned c = 0; c < table.size(); ++c)
            table[c] = static_cast<BYTE>((kWashKeep * c + kWashWhite) / 100);
        return table;
    }();
    const size_t rowBytes = static_cast<size_t>(info.bmWidthBytes);
    std::vector<BYTE> bits(rowBytes * static_cast<size_t>(info.bmHeight));
    if (!m_BackBuffer.GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data()))
        return;
    for (LONG y = area.top; y < area.bottom; ++y) {
        // Rows are addressed by bmWidthBytes because they may end in padding: at 24 bits a row of
        // 101 pixels holds 303 bytes but takes 304.
        BYTE* pixel = bits.data() + static_cast<size_t>(y) * rowBytes +
                      static_cast<size_t>(area.left) * static_cast<size_t>(bytesPerPixel);
        for (LONG x = area.left; x < area.right; ++x, pixel += bytesPerPixel) {
            pixel[0] = washed[pixel[0]];
            pixel[1] = washed[pixel[1]];
            pixel[2] = washed[pixel[2]];
        }
    }
    m_BackBuffer.SetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
}

// --- Mouse ---------------------------------------------------------------------------------------

bool CPropTreeList::AcceptsInput() const
{
    // Guards the start of a mouse action only; moves and releases depend on m_bDragging, so a drag
    // that has begun can still end.
    return m_pProp && !m_pProp->IsDisabled() && m_pProp->IsWindowEnabled() && m_nMode != ModeDisplayOnly;
}

BOOL CPropTreeList::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_pProp && nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        switch (m_pProp->HitTest(point)) {
        case HitColumn:
        case HitExpand:
        case HitCheckBox:
            return TRUE;  // the cursor shown stays as it is
        default:
            break;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CPropTreeList::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (!AcceptsInput())
        return;
    // Taking the focus first lets an in-place editor commit its value before the click changes the
    // selection or the tree's layout.
    SetFocus();
    const LONG hit = m_pProp->HitTest(point);
    switch (hit) {
    case HitColumn:
        if (m_pProp->SendNotify(PTN_COLUMNCLICK) != 0)
            return;
        StartDividerDrag();
        break;
    case HitExpand:
        ClickExpandBox(point);
        break;
    case HitCheckBox:
        ClickCheckBox(point);
        break;
    default:
        ClickItem(point, hit);
        break;
    }
}

void CPropTreeList::ClickExpandBox(const CPoint& point)
{
    CPropTreeItem* item = m_pProp->FindItem(point);
    if (!item || !item->GetChild())
        return;
    if (m_pProp->SendNotify(PTN_ITEMEXPANDING, item) != 0)
        return;
    item->Expand(!item->IsExpanded());
    UpdateScrollbar();
    PaintNow();  // rebuilds the visible-item chain
    // Relies on the chain just rebuilt: collapsing can have removed the focused row from it, and
    // the focus is then dropped.
    CheckVisibleFocus();
}

void CPropTreeList::ClickCheckBox(const CPoint& point)
{
    CPropTreeItem* item = m_pProp->FindItem(point);
    if (!item)
        return;
    // Toggled before the notification, so its receiver reads the new state; the answer is ignored
    // and cannot take the change back.
    item->Check(!item->IsChecked());
    m_pProp->SendNotify(PTN_CHECKCLICK, item);
    Invalidate();
}

void CPropTreeList::ClickItem(const CPoint& point, LONG hit)
{
    CPropTreeItem* item = m_pProp->FindItem(point);
    if (!item) {
        m_pProp->DeselectAll();
        m_pProp->SetFocusedItem(nullptr);
        m_pProp->SendNotify(PTN_SELCHANGE, nullptr);
        Invalidate();
        return;
    }
    // Remembered before the focus moves; a click on the item that already has it sends no
    // PTN_SELCHANGE.
    CPropTreeItem* previous = m_pProp->GetFocusedItem();
    m_pProp->DeselectAll();
    m_pProp->SetFocusedItem(item);
    item->Select();
    item->Activate();
    Invalidate();
    if (item != previous)
        m_pProp->SendNotify(PTN_SELCHANGE, item);
    // A click into the value area of a lower-level item starts editing.
    if (hit == HitAttribute && !item->IsRootLevel()) {
        if (m_pProp->SendNotify(PTN_PROPCLICK, item) != 0)
            return;
        if (!item->IsReadOnly())
            item->Activate();
    }
}

void CPropTreeList::StartDividerDrag()
{
    m_bDragging = TRUE;
    SetCapture();
    m_nDragPos = m_pProp->GetColumn();
    InvertDragLine(m_nDragPos);
}

void CPropTreeList::InvertDragLine(LONG x)
{
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Inverting the same strip a second time restores the pixels, so each drawn line must be
    // removed at the same x. For x = 120 the columns 119 and 120 are inverted.
    dc.PatBlt(x - 1, 0, 2, client.Height(), DSTINVERT);
}

void CPropTreeList::EndDrag()
{
    InvertDragLine(m_nDragPos);
    m_bDragging = FALSE;
}

void CPropTreeList::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (!m_bDragging)
        return;
    // The old line goes off first, then the new one comes on; m_nDragPos has to name the line now
    // on the screen, as EndDrag erases it there.
    InvertDragLine(m_nDragPos);
    InvertDragLine(point.x);
    m_nDragPos = point.x;
}

void CPropTreeList::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (!m_bDragging)
        return;
    // Clears m_bDragging before ReleaseCapture, which sends WM_CAPTURECHANGED at once; with the
    // flag still set OnCaptureChanged would end the drag a second time and leave a line on the
    // screen.
    EndDrag();
    ::ReleaseCapture();
    if (m_pProp) {
        m_pProp->SetColumn(point.x);
        m_pProp->UpdateMoveAllItems();
    }
    Invalidate();
}

void CPropTreeList::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse in the middle of a drag: the release will never come, so
    // the drag ends here and the divider stays where it was.
    if (m_bDragging && (!pWnd || pWnd->m_hWnd != m_hWnd)) {
        EndDrag();
        Invalidate();
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CPropTreeList::OnLButtonDblClk(UINT /*nFlags*/, CPoint point)
{
    // A double click changes selection and check marks like a click does, so it obeys the same
    // locks (input-disabled flag, disabled window, display-only mode).
    if (!AcceptsInput())
        return;
    CPropTreeItem* item = m_pProp->FindItem(point);
    if (!item || !item->GetChild())
        return;
    // The second press of a quick pair arrives here instead of in OnLButtonDown, so returning
    // leaves an expand box as the first press set it and starts no second divider drag.
    const LONG hit = m_pProp->HitTest(point);
    if (hit == HitColumn || hit == HitExpand || (hit == HitAttribute && !item->IsRootLevel()))
        return;
    if (hit == HitCheckBox) {
        item->Check(!item->IsChecked());
        m_pProp->SendNotify(PTN_CHECKCLICK, item);
        Invalidate();
        return;
    }
    CPropTreeItem* previous = m_pProp->GetFocusedItem();
    m_pProp->DeselectAll();
    m_pProp->SetFocusedItem(item);
    item->Select();
    if (item != previous)
        m_pProp->SendNotify(PTN_SELCHANGE, item);
}

void CPropTreeList::CheckVisibleFocus()
{
    if (!m_pProp)
        return;
    CPropTreeItem* focus = m_pProp->GetFocusedItem();
    if (!focus || m_pProp->IsItemVisible(focus))
        return;
    // An item out of sight must not keep the focus, or Return would activate a row the user cannot
    // see.
    focus->Select(FALSE);
    m_pProp->SetFocusedItem(nullptr);
    m_pProp->SendNotify(PTN_SELCHANGE, nullptr);
    Invalidate();
}

// --- Keys ----------------------------------------------------------------------------------------

UINT CPropTreeList::OnGetDlgCode()
{
    // In a dialog the arrow keys, Return and Tab would otherwise go to the dialog's own navigation
    // and not reach OnKeyDown and OnKeyUp.
    return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void CPropTreeList::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (!m_pProp || m_pProp->IsDisabled() || !m_pProp->IsWindowEnabled())
        return;
    switch (nChar) {
    case VK_HOME:
    case VK_END: {
        const bool chainFilled = m_pProp->GetVisibleList() != nullptr;
        if (nChar == VK_HOME)
            m_pProp->FocusFirst();
        else
            m_pProp->FocusLast();
        if (chainFilled)
            Invalidate();
        break;
    }
    case VK_UP:
    case VK_DOWN: {
        CPropTreeItem* found = nChar == VK_UP ? m_pProp->FocusPrev() : m_pProp->FocusNext();
        if (found)
            Invalidate();
        CPropTreeItem* focus = m_pProp->GetFocusedItem();
        // Tests the focused item and not found, so an arrow key that finds no further item
        // activates the current one again.
        if (focus && !focus->IsReadOnly())
            focus->Activate();
        break;
    }
    default:
        break;
    }
}

void CPropTreeList::OnKeyUp(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // Return acts on release, so holding it down activates the item once, although the key-down
    // message repeats.
    if (!m_pProp || m_pProp->IsDisabled() || !m_pProp->IsWindowEnabled() || nChar != VK_RETURN)
        return;
    CPropTreeItem* focus = m_pProp->GetFocusedItem();
    if (focus && !focus->IsReadOnly()) {
        focus->Select();
        focus->Activate();
    }
}

}  // namespace PropTree
