// CCockpitGridBase: keys, clicks and vertical scrolling. The grid never selects a row by
// itself: it asks the page with GRIDACT_SELECTROW and moves the editor.
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include "platform/ui/ScrollBar.h"

#include <algorithm>

namespace {

// Turns keys, clicks and scroll messages into requests to the page and into movement of the
// editor. OnKeyDown works out the next cell, for row-moving keys such as the arrows asks the page
// to select its row, then updates the cell selection, starts the edit there and scrolls if the
// cell is out of view. Keys that scroll send WM_VSCROLL to the grid itself, so they pass through
// OnVScroll, which moves or hides the editor on m_editCell and tells the page which rows are now
// visible.
bool IsDown(int key)
{
    return (::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

void CCockpitGridBase::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    // Create leaves the grid read-only, and until it is made editable clicks do nothing. Neither
    // Default nor the base class is called, so the kit's own click handling does not run.
    if (!IsEditable())
        return;
    const CCellID cell = GetCellFromPt(point);
    if (cell.col == 1 && cell.row >= 1)
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, cell.row);
}

void CCockpitGridBase::OnKeyDown(UINT key, UINT /*repeatCount*/, UINT /*flags*/)
{
    const CCellID current = GetFocusCell();
    if (!IsValid(current)) {
        Default();
        return;
    }
    CCellID next = current;
    const int row = current.row;
    const int fixedRows = GetFixedRowCount();
    const int lastRow = GetRowCount() - 1;
    const bool shift = IsDown(VK_SHIFT);
    bool moved = false;

    if (IsDown(VK_CONTROL) && key == 'A')
        SelectAllCells();

    switch (key) {
    case VK_TAB: {
        int target = row;
        if (shift && row > fixedRows) {
            next.row = target = row - 1;
            moved = true;
        } else if (!shift && row < lastRow) {
            next.row = target = row + 1;
            moved = true;
        } else {
            Default();
        }
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, target);
        break;
    }
    case VK_DOWN:
        if (row < lastRow)
            next.row = row + 1;
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, next.row);
        break;
    case VK_UP:
        if (row > fixedRows)
            next.row = row - 1;
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, next.row);
        break;
    case VK_NEXT:
    case VK_PRIOR: {
        const int before = GetTopleftNonFixedCell().row;
        SendMessage(WM_VSCROLL, key == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
        // The page step is measured, not computed: if the top row goes from 1 to 6, d is 5 and row
        // 3 becomes 8, cut to the last row. Page up gives a negative d, so the same sum works. No
        // movement means the end of the range, and the cell jumps to the last or first data row.
        const int d = GetTopleftNonFixedCell().row - before;
        if (key == VK_NEXT)
            next.row = d == 0 ? lastRow : std::min(row + d, lastRow);
        else
            next.row = d == 0 ? fixedRows : std::max(row + d, fixedRows);
        break;
    }
    case VK_HOME:
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        next.row = fixedRows;
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, next.row);
        break;
    case VK_END:
        SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
        next.row = lastRow;
        SendToPage(WM_MODULEACTION, GRIDACT_SELECTROW, next.row);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        break;
    case VK_DELETE:
        if (IsEditable() && !(GetItemState(row, current.col) & GVIS_READONLY)) {
            SendMessageToParent(row, current.col, GVN_BEGINLABELEDIT);
            SetItemText(row, current.col, "");
            SetModified(TRUE, row, current.col);
            SendMessageToParent(row, current.col, GVN_ENDLABELEDIT);
            RedrawCell(row, current.col);
        }
        break;
    default:
        Default();
        break;
    }

    if (next == current)
        return;
    if (GetMouseMode() == MOUSE_NOTHING) {
        ClearPreviousSelection();
        // OnSelecting acts according to the mouse mode, so a selecting mode is set just for this
        // call. Without Shift the selection start moves along and the old range collapses; Shift
        // keeps the start and extends from it, except with Tab, where Shift only means backwards.
        SetMouseMode(GetListMode() ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS);
        if (!shift || key == VK_TAB)
            SetSelectionStartCell(next);
        OnSelecting(next);
        SetMouseMode(MOUSE_NOTHING);
    }
    // Sets m_editCell before the scrolling below, because OnVScroll places the editor again from
    // that cell.
    StartEdit(next, FALSE);
    if (IsCellVisible(next))
        return;
    EnsureVisible(next);
    if (key == VK_TAB && shift) {
        if (moved) {
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            SetScrollPos32(SB_HORZ, GetHScrollMax());
        } else {
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        }
    } else if (key == VK_TAB) {
        if (moved) {
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            SetScrollPos32(SB_HORZ, 0);
        } else {
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        }
    } else if (key == VK_UP) {
        SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    } else if (key == VK_DOWN) {
        SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    Invalidate();
}

bool CCockpitGridBase::IsOwnSpin(const CScrollBar* scrollBar) const
{
    if (!scrollBar)
        return false;
    // Stopping at the first empty slot is enough, as Create fills them without gaps.
    for (int i = 0; i < m_spinCapacity && m_spins[i]; ++i)
        if (m_spins[i]->m_hWnd && m_spins[i]->m_hWnd == scrollBar->m_hWnd)
            return true;
    return false;
}

void CCockpitGridBase::OnVScroll(UINT code, UINT /*pos*/, CScrollBar* scrollBar)
{
    // Spins without a buddy report to their parent; those reports must not scroll the grid.
    if (IsOwnSpin(scrollBar))
        return;
    if (::GetFocus() != m_hWnd)
        SetFocus();
    int pos = GetScrollPos32(SB_VERT);
    const CCellID topLeft = GetTopleftNonFixedCell();
    CRect client;
    GetClientRect(&client);
    const int fixedHeight = GetFixedRowHeight();
    const int vMax = GetVScrollMax();

    switch (code) {
    case SB_LINEUP:
        if (pos > 0 && topLeft.row > GetFixedRowCount()) {
            const int h = GetRowHeight(topLeft.row - 1);
            SetScrollPos32(SB_VERT, std::max(pos - h, 0));
        }
        break;
    case SB_LINEDOWN: {
        const int h = GetRowHeight(topLeft.row);
        // With rows of 20 and a limit of 99, single steps are taken while pos is below 79: 0, 20,
        // 40, 60, 80. From 80 the next step asks for the maximum straight away.
        if (pos < m_lineDownLimit - h) {
            SetScrollPos32(SB_VERT, pos + h);
            if (GetScrollPos32(SB_VERT) != pos)
                ResetScrollBars();
        } else if (pos < vMax) {
            SetScrollPos32(SB_VERT, vMax);
        }
        break;
    }
    case SB_PAGEUP:
        if (pos > 0)
            SetScrollPos32(SB_VERT, std::max(pos - (static_cast<int>(client.Height()) - fixedHeight), 0));
        break;
    case SB_PAGEDOWN:
        if (pos < vMax)
            SetScrollPos32(SB_VERT, std::min(pos + static_cast<int>(client.Height()) - fixedHeight, vMax));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The position is read back from the scroll bar because the one in the message has only 16
        // bits.
        SetScrollPos32(SB_VERT, GetScrollPos32(SB_VERT, TRUE));
        break;
    case SB_TOP:
        if (pos > 0)
            SetScrollPos32(SB_VERT, 0);
        break;
    case SB_BOTTOM:
        if (pos < vMax)
            SetScrollPos32(SB_VERT, vMax);
        break;
    default:
        break;
    }

    const CCellRange visible = GetUnobstructedCellRange();
    const int first = visible.GetMinRow();
    const int last = visible.GetMaxRow();
    CGridEdit* editor = MovesEditorOnScroll() ? GetEditor() : nullptr;
    if (editor && editor->m_hWnd) {
        if (m_editCell.row < first || m_editCell.row > last || !IsEditable() || !IsRowEditable(m_editCell.row)) {
            editor->ShowWindow(SW_HIDE);
        } else if (editor->IsWindowVisible()) {
            // The old place is invalidated before StartEdit moves the editor away, so the cells
            // under it are drawn again.
            CRect covered;
            editor->GetWindowRect(&covered);
            ScreenToClient(&covered);
            InvalidateRect(&covered);
            StartEdit(m_editCell, FALSE);
        } else {
            StartEdit(m_editCell, FALSE);
            editor->ShowWindow(SW_SHOW);
        }
    }
    // Sent for each scroll code, even when the position did not change. The last row is in the
    // high word and the first in the low word: rows 3 to 12 give 0x000C0003.
    SendToPage(WM_GRIDSCROLLED, reinterpret_cast<WPARAM>(this),
               static_cast<LPARAM>((static_cast<uint32_t>(last) << 16) | static_cast<uint32_t>(first & 0xFFFF)));
}
