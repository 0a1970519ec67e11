// The small windows of the hydro-balancer settings page: the tab control whose tabs select the
// page's views (CBALTabCtrl), the page's settings grid whose speed-limit spins follow a second
// switch (CCockpitGrid) and the arrow beside the current row of the grids (CArrowCursor).
// Thread: the page's GUI thread. Owner: the page window (CHBAModuleCtl) owns one of each (three
// grids).
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

namespace HydroBal {

class CBALTabCtrl : public CTabCtrl {
public:
    // Creates the control, then its own font (Arial 12, extra-bold, italic) as its font.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Deletes all tabs and inserts the captions of the tab set (0, 1 short, 2 full; the full set
    // with the diagnosis tab when the flag is 1); another set builds no tabs.
    void BuildTabs(int tabSet, int diagnosis);
    // Replaces the captions of the existing tabs with those of the tab set.
    void UpdateTabTexts(int tabSet, int diagnosis);
    void SetTabText(int index, const CString& text);
    // view := the tab index for the full set or a tab below 2, else the index + 2.
    void SetView(int tab) { m_view = (m_tabSet == 2 || tab < 2) ? tab : tab + 2; }
    int GetView() const { return m_view; }
    int GetTabSet() const { return m_tabSet; }
    // The text key of view 0..7's tab.
    static const char* ViewKey(int view);

private:
    // The views of the set's tabs in order; their count.
    static int ViewsOf(int tabSet, int diagnosis, int views[8]);

    CFont m_font;
    int m_tabSet = 0;
    int m_view = 0;
};

class CCockpitGrid : public CCockpitGridBase {
public:
    explicit CCockpitGrid(int spins) : CCockpitGridBase(spins) {}

    // Every spin by `enable`; those of rows 6 and 7 (the speed limits) only when both switches
    // are set. Then the grid is repainted.
    virtual BOOL EnableSpins(BOOL enable, BOOL limitsEditable);
    BOOL EnableSpins(BOOL enable) override { return EnableSpins(enable, TRUE); }
};

class CArrowCursor : public CStatic {
public:
    static constexpr UINT kPlainIcon = 17004;  // a red arrow pointing right
    static constexpr UINT kAboveIcon = 17001;  // pointing up
    static constexpr UINT kBelowIcon = 17003;  // pointing down
    static constexpr int kRows = 32;
    static constexpr int kShow = 5;  // SW_SHOW

    CArrowCursor();
    virtual BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Column 0..2: the first `count` rows (at most 32) stand at y - 16, the rest at -1.
    void SetPositions(int column, const int* y, int count);
    // SW_SHOW in `plain`: the plain arrow (mode 1); else in `above`: the above arrow (mode 3);
    // else in `below`: the below arrow (mode 2); else hidden with the plain arrow set (mode 0).
    void SetIcon(int above, int plain, int below);
    // Column 0 or 2 sets the plain arrow; moves to (5, y - scroll offset) when the table holds a
    // y for (row, column), and remembers column and row.
    void MoveTo(int column, int row, int scrollOffset);
    int GetColumn() const { return m_column; }
    int GetMode() const { return m_mode; }
    int GetRow() const { return m_row; }
    int GetPosition(int row, int column) const { return m_positions[row][column]; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    HICON m_plain = nullptr;
    HICON m_above = nullptr;
    HICON m_below = nullptr;
    int m_mode = 0;
    int m_row = 0;
    int m_column = 0;
    int m_positions[kRows][3] = {};
    COLORREF m_background = 0;
};

}  // namespace HydroBal
