// CArrow: the row marker of the gauging settings page: a 32 x 32 red arrow placed beside the record
// number (column 0) or a value row (column 1) from a table of row positions (32 rows by 3
// columns, -1 where a row has none).
// Thread: the page's user-interface thread. Owned by the page window, which creates the window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace Gaging {

class CArrow : public CWnd {
public:
    static constexpr int kRows = 32;
    static constexpr int kColumns = 3;
    static constexpr int kSize = 32;  // pixels
    static constexpr int kNoRow = -1;

    CArrow();
    ~CArrow() override;

    // The marker window (child of the parent); the background as the page's.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Rows 0 .. count - 1 of the column at y - 16 (the marker centred on the row), the rest none.
    void SetRowPositions(int column, const int* y, int count);
    // To x 5, the row's position less the scroll offset, when the row has one; repaints always.
    void MoveTo(int column, int row, int scrollOffset);
    int GetColumn() const { return m_nColumn; }
    int GetRow() const { return m_nRow; }
    int GetRowPosition(int column, int row) const;
    void Show(int showCommand);
    void SetIcon(HICON icon) { m_hShownIcon = icon; }

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_nRow = 0;
    HICON m_hIcons[3] = {};  // the page library's icons 24003 to 24005 (when it has them)
    HICON m_hShownIcon = nullptr;
    int m_nColumn = 0;
    COLORREF m_BkColor = RGB(236, 233, 216);
    int m_Positions[kRows][kColumns];
};

}  // namespace Gaging
