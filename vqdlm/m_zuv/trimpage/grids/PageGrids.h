// The grids of the balancer pre-balancing page and its row marker: CCockpitGrid (a grid-kit grid
// with a row of spin buttons it keeps on column 2 of the rows, and a scroll report to the page),
// CScrewCockpitGrid (reports a click on the screw table's name cell), CDisplayOnlyGridCtrl (a
// settings grid that ignores the mouse) and CArrowCursor (an arrow icon moved between
// precomputed row and marker positions). UI thread; the page or its dialogs own them; a grid
// owns its spins.
#pragma once

#include "platform/grid/GridCtrl.h"
#include "platform/ui/Static.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"
#include "vqlib/vqgui/gridctrl/CockpitSpin.h"

#include <array>
#include <memory>

namespace Trimpage {

// Messages to the page window.
constexpr UINT WM_TRIMPAGE_GRIDSCROLLED = WM_USER + 40;  // wParam grid, lParam last row << 16 | first row
constexpr UINT WM_TRIMPAGE_COMMAND = WM_USER + 52;       // wParam the procedure's event
constexpr WPARAM kScrewNameClicked = 19;

class CCockpitGrid : public CGridCtrl {
public:
    static constexpr int kChildren = 64;
    static constexpr int kUsedChildren = 16;

    CCockpitGrid();
    ~CCockpitGrid() override;

    // The grid window (visible child with border and tab stop), then `n` spins (id `id`) at
    // (10, 10, 20, 20), each next one 15 pixels further right, reporting to the parent's owner
    // (or the parent's parent).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, int n);
    void SetCreated() { m_created = 1; }
    bool IsCreated() const { return m_created != 0; }
    // The row's vertical middle minus 4; -4 for a row without a rectangle.
    int GetRowMidY(int row) const;
    void EnableSpins(BOOL enable);
    void EnableSpin(BOOL enable, int index);
    void EnableSpinsUpTo(BOOL enable, int last);
    void ShowSpins(int command, int first, int end);
    int GetSpinsShown() const { return m_spinsShown; }
    CCockpitSpin* GetSpin(int index) const;

protected:
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    std::array<std::unique_ptr<CCockpitSpin>, kChildren> m_children;
    int m_spinsShown = 0;
    BYTE m_created = 0;  // set by SetCreated; the grid keeps the kit's own scroll ranges
};

class CScrewCockpitGrid : public CCockpitGrid {
protected:
    // A click strictly inside cell (1, 1) sends the page event 19.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CDisplayOnlyGridCtrl : public CCockpitGridBase {
protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CArrowCursor : public CStatic {
public:
    static constexpr int kRows = 64;
    static constexpr int kColumns = 6;
    static constexpr UINT kIconIds[3] = {28003, 28004, 28005};

    CArrowCursor();
    // The icon static with the three icons (the first shown); column 0.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Row r of the column gets y[r] - 16 for r < count, -1 for count .. 31.
    void SetRowPositions(int column, const int* y, int count);
    // Marker position p (0, 1) gets x[p] - 16, y[p] - 16 in both sets.
    void SetPositions(const int y[2], const int x[2]);
    void Show(int command);
    void MoveToRow(int column, int row, int offset);
    void MoveToPosition(int index, int set);
    void Toggle();
    void Step();
    void Home() { MoveToPosition(0, 0); }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    int RowTop(int column, int row) const;

private:
    int m_row = 0;
    HICON m_icons[3] = {};
    int m_column = 0;
    int m_posX[2][2] = {};
    int m_posY[2][2] = {};
    int m_rowTable[kRows][kColumns] = {};
};

// Registers the three arrow icons of the marker (ids 28003..28005) once.
void RegisterArrowIcons();

}  // namespace Trimpage
