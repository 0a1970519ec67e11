// CGridCtrl: the grid-control kit under the settings grids. A window of rows and columns of
// text cells (fixed title rows and columns first), painted through CDC, with per-cell text,
// draw format, state and colours, row heights and column widths, a focus cell, a selection,
// 32-bit scroll positions and label-edit notifications to its parent (WM_NOTIFY, NM_GRIDVIEW).
// Subclasses override the scroll-bar reset, the drawing, the cell-extent measure and the
// character input. Cell writes only invalidate: a batch of writes is painted once.
//
// Threads: UI thread. Ownership: the creator owns the object (as any CWnd); the grid owns its
// cells.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Wnd.h"

#include <set>
#include <vector>

#define GRIDCTRL_CLASSNAME "MFCGridCtrl"

// Masks of GV_ITEM: which members SetItem writes.
#define GVIF_TEXT 0x0001u
#define GVIF_STATE 0x0008u
#define GVIF_BKCLR 0x0010u
#define GVIF_FGCLR 0x0020u
#define GVIF_FORMAT 0x0040u

// Cell states.
#define GVIS_FOCUSED 0x0001u
#define GVIS_SELECTED 0x0002u
#define GVIS_READONLY 0x0008u
#define GVIS_FIXED 0x0010u
#define GVIS_MODIFIED 0x0020u

// Label-edit notifications (WM_NOTIFY with NM_GRIDVIEW).
#define GVN_BEGINLABELEDIT KV_NM(-105)
#define GVN_ENDLABELEDIT KV_NM(-106)

// A colour that means "the grid's default colour".
#define CLR_DEFAULT 0xFF000000u

// A cell address; (-1, -1) is no cell.
struct PLATFORM_API CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
    bool operator!=(const CCellID& other) const { return !(*this == other); }
    bool operator<(const CCellID& other) const { return row != other.row ? row < other.row : col < other.col; }
};

// An inclusive range of cells; invalid while any bound is negative.
class PLATFORM_API CCellRange {
public:
    CCellRange(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1)
        : m_minRow(minRow), m_minCol(minCol), m_maxRow(maxRow), m_maxCol(maxCol)
    {
    }
    bool IsValid() const { return m_minRow >= 0 && m_minCol >= 0 && m_maxRow >= 0 && m_maxCol >= 0; }
    int GetMinRow() const { return m_minRow; }
    int GetMinCol() const { return m_minCol; }
    int GetMaxRow() const { return m_maxRow; }
    int GetMaxCol() const { return m_maxCol; }
    bool InRange(int row, int col) const
    {
        return row >= m_minRow && row <= m_maxRow && col >= m_minCol && col <= m_maxCol;
    }

private:
    int m_minRow, m_minCol, m_maxRow, m_maxCol;
};

// The item of SetItem/GetItem: `mask` (GVIF_*) names the members that count.
struct GV_ITEM {
    UINT mask = 0;
    int row = 0;
    int col = 0;
    UINT nState = 0;
    UINT nFormat = 0;  // DT_* flags of DrawText
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    CString strText;
};

// The WM_NOTIFY payload of the grid's notifications.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

class PLATFORM_API CGridCtrl : public CWnd {
public:
    // What a mouse drag or key selection does while it runs.
    enum MouseMode { MOUSE_NOTHING = 0, MOUSE_SELECT_ALL, MOUSE_SELECT_COL, MOUSE_SELECT_ROW, MOUSE_SELECT_CELLS };

    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_TABSTOP | WS_VISIBLE);

    // --- Counts and sizes (pixels) ---------------------------------------------------------
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int cols);
    BOOL SetFixedRowCount(int fixedRows);
    BOOL SetFixedColumnCount(int fixedCols);
    int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
    int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    // -1 for a row or column that does not exist.
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    void SetDefCellHeight(int height) { m_defaultHeight = height; }
    void SetDefCellWidth(int width) { m_defaultWidth = width; }

    // --- Cells -----------------------------------------------------------------------------
    BOOL IsValid(int row, int col) const
    {
        return row >= 0 && row < GetRowCount() && col >= 0 && col < GetColumnCount();
    }
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    BOOL SetItem(const GV_ITEM* item);
    BOOL GetItem(GV_ITEM* item) const;
    BOOL SetItemText(int row, int col, LPCTSTR text);
    CString GetItemText(int row, int col) const;
    BOOL SetItemFormat(int row, int col, UINT format);
    UINT GetItemFormat(int row, int col) const;
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    BOOL SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int col) const;
    BOOL SetItemFgColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemFgColour(int row, int col) const;
    // Grid-wide colours: background outside cells, normal and fixed cells, lines.
    void SetBkColor(COLORREF colour) { m_bkColour = colour; }
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    void SetTextBkColor(COLORREF colour) { m_textBkColour = colour; }
    void SetFixedTextColor(COLORREF colour) { m_fixedTextColour = colour; }
    void SetFixedBkColor(COLORREF colour) { m_fixedBkColour = colour; }
    void SetGridLineColor(COLORREF colour) { m_lineColour = colour; }

    // --- Flags -----------------------------------------------------------------------------
    void SetEditable(BOOL editable = TRUE) { m_editable = editable != FALSE; }
    BOOL IsEditable() const { return m_editable; }
    void SetRowResize(BOOL resize = TRUE) { m_rowResize = resize != FALSE; }
    BOOL GetRowResize() const { return m_rowResize; }
    void SetColumnResize(BOOL resize = TRUE) { m_colResize = resize != FALSE; }
    BOOL GetColumnResize() const { return m_colResize; }
    void SetListMode(BOOL listMode = TRUE) { m_listMode = listMode != FALSE; }
    BOOL GetListMode() const { return m_listMode; }
    // With drawing off, changes invalidate nothing and the scroll bars are not reset; turning it
    // back on redraws (and resets them when asked).
    void SetRedraw(BOOL allowDraw, BOOL resetScrollBars = FALSE);
    BOOL GetRedraw() const { return m_allowDraw; }
    void SetModified(BOOL modified = TRUE, int row = -1, int col = -1);
    BOOL GetModified(int row = -1, int col = -1) const;

    // --- Focus and selection ---------------------------------------------------------------
    CCellID GetFocusCell() const { return m_focusCell; }
    CCellID SetFocusCell(int row, int col);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    int GetMouseMode() const { return m_mouseMode; }
    void SetMouseMode(int mode) { m_mouseMode = mode; }
    CCellID GetSelectionStartCell() const { return m_selectionStart; }
    void SetSelectionStartCell(const CCellID& cell) { m_selectionStart = cell; }
    // Forgets the selection kept from before the current selecting gesture.
    void ClearPreviousSelection() { m_previousSelection.clear(); }
    // Selects from the selection start cell to `cell` by the mouse mode (cells or whole rows),
    // on top of the previous selection.
    void OnSelecting(const CCellID& cell);
    void SelectAllCells();
    void ResetSelectedRange();
    BOOL IsCellSelected(int row, int col) const;

    // --- Geometry and visibility (client pixels) --------------------------------------------
    // FALSE when the cell does not exist or is scrolled out above or left of the visible cells.
    BOOL GetCellOrigin(int row, int col, LPPOINT origin) const;
    BOOL GetCellOrigin(const CCellID& cell, LPPOINT origin) const { return GetCellOrigin(cell.row, cell.col, origin); }
    // Right and bottom are the last pixels of the cell.
    BOOL GetCellRect(int row, int col, LPRECT rect) const;
    BOOL GetCellRect(const CCellID& cell, LPRECT rect) const { return GetCellRect(cell.row, cell.col, rect); }
    CCellID GetCellFromPt(CPoint point) const;
    CCellID GetTopleftNonFixedCell() const;
    // The non-fixed cells that show (partly) in the client area.
    CCellRange GetVisibleNonFixedCellRange(LPRECT rect = nullptr) const;
    BOOL IsCellVisible(int row, int col) const;
    BOOL IsCellVisible(const CCellID& cell) const { return IsCellVisible(cell.row, cell.col); }
    void EnsureVisible(int row, int col);
    void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }

    // --- Drawing ---------------------------------------------------------------------------
    BOOL RedrawCell(int row, int col, CDC* dc = nullptr);
    // Invalidates the cell (grown by one pixel right and bottom); FALSE when there is nothing
    // to invalidate.
    BOOL InvalidateCellRect(const CCellID& cell);
    // Every column as wide as its widest cell extent, every row as high as its tallest.
    void AutoSize();
    // The width column `col` needs to show the text of each of its cells on one line (margins
    // and grid line included), in the grid's font, pixels; 0 for a column without text.
    int GetColumnTextWidth(int col);
    // Column widths for `width` pixels of grid: each column as wide as its widest text and at
    // least minimum[col] (pixels; a column the vector does not reach has no minimum); what is
    // left widens column `stretch`. False when the texts need more than `width`: the columns keep
    // their text widths and the grid scrolls sideways.
    bool FitColumnsToTexts(int width, const std::vector<int>& minimum, int stretch);
    // Sends the parent WM_NOTIFY with NM_GRIDVIEW for the cell and code.
    LRESULT SendMessageToParent(int row, int col, UINT code) const;

    // --- Scrolling: positions in pixels of the non-fixed area ---------------------------------
    int GetScrollPos32(int bar, BOOL getTrackPos = FALSE) const;
    BOOL SetScrollPos32(int bar, int pos, BOOL redraw = TRUE);
    int GetVScrollMax() const { return m_vScrollMax; }
    int GetHScrollMax() const { return m_hScrollMax; }

    // --- Overridables ----------------------------------------------------------------------
    // Computes the scroll maxima and page sizes and sets the window's scroll ranges.
    virtual void ResetScrollBars();
    virtual void OnDraw(CDC* dc);
    // Size a cell needs for its text (with margins).
    virtual CSize GetCellExtent(int row, int col, CDC* dc);

protected:
    // The scroll maxima and page sizes (pixels), for subclasses with their own scroll-bar
    // reset; a position goes up to maximum - page + 1, as on a window scroll bar.
    void SetScrollMaxima(int vMax, int hMax)
    {
        m_vScrollMax = vMax;
        m_hScrollMax = hMax;
    }
    void SetScrollPageSizes(int vPage, int hPage)
    {
        m_vPage = vPage;
        m_hPage = hPage;
    }
    void DrawCell(CDC* dc, int row, int col, const RECT& rect);
    // Stores a cell's text without drawing it (FALSE for a cell that does not exist).
    BOOL SetItemTextNoRedraw(int row, int col, LPCTSTR text);

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg UINT OnGetDlgCode();
    // Typed characters (WM_CHAR); the kit passes them to default processing.
    virtual void OnChar(UINT character, UINT repeatCount, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    struct Cell {
        CString text;
        UINT format = 0;
        UINT state = 0;
        COLORREF bk = CLR_DEFAULT;
        COLORREF fg = CLR_DEFAULT;
    };
    Cell* At(int row, int col);
    const Cell* At(int row, int col) const;
    void Invalidated();
    void SetSelected(const CCellID& cell, bool selected);
    int RowTop(int row) const;  // y of a row's top edge (no check)
    int ColumnLeft(int col) const;
    int RowOffset(int row) const;     // pixels of the rows above `row`, unscrolled
    int ColumnOffset(int col) const;  // pixels of the columns left of `col`, unscrolled

    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    std::vector<std::vector<Cell>> m_cells;  // [row][col]
    // Running sums of m_rowHeights and m_colWidths (entry i: pixels before item i), rebuilt on
    // first use after a change of counts or sizes (empty: to be rebuilt), so that placing a cell
    // does not add up every row above it.
    mutable std::vector<int> m_rowOffsets;
    mutable std::vector<int> m_colOffsets;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_defaultHeight = 20;  // pixels of a new row
    int m_defaultWidth = 60;   // pixels of a new column
    bool m_editable = true;
    bool m_rowResize = true;
    bool m_colResize = true;
    bool m_listMode = false;
    bool m_allowDraw = true;
    bool m_modified = false;
    CCellID m_focusCell;
    CCellID m_selectionStart;
    int m_mouseMode = MOUSE_NOTHING;
    std::set<CCellID> m_selection;
    std::set<CCellID> m_previousSelection;
    int m_vScrollPos = 0;  // pixels
    int m_hScrollPos = 0;
    int m_vScrollMax = 0;
    int m_hScrollMax = 0;
    int m_vPage = 0;  // pixels shown of the non-fixed area
    int m_hPage = 0;
    COLORREF m_bkColour;
    COLORREF m_textColour;
    COLORREF m_textBkColour;
    COLORREF m_fixedTextColour;
    COLORREF m_fixedBkColour;
    COLORREF m_lineColour;
};
