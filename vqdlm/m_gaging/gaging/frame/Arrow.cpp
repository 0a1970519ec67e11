/*
 * Paints a red arrow in a small child window and moves that window between stored row positions.
 * SetRowPositions has to fill a column before MoveTo can place the marker there, because the
 * constructor leaves the whole table without positions. A move to a row without a position keeps
 * the window, column and row as they were.
 */
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"

#include "platform/ui/DcFill.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

namespace Gaging {

BEGIN_MESSAGE_MAP(CArrow, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CArrow::CArrow()
{
    for (auto& row : m_Positions) {
        for (int& y : row)
            y = kNoRow;
    }
}

CArrow::~CArrow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CArrow::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CWnd::Create(nullptr, text, style, rect, parent, id);
    for (int i = 0; i < 3; ++i)
        m_hIcons[i] = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(24003 + i));
    m_hShownIcon = m_hIcons[0];
    m_nColumn = 0;
    if (created) {
        CClientDC dc(this);
        m_BkColor = dc.GetDeviceCaps(BITSPIXEL) <= 8 ? ::GetSysColor(COLOR_BTNFACE) : RGB(236, 233, 216);
    }
    return created;
}

void CArrow::SetRowPositions(int column, const int* y, int count)
{
    if (column < 0 || column >= kColumns)
        return;
    // Stores the window's top edge: a row centred at y 100 gives 100 - 16 = 84. Rows from count
    // on, or the whole column when y is null, are cleared, so a shorter list leaves no old
    // positions behind.
    for (int row = 0; row < kRows; ++row)
        m_Positions[row][column] = row < count && y != nullptr ? y[row] - kSize / 2 : kNoRow;
}

int CArrow::GetRowPosition(int column, int row) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return kNoRow;
    return m_Positions[row][column];
}

void CArrow::MoveTo(int column, int row, int scrollOffset)
{
    if (column == 0)
        m_hShownIcon = m_hIcons[0];
    const int y = GetRowPosition(column, row);
    if (y != kNoRow) {
        // A stored top of 84 with a scroll offset of 20 puts the window at y 64.
        MoveWindow(5, y - scrollOffset, kSize, kSize);
        m_nColumn = column;
        m_nRow = row;
    }
    if (::IsWindow(m_hWnd))
        Invalidate();
}

void CArrow::Show(int showCommand)
{
    ShowWindow(showCommand);
    Invalidate();
}

BOOL CArrow::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CArrow::OnPaint()
{
    CPaintDC dc(this);
    // The last point repeats the first because Polyline does not close a figure, and the fill
    // below would leak through a gap.
    const POINT outline[] = {{12, 13}, {23, 13}, {23, 8}, {31, 16}, {31, 17}, {23, 25}, {23, 20}, {12, 20}, {12, 13}};
    dc.Polyline(outline, static_cast<int>(sizeof outline / sizeof outline[0]));
    CBrush red(RGB(255, 0, 0));
    CBrush* previous = dc.SelectObject(&red);
    // Starts inside the arrow head and spreads until it meets the black outline.
    dc.FloodFill(25, 16, RGB(0, 0, 0));
    // The red brush must be deselected before its destructor deletes it.
    dc.SelectObject(previous);
}

}  // namespace Gaging
