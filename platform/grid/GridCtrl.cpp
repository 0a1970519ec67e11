// CGridCtrl: cells, counts, sizes, flags, focus and selection, geometry.
#include "platform/grid/GridCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <algorithm>

// Stores the grid's cells and sizes and turns scroll positions into pixel places and back. Count
// and size setters keep three containers in step (row heights, column widths, and a rectangular
// table of cells) and finish with Invalidated(). Cell accessors go through At(), which does the
// bounds check, and writes then ask for a redraw of that one cell. Geometry rests on running
// offsets that are filled on first use: fixed rows and columns stay in place, and the others are
// placed relative to the first scrolled cell from GetTopleftNonFixedCell().
CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : m_bkColour(GetSysColor(COLOR_BTNFACE)), m_textColour(GetSysColor(COLOR_WINDOWTEXT)),
      m_textBkColour(GetSysColor(COLOR_WINDOW)), m_fixedTextColour(GetSysColor(COLOR_WINDOWTEXT)),
      m_fixedBkColour(GetSysColor(COLOR_BTNFACE)), m_lineColour(GetSysColor(COLOR_3DSHADOW))
{
    // Counts come before fixed counts, because a fixed count larger than the grid would enlarge
    // it. The rows are first created without cells and get them when the columns are set.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl()
{
    // Destroying the window here, while the members still exist, lets messages sent during
    // destruction find the cells intact.
    if (m_hWnd)
        DestroyWindow();
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    // Without CS_DBLCLKS the window would receive no double-click messages.
    const LPCTSTR className = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CWnd::Create(className, "", style, rect, parent, id))
        return FALSE;
    ResetScrollBars();
    return TRUE;
}

// --- Counts and sizes ------------------------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int rows)
{
    // Surviving rows keep their heights and contents. New rows take the default height in force
    // now and one blank cell per column, so every row of m_cells stays as long as m_colWidths,
    // which At() depends on.
    if (rows < 0)
        return FALSE;
    m_rowHeights.resize(static_cast<size_t>(rows), m_defaultHeight);
    m_cells.resize(static_cast<size_t>(rows), std::vector<Cell>(m_colWidths.size()));
    m_fixedRows = std::min(m_fixedRows, rows);
    // A focus on a removed row becomes "no cell" rather than moving to a neighbour.
    if (m_focusCell.row >= rows)
        m_focusCell = CCellID();
    // Removed cells must leave both sets: if the row were added again later, IsCellSelected would
    // report a blank new cell as selected.
    std::erase_if(m_selection, [rows](const CCellID& c) { return c.row >= rows; });
    std::erase_if(m_previousSelection, [rows](const CCellID& c) { return c.row >= rows; });
    Invalidated();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int cols)
{
    if (cols < 0)
        return FALSE;
    m_colWidths.resize(static_cast<size_t>(cols), m_defaultWidth);
    // Each row is widened or cut on its own, since cells are stored by row; text in columns that
    // are cut off is lost.
    for (auto& row : m_cells)
        row.resize(static_cast<size_t>(cols));
    m_fixedCols = std::min(m_fixedCols, cols);
    if (m_focusCell.col >= cols)
        m_focusCell = CCellID();
    std::erase_if(m_selection, [cols](const CCellID& c) { return c.col >= cols; });
    std::erase_if(m_previousSelection, [cols](const CCellID& c) { return c.col >= cols; });
    Invalidated();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return FALSE;
    // Asking for more fixed rows than exist enlarges the grid instead of failing: 2 fixed rows on
    // a grid of 1 adds a row. This keeps m_fixedRows at or below the row count.
    if (fixedRows > GetRowCount())
        SetRowCount(fixedRows);
    m_fixedRows = fixedRows;
    Invalidated();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return FALSE;
    // Grows the grid as SetFixedRowCount does, so that m_fixedCols stays within the column count.
    if (fixedCols > GetColumnCount())
        SetColumnCount(fixedCols);
    m_fixedCols = fixedCols;
    Invalidated();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rowHeights[static_cast<size_t>(row)] : -1;
}

int CGridCtrl::GetColumnWidth(int col) const
{
    return col >= 0 && col < GetColumnCount() ? m_colWidths[static_cast<size_t>(col)] : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    // A height of 0 is accepted: the row keeps its index and data but takes no pixels, and
    // GetCellFromPt cannot hit it.
    if (row < 0 || row >= GetRowCount() || height < 0)
        return FALSE;
    m_rowHeights[static_cast<size_t>(row)] = height;
    Invalidated();
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return FALSE;
    m_colWidths[static_cast<size_t>(col)] = width;
    Invalidated();
    return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const
{
    // The offset of the first non-fixed row equals the summed height of all fixed rows above it.
    return RowOffset(m_fixedRows);
}

int CGridCtrl::GetFixedColumnWidth() const
{
    return ColumnOffset(m_fixedCols);
}

int CGridCtrl::GetVirtualHeight() const
{
    // The offset table has one entry past the last row, and that entry holds the total height.
    return RowOffset(GetRowCount());
}

int CGridCtrl::GetVirtualWidth() const
{
    return ColumnOffset(GetColumnCount());
}

namespace {

// Running offsets of `sizes`: entry i is the sum of sizes [0, i), one entry more than sizes.
void GridFillOffsets(const std::vector<int>& sizes, std::vector<int>& offsets)
{
    // Sizes 20, 30, 20 give offsets 0, 20, 50, 70. The extra last entry lets the end of an item be
    // looked up like its start.
    offsets.resize(sizes.size() + 1);
    int sum = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        offsets[i] = sum;
        sum += sizes[i];
    }
    offsets[sizes.size()] = sum;
}

// The index a scroll position in pixels puts first among the non-fixed items from `fixed` on:
// the first item whose offset from the first non-fixed one reaches the position, the last item
// at most.
int GridFirstScrolled(const std::vector<int>& offsets, int fixed, int position)
{
    const int count = static_cast<int>(offsets.size()) - 1;
    // With at most one non-fixed item there is nothing to scroll to. When all items are fixed the
    // result equals the item count, so it is not necessarily a valid index.
    if (position <= 0 || fixed >= count - 1)
        return fixed;
    // Example: four items of 20 pixels, one fixed, position 25. The target is 45, the search
    // covers offsets 40 and 60, and item 3 is returned: a position inside an item moves on to the
    // next whole one. A position past the last offset finds nothing and is held at the last item.
    const int target = offsets[static_cast<size_t>(fixed)] + position;
    const auto found = std::lower_bound(offsets.begin() + fixed + 1, offsets.begin() + count, target);
    return std::min(static_cast<int>(found - offsets.begin()), count - 1);
}

}  // namespace

int CGridCtrl::RowOffset(int row) const
{
    // An empty table means "rebuild". The table must be emptied after every change to
    // m_rowHeights, or the index below could run past its old end. Filling it from a const method
    // is possible because it is mutable.
    if (m_rowOffsets.empty())
        GridFillOffsets(m_rowHeights, m_rowOffsets);
    // Clamping admits the row count itself, which yields the total height, and turns negative rows
    // into 0.
    return m_rowOffsets[static_cast<size_t>(std::clamp(row, 0, GetRowCount()))];
}

int CGridCtrl::ColumnOffset(int col) const
{
    if (m_colOffsets.empty())
        GridFillOffsets(m_colWidths, m_colOffsets);
    return m_colOffsets[static_cast<size_t>(std::clamp(col, 0, GetColumnCount()))];
}

// --- Cells -------------------------------------------------------------------------------------

CGridCtrl::Cell* CGridCtrl::At(int row, int col)
{
    // Null stands for a cell outside the grid. The pointer is good only until the next change of
    // row or column count, which may move the cells.
    return IsValid(row, col) ? &m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)] : nullptr;
}

const CGridCtrl::Cell* CGridCtrl::At(int row, int col) const
{
    return IsValid(row, col) ? &m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)] : nullptr;
}

BOOL CGridCtrl::SetItem(const GV_ITEM* item)
{
    Cell* cell = item ? At(item->row, item->col) : nullptr;
    if (!cell)
        return FALSE;
    // Only members named in the mask are written; the rest of the cell stays as it was.
    if (item->mask & GVIF_TEXT)
        cell->text = item->strText;
    if (item->mask & GVIF_FORMAT)
        cell->format = item->nFormat;
    if (item->mask & GVIF_STATE)
        cell->state = item->nState;
    if (item->mask & GVIF_BKCLR)
        cell->bk = item->crBkClr;
    if (item->mask & GVIF_FGCLR)
        cell->fg = item->crFgClr;
    RedrawCell(item->row, item->col);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GV_ITEM* item) const
{
    const Cell* cell = item ? At(item->row, item->col) : nullptr;
    if (!cell)
        return FALSE;
    // Members outside the mask keep whatever the caller had in them. The state is the stored one,
    // without the GVIS_FIXED bit that GetItemState works out.
    if (item->mask & GVIF_TEXT)
        item->strText = cell->text;
    if (item->mask & GVIF_FORMAT)
        item->nFormat = cell->format;
    if (item->mask & GVIF_STATE)
        item->nState = cell->state;
    if (item->mask & GVIF_BKCLR)
        item->crBkClr = cell->bk;
    if (item->mask & GVIF_FGCLR)
        item->crFgClr = cell->fg;
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int row, int col, LPCTSTR text)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    // Null is taken as empty text, so it clears the cell.
    cell->text = text ? text : "";
    RedrawCell(row, col);
    return TRUE;
}

BOOL CGridCtrl::SetItemTextNoRedraw(int row, int col, LPCTSTR text)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    // Same rule for null as SetItemText, but the caller has to arrange the repaint.
    cell->text = text ? text : "";
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell ? cell->text : CString();
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    cell->format = format;
    RedrawCell(row, col);
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const
{
    const Cell* cell = At(row, col);
    // 0 is also the format of an untouched cell, so the result does not tell whether the cell
    // exists.
    return cell ? cell->format : 0;
}

BOOL CGridCtrl::SetItemState(int row, int col, UINT state)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    // Replaces all bits at once and leaves m_selection and m_focusCell alone. Selecting and
    // focusing go through SetSelected and SetFocusCell, which keep the bits and those members in
    // step.
    cell->state = state;
    RedrawCell(row, col);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const
{
    const Cell* cell = At(row, col);
    if (!cell)
        return 0;
    // Being fixed is derived from the position on each call, so changing the fixed counts needs no
    // pass over the cells.
    UINT state = cell->state;
    if (row < m_fixedRows || col < m_fixedCols)
        state |= GVIS_FIXED;
    return state;
}

BOOL CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    cell->bk = colour;
    RedrawCell(row, col);
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const
{
    const Cell* cell = At(row, col);
    // CLR_DEFAULT is returned both for a cell without its own colour and for one outside the grid.
    return cell ? cell->bk : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour)
{
    Cell* cell = At(row, col);
    if (!cell)
        return FALSE;
    cell->fg = colour;
    RedrawCell(row, col);
    return TRUE;
}

COLORREF CGridCtrl::GetItemFgColour(int row, int col) const
{
    const Cell* cell = At(row, col);
    return cell ? cell->fg : CLR_DEFAULT;
}

// --- Flags -------------------------------------------------------------------------------------

void CGridCtrl::SetRedraw(BOOL allowDraw, BOOL resetScrollBars)
{
    // Only the step from off to on repaints; turning drawing on twice does nothing more. The flag
    // is set before the calls below because they have no effect while drawing is off.
    const bool wasOff = !m_allowDraw;
    m_allowDraw = allowDraw != FALSE;
    if (m_allowDraw && wasOff) {
        if (resetScrollBars)
            ResetScrollBars();
        Invalidated();
    }
}

void CGridCtrl::SetModified(BOOL modified, int row, int col)
{
    // A negative row or column addresses the whole grid. Setting then raises only the grid flag,
    // while clearing also removes the mark from each cell.
    if (row < 0 || col < 0) {
        m_modified = modified != FALSE;
        if (!modified) {
            for (auto& cells : m_cells)
                for (Cell& cell : cells)
                    cell.state &= ~GVIS_MODIFIED;
        }
        return;
    }
    Cell* cell = At(row, col);
    if (!cell)
        return;
    // Marking a cell also raises the grid flag. Unmarking one leaves it up, since other cells may
    // still be modified.
    if (modified) {
        cell->state |= GVIS_MODIFIED;
        m_modified = true;
    } else {
        cell->state &= ~GVIS_MODIFIED;
    }
}

BOOL CGridCtrl::GetModified(int row, int col) const
{
    // The same addressing as SetModified: the defaults of -1 ask for the grid flag, not for a scan
    // of the cells.
    if (row < 0 || col < 0)
        return m_modified;
    const Cell* cell = At(row, col);
    return cell && (cell->state & GVIS_MODIFIED) != 0;
}

// --- Focus and selection -------------------------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(int row, int col)
{
    const CCellID previous = m_focusCell;
    // The old cell is cleared before the new one is set, so focusing the same cell again ends with
    // the bit on. With no previous focus the lookup at (-1, -1) gives null and the step is
    // skipped.
    if (Cell* old = At(previous.row, previous.col)) {
        old->state &= ~GVIS_FOCUSED;
        RedrawCell(previous.row, previous.col);
    }
    // An address outside the grid removes the focus, so m_focusCell is either an existing cell or
    // no cell.
    m_focusCell = IsValid(row, col) ? CCellID(row, col) : CCellID();
    if (Cell* now = At(m_focusCell.row, m_focusCell.col)) {
        now->state |= GVIS_FOCUSED;
        RedrawCell(row, col);
    }
    return previous;
}

void CGridCtrl::SetSelected(const CCellID& cell, bool selected)
{
    Cell* c = At(cell.row, cell.col);
    if (!c)
        return;
    // The state bit and the entry in m_selection change together; IsCellSelected reads only the
    // set.
    if (selected) {
        c->state |= GVIS_SELECTED;
        m_selection.insert(cell);
    } else {
        c->state &= ~GVIS_SELECTED;
        m_selection.erase(cell);
    }
    RedrawCell(cell.row, cell.col);
}

void CGridCtrl::ResetSelectedRange()
{
    // Works on a copy, because SetSelected erases from m_selection and would invalidate the
    // iterator of a loop over it.
    const std::set<CCellID> selected = m_selection;
    for (const CCellID& cell : selected)
        SetSelected(cell, false);
}

void CGridCtrl::OnSelecting(const CCellID& cell)
{
    // The start cell may be unset, or may lie outside the grid after a count was reduced, since
    // the count setters do not adjust it.
    if (!IsValid(cell) || !IsValid(m_selectionStart))
        return;
    int minRow = std::min(m_selectionStart.row, cell.row);
    int maxRow = std::max(m_selectionStart.row, cell.row);
    int minCol = std::min(m_selectionStart.col, cell.col);
    int maxCol = std::max(m_selectionStart.col, cell.col);
    // The mode stretches the rectangle between the two cells. With start (2, 1), current cell (4,
    // 3), five columns and one of them fixed, row mode selects rows 2 to 4 and columns 1 to 4.
    switch (m_mouseMode) {
    case MOUSE_SELECT_ROW:
        minCol = m_fixedCols;
        maxCol = GetColumnCount() - 1;
        break;
    case MOUSE_SELECT_COL:
        minRow = m_fixedRows;
        maxRow = GetRowCount() - 1;
        break;
    case MOUSE_SELECT_ALL:
        minRow = m_fixedRows;
        maxRow = GetRowCount() - 1;
        minCol = m_fixedCols;
        maxCol = GetColumnCount() - 1;
        break;
    case MOUSE_SELECT_CELLS:
        break;
    // With no selecting mode active the method leaves before the reset below, so the present
    // selection survives.
    default:
        return;
    }
    // The selection is rebuilt on every call, so cells that a shrinking drag has left are
    // deselected again. The previous selection is put back first and the new rectangle added to
    // it.
    ResetSelectedRange();
    for (const CCellID& kept : m_previousSelection)
        SetSelected(kept, true);
    // A gesture that starts on a title cell gives a minimum inside the fixed area; raising it
    // keeps titles out of the selection.
    for (int r = std::max(minRow, m_fixedRows); r <= maxRow; ++r)
        for (int c = std::max(minCol, m_fixedCols); c <= maxCol; ++c)
            SetSelected(CCellID(r, c), true);
}

void CGridCtrl::SelectAllCells()
{
    // Adds to the selection without clearing it first; fixed cells are left out.
    for (int r = m_fixedRows; r < GetRowCount(); ++r)
        for (int c = m_fixedCols; c < GetColumnCount(); ++c)
            SetSelected(CCellID(r, c), true);
}

BOOL CGridCtrl::IsCellSelected(int row, int col) const
{
    return m_selection.count(CCellID(row, col)) != 0;
}

// --- Geometry ------------------------------------------------------------------------------------

int CGridCtrl::RowTop(int row) const
{
    // Fixed rows do not scroll. For the others, with rows of 20 pixels, one fixed row and row 3
    // scrolled to the top, row 5 starts at 20 + (100 - 60) = 60. Rows already scrolled past are
    // held at the edge of the fixed area instead of getting a position above it.
    if (row < m_fixedRows)
        return RowOffset(row);
    return GetFixedRowHeight() + std::max(RowOffset(row) - RowOffset(GetTopleftNonFixedCell().row), 0);
}

int CGridCtrl::ColumnLeft(int col) const
{
    if (col < m_fixedCols)
        return ColumnOffset(col);
    return GetFixedColumnWidth() + std::max(ColumnOffset(col) - ColumnOffset(GetTopleftNonFixedCell().col), 0);
}

CCellID CGridCtrl::GetTopleftNonFixedCell() const
{
    // Called only to fill the offset tables, which are passed directly below. With an empty table
    // GridFirstScrolled would return the fixed count and ignore the scroll position.
    RowOffset(0);
    ColumnOffset(0);
    return CCellID(GridFirstScrolled(m_rowOffsets, m_fixedRows, m_vScrollPos),
                   GridFirstScrolled(m_colOffsets, m_fixedCols, m_hScrollPos));
}

BOOL CGridCtrl::GetCellOrigin(int row, int col, LPPOINT origin) const
{
    if (!origin || !IsValid(row, col))
        return FALSE;
    const CCellID topLeft = GetTopleftNonFixedCell();
    // Fixed cells pass at any scroll position. A cell beyond the right or bottom edge of the
    // window also passes, so success does not mean that it can be seen.
    if ((row >= m_fixedRows && row < topLeft.row) || (col >= m_fixedCols && col < topLeft.col))
        return FALSE;
    origin->x = ColumnLeft(col);
    origin->y = RowTop(row);
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int row, int col, LPRECT rect) const
{
    POINT origin;
    if (!rect || !GetCellOrigin(row, col, &origin))
        return FALSE;
    rect->left = origin.x;
    rect->top = origin.y;
    // The rectangle is inclusive: a column 60 wide at x = 0 gets right = 59, and a size of 0 gives
    // a right edge left of the left one.
    rect->right = origin.x + GetColumnWidth(col) - 1;
    rect->bottom = origin.y + GetRowHeight(row) - 1;
    return TRUE;
}

CCellID CGridCtrl::GetCellFromPt(CPoint point) const
{
    if (point.x < 0 || point.y < 0)
        return CCellID();
    const CCellID topLeft = GetTopleftNonFixedCell();
    CCellID cell;
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        // After the fixed rows the walk jumps to the first scrolled row, as the rows between are
        // not on screen. With 20-pixel rows, one fixed, row 3 on top and y = 30, row 0 ends at 20
        // and row 3 at 40, so row 3 is hit.
        if (r == m_fixedRows)
            r = topLeft.row;
        if (r >= GetRowCount())
            break;
        y += GetRowHeight(r);
        if (point.y < y) {
            cell.row = r;
            break;
        }
    }
    int x = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (c == m_fixedCols)
            c = topLeft.col;
        if (c >= GetColumnCount())
            break;
        x += GetColumnWidth(c);
        if (point.x < x) {
            cell.col = c;
            break;
        }
    }
    // Both directions must hit; a point below the last row or right of the last column gives no
    // cell, even if the other coordinate matched.
    return cell.IsValid() ? cell : CCellID();
}

CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT rect) const
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    const CCellID topLeft = GetTopleftNonFixedCell();
    int bottom = GetFixedRowHeight();
    // Starting one before the first row makes the range empty (maximum below minimum) when no
    // non-fixed row shows.
    int maxRow = topLeft.row - 1;
    // The edge is tested before the height is added, so the last row counts even when only its
    // upper part fits.
    for (int r = topLeft.row; r < GetRowCount() && bottom < client.bottom; ++r) {
        bottom += GetRowHeight(r);
        maxRow = r;
    }
    int right = GetFixedColumnWidth();
    int maxCol = topLeft.col - 1;
    for (int c = topLeft.col; c < GetColumnCount() && right < client.right; ++c) {
        right += GetColumnWidth(c);
        maxCol = c;
    }
    // The rectangle starts at the client origin and so includes the fixed cells; it ends where the
    // cells end or at the window edge, whichever comes first.
    if (rect)
        *rect = CRect(0, 0, std::min<int>(right, client.right), std::min<int>(bottom, client.bottom));
    return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

BOOL CGridCtrl::IsCellVisible(int row, int col) const
{
    if (!IsValid(row, col) || !m_hWnd)
        return FALSE;
    RECT cell;
    if (!GetCellRect(row, col, &cell))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // Two edges are enough, since GetCellRect has already refused cells scrolled out above or to
    // the left. A partly shown cell counts as visible.
    return cell.left < client.right && cell.top < client.bottom;
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!IsValid(row, col) || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const CCellID topLeft = GetTopleftNonFixedCell();
    if (row >= m_fixedRows) {
        int offset = RowOffset(row) - RowOffset(m_fixedRows);  // of the row within the non-fixed rows (pixels)
        // A row above the view becomes the first scrolled row, because its offset among the
        // non-fixed rows is exactly the position that puts it there.
        if (row < topLeft.row) {
            SetScrollPos32(SB_VERT, offset);
        } else if (RowTop(row) + GetRowHeight(row) > client.bottom) {
            // The highest top row with which the row still ends inside the client area.
            const int room = client.Height() - GetFixedRowHeight();
            // Walks upwards while the rows still fit. With 20-pixel rows, one fixed, and a client
            // height of 100, room is 80: for row 7 the top moves to row 4 and the offset falls
            // from 120 to 60. A row taller than the room stays the top row itself.
            int top = row;
            int used = GetRowHeight(row);
            while (top > m_fixedRows && used + GetRowHeight(top - 1) <= room) {
                --top;
                used += GetRowHeight(top);
                offset -= GetRowHeight(top);
            }
            SetScrollPos32(SB_VERT, offset);
        }
    }
    if (col >= m_fixedCols) {
        const int offset = ColumnOffset(col) - ColumnOffset(m_fixedCols);
        // Columns are handled more simply than rows: one that is cut off on either side is moved
        // to the first scrolled place, not just far enough to fit.
        if (col < topLeft.col || ColumnLeft(col) + GetColumnWidth(col) > client.right)
            SetScrollPos32(SB_HORZ, offset);
    }
}
