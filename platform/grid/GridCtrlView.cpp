// CGridCtrl: painting, cell extents and fitting, notifications, scrolling.
#include "platform/grid/GridCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/ScrollBar.h"

#include <algorithm>

namespace {

// Paints a scrollable grid whose leading fixed rows and columns stay put while the rest scrolls.
// OnPaint hands OnDraw a device context; OnDraw walks the visible cells from
// GetTopleftNonFixedCell and lets DrawCell fill each one. A change of sizes goes through
// Invalidated, which drops the cached offsets, then has ResetScrollBars derive range and page from
// the client area before SetScrollPos32 clamps the position to them. Scroll messages compute a
// wanted pixel position and leave the clamping to SetScrollPos32 as well. Cell rectangles are
// inclusive: right and bottom name the last pixel of the cell.
constexpr int kTextMargin = 2;  // pixels between a cell's edge and its text

}  // namespace

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_GETDLGCODE()
ON_WM_CHAR()
END_MESSAGE_MAP()

// --- Painting --------------------------------------------------------------------------------------

void CGridCtrl::Invalidated()
{
    // Every change of counts or sizes comes through here.
    m_rowOffsets.clear();
    // The offsets are dropped before the window test, so sizes changed without a window or with
    // drawing off cannot leave old positions behind.
    m_colOffsets.clear();
    if (!m_hWnd || !m_allowDraw)
        return;
    // The scroll position may move here when the content shrinks, so this precedes the repaint
    // request.
    ResetScrollBars();
    Invalidate();
}

BOOL CGridCtrl::InvalidateCellRect(const CCellID& cell)
{
    if (!m_hWnd || !m_allowDraw || !IsValid(cell))
        return FALSE;
    RECT rect;
    if (!GetCellRect(cell, &rect))
        return FALSE;
    // GetCellRect gives inclusive edges while InvalidateRect excludes right and bottom. A 60-pixel
    // cell at x = 60 has right = 119 and needs 120, or its grid line would stay unpainted.
    ++rect.right;
    ++rect.bottom;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

BOOL CGridCtrl::RedrawCell(int row, int col, CDC* dc)
{
    if (!m_hWnd || !m_allowDraw || !IsValid(row, col))
        return FALSE;
    // Without a device context the cell is only queued for the next WM_PAINT; with one it is drawn
    // at once, in whatever font the caller has selected.
    if (!dc)
        return InvalidateCellRect(CCellID(row, col));
    RECT rect;
    if (!GetCellRect(row, col, &rect))
        return FALSE;
    DrawCell(dc, row, col, rect);
    return TRUE;
}

void CGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CGridCtrl::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;  // OnDraw fills every pixel
}

void CGridCtrl::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    // Text goes on top of the fill DrawCell has already made, so the text background must not be
    // painted.
    dc->SetBkMode(TRANSPARENT);

    const CCellID topLeft = GetTopleftNonFixedCell();
    int y = 0;
    for (int r = 0; r < GetRowCount() && y < client.bottom; ++r) {
        // Once the fixed rows are drawn, the walk jumps to the first scrolled row while y runs on.
        // With one fixed row and 20-pixel rows scrolled by 40, it draws row 0, then row 3 at y =
        // 20. With no fixed rows the jump happens at once.
        if (r == m_fixedRows)
            r = topLeft.row;
        // The jump changes r after the loop condition was tested, so the bound is tested again
        // before r is used.
        if (r >= GetRowCount())
            break;
        const int height = GetRowHeight(r);
        int x = 0;
        for (int c = 0; c < GetColumnCount() && x < client.right; ++c) {
            if (c == m_fixedCols)
                c = topLeft.col;
            if (c >= GetColumnCount())
                break;
            const int width = GetColumnWidth(c);
            // A column of width 0 yields right = x - 1, which DrawCell measures as width 0 and
            // skips.
            DrawCell(dc, r, c, CRect(x, y, x + width - 1, y + height - 1));
            x += width;
        }
        // OnEraseBkgnd erases nothing, so the strip right of the last column has to be filled
        // here, row by row, and the area below the last row after the loop.
        if (x < client.right)
            dc->FillSolidRect(x, y, client.right - x, height, m_bkColour);
        y += height;
    }
    if (y < client.bottom)
        dc->FillSolidRect(0, y, client.right, client.bottom - y, m_bkColour);
    // The old font goes back before the device context is released, so that the grid's font is not
    // left selected in it.
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CGridCtrl::DrawCell(CDC* dc, int row, int col, const RECT& rect)
{
    const Cell* cell = At(row, col);
    if (!cell)
        return;
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    COLORREF back = fixed ? m_fixedBkColour : m_textBkColour;
    COLORREF fore = fixed ? m_fixedTextColour : m_textColour;
    // CLR_DEFAULT means the cell has no colour of its own and keeps the grid's colour for fixed or
    // ordinary cells.
    if (cell->bk != CLR_DEFAULT)
        back = cell->bk;
    if (cell->fg != CLR_DEFAULT)
        fore = cell->fg;
    // Selection is tested last so that the highlight wins over a cell's own colours; fixed cells
    // never show it.
    if (!fixed && (cell->state & GVIS_SELECTED)) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    if (width <= 0 || height <= 0)
        return;
    // Grid lines on the right and bottom pixel of every cell.
    dc->FillSolidRect(rect.left, rect.top, width - 1, height - 1, back);
    dc->FillSolidRect(rect.right, rect.top, 1, height, m_lineColour);
    dc->FillSolidRect(rect.left, rect.bottom, width, 1, m_lineColour);
    if (cell->text.IsEmpty())
        return;
    // In a 60-pixel cell at x = 0 the text runs from 2 up to, but not including, 57. That leaves
    // 55 pixels, the amount GetCellExtent allows for.
    CRect textRect(rect.left + kTextMargin, rect.top + kTextMargin, rect.right - kTextMargin,
                   rect.bottom - kTextMargin);
    dc->SetTextColor(fore);
    dc->DrawText(cell->text, &textRect, cell->format | DT_NOPREFIX);
}

CSize CGridCtrl::GetCellExtent(int row, int col, CDC* dc)
{
    const Cell* cell = At(row, col);
    if (!cell || !dc)
        return CSize(0, 0);
    // Wrapping cells are measured at the column's present width, so their height depends on it;
    // other cells get a width too large to limit them.
    CRect box(0, 0, cell->format & DT_WORDBREAK ? std::max(GetColumnWidth(col), 1) : 0x7FFF, 0);
    // A space stands in for empty text so that an empty cell still asks for the height of one
    // line.
    const CString text = cell->text.IsEmpty() ? CString(" ") : cell->text;
    dc->DrawText(text, &box, (cell->format & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT | DT_NOPREFIX);
    // Adds both margins and the grid line: text 55 pixels wide needs a cell of 55 + 4 + 1 = 60.
    return CSize(box.Width() + 2 * kTextMargin + 1, box.Height() + 2 * kTextMargin + 1);
}

void CGridCtrl::AutoSize()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    // Results are gathered apart from the live sizes because GetCellExtent reads the column widths
    // for wrapping cells. Storing them during the walk would change the measure of later rows.
    std::vector<int> widths(m_colWidths.size(), 0);
    std::vector<int> heights(m_rowHeights.size(), 0);
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            const CSize extent = GetCellExtent(r, c, &dc);
            widths[static_cast<size_t>(c)] = std::max<int>(widths[static_cast<size_t>(c)], extent.cx);
            heights[static_cast<size_t>(r)] = std::max<int>(heights[static_cast<size_t>(r)], extent.cy);
        }
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    m_colWidths = widths;
    m_rowHeights = heights;
    Invalidated();
}

// Measures each text as a single line whatever the cell's format, and skips empty texts, so a
// column without text gives 0. AutoSize instead measures by format and gives empty cells some
// width.
int CGridCtrl::GetColumnTextWidth(int col)
{
    if (!m_hWnd || col < 0 || col >= GetColumnCount())
        return 0;
    CClientDC dc(this);
    CFont* font = GetFont();
    CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
    int widest = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        const Cell* cell = At(r, col);
        if (!cell || cell->text.IsEmpty())
            continue;
        CRect box(0, 0, 0x7FFF, 0);
        dc.DrawText(cell->text, &box, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        widest = std::max<int>(widest, box.Width() + 2 * kTextMargin + 1);
    }
    if (oldFont)
        dc.SelectObject(oldFont);
    return widest;
}

bool CGridCtrl::FitColumnsToTexts(int width, const std::vector<int>& minimum, int stretch)
{
    const int columns = GetColumnCount();
    std::vector<int> widths(static_cast<size_t>(std::max(columns, 0)), 0);
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        const auto i = static_cast<size_t>(c);
        // A minimum list shorter than the column count is allowed; columns beyond its end have a
        // minimum of 0.
        widths[i] = std::max(GetColumnTextWidth(c), i < minimum.size() ? minimum[i] : 0);
        total += widths[i];
    }
    // Spare room goes to the stretch column alone. Widths 80, 50 and 70 in 300 pixels with stretch
    // 1 become 80, 150 and 70. A negative index stretches nothing, and columns are not shrunk when
    // they exceed the width.
    if (stretch >= 0 && stretch < columns && total < width)
        widths[static_cast<size_t>(stretch)] += width - total;
    for (int c = 0; c < columns; ++c)
        SetColumnWidth(c, widths[static_cast<size_t>(c)]);
    // The total excludes the stretching, so this tells whether the texts and minimums fit by
    // themselves.
    return total <= width;
}

LRESULT CGridCtrl::SendMessageToParent(int row, int col, UINT code) const
{
    HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!parent)
        return 0;
    NM_GRIDVIEW notice{};
    notice.hdr.hwndFrom = m_hWnd;
    notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notice.hdr.code = code;
    notice.iRow = row;
    notice.iColumn = col;
    // SendMessage returns only after the parent has handled the notice, so it can live on the
    // stack; a parent that wants to keep it must copy it.
    return ::SendMessage(parent, WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

UINT CGridCtrl::OnGetDlgCode()
{
    // Inside a dialog, arrows, Tab and Enter would otherwise be used for dialog navigation and not
    // reach the grid.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CGridCtrl::OnChar(UINT /*character*/, UINT /*repeatCount*/, UINT /*flags*/)
{
    Default();
}

// --- Scrolling -------------------------------------------------------------------------------------

int CGridCtrl::GetScrollPos32(int bar, BOOL getTrackPos) const
{
    // The thumb position in a scroll message has only 16 bits, so the full value is read from the
    // scroll bar. If that fails, the stored position is returned.
    if (getTrackPos && m_hWnd) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(m_hWnd, bar, &info))
            return info.nTrackPos;
    }
    return bar == SB_HORZ ? m_hScrollPos : m_vScrollPos;
}

BOOL CGridCtrl::SetScrollPos32(int bar, int pos, BOOL redraw)
{
    const bool horizontal = bar == SB_HORZ;
    const int maximum = horizontal ? m_hScrollMax : m_vScrollMax;
    const int page = horizontal ? m_hPage : m_vPage;
    // The range counts pixels from 0, so the last position leaves one full page in view: maximum
    // 579 and page 180 give 579 - 179 = 400.
    const int last = std::max(0, maximum - std::max(page - 1, 0));
    pos = std::clamp(pos, 0, last);
    int& current = horizontal ? m_hScrollPos : m_vScrollPos;
    // An unchanged position ends here, without a scroll bar update or a repaint.
    if (current == pos)
        return TRUE;
    current = pos;
    if (m_hWnd) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        info.nPos = pos;
        ::SetScrollInfo(m_hWnd, horizontal ? SB_HORZ : SB_VERT, &info, redraw);
        if (redraw && m_allowDraw)
            Invalidate();
    }
    return TRUE;
}

void CGridCtrl::ResetScrollBars()
{
    if (!m_allowDraw || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int visibleHeight = std::max(0, static_cast<int>(client.Height()) - GetFixedRowHeight());
    const int visibleWidth = std::max(0, static_cast<int>(client.Width()) - GetFixedColumnWidth());
    const int virtualHeight = GetVirtualHeight() - GetFixedRowHeight();
    const int virtualWidth = GetVirtualWidth() - GetFixedColumnWidth();
    m_vPage = visibleHeight;
    m_hPage = visibleWidth;
    // The maximum is the last pixel index, hence the - 1: 580 pixels of scrolled rows with 180
    // visible give 579. Content that fits gets 0, an empty range.
    m_vScrollMax = visibleHeight < virtualHeight ? virtualHeight - 1 : 0;
    m_hScrollMax = visibleWidth < virtualWidth ? virtualWidth - 1 : 0;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = m_vScrollMax;
    info.nPage = static_cast<UINT>(m_vScrollMax ? visibleHeight : 0);
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    info.nMax = m_hScrollMax;
    info.nPage = static_cast<UINT>(m_hScrollMax ? visibleWidth : 0);
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    // Setting the present position again clamps it to the new range and page, which must be stored
    // first. After the window grows, this pulls the rows back down.
    SetScrollPos32(SB_VERT, m_vScrollPos);
    SetScrollPos32(SB_HORZ, m_hScrollPos);
}

void CGridCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    ResetScrollBars();
}

namespace {

// The position a scroll code asks for; `line` and `page` in pixels.
int ScrolledPos(UINT code, int pos, int line, int page, int maximum, int track)
{
    switch (code) {
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - page;
    case SB_PAGEDOWN:
        return pos + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return track;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return maximum;
    default:
        return pos;
    }
}

}  // namespace

void CGridCtrl::OnVScroll(UINT code, UINT /*pos*/, CScrollBar* /*scrollBar*/)
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    CRect client;
    GetClientRect(&client);
    // One line is the height of the row now on top, so SB_LINEDOWN brings the next row up even
    // when heights differ. The floor of 1 covers a row index out of range, for which GetRowHeight
    // gives -1.
    const int line = std::max(GetRowHeight(topLeft.row), 1);
    const int page = std::max(static_cast<int>(client.Height()) - GetFixedRowHeight(), 1);
    const int track = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? GetScrollPos32(SB_VERT, TRUE) : 0;
    SetScrollPos32(SB_VERT, ScrolledPos(code, m_vScrollPos, line, page, m_vScrollMax, track));
}

void CGridCtrl::OnHScroll(UINT code, UINT /*pos*/, CScrollBar* /*scrollBar*/)
{
    const CCellID topLeft = GetTopleftNonFixedCell();
    CRect client;
    GetClientRect(&client);
    // The horizontal step is likewise the width of the first scrolled column.
    const int line = std::max(GetColumnWidth(topLeft.col), 1);
    const int page = std::max(static_cast<int>(client.Width()) - GetFixedColumnWidth(), 1);
    const int track = (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ? GetScrollPos32(SB_HORZ, TRUE) : 0;
    SetScrollPos32(SB_HORZ, ScrolledPos(code, m_hScrollPos, line, page, m_hScrollMax, track));
}
