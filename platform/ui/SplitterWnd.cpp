/*
 * Divides a child window into a fixed grid of panes, each a child window found again by its
 * control id. CreateStatic sizes the two band vectors, CreateView or SetRowInfo and SetColumnInfo
 * put wanted sizes into them, and RecalcLayout turns those into current sizes and moves the panes.
 * A size message runs the same layout, so the grid follows its window. No pane pointers are stored
 * here; GetPane asks the window tree.
 */
#include "platform/ui/SplitterWnd.h"

#include "platform/ui/AfxGdi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // Control ids step by 16 per row, so a 17th column would share ids with the next row: row 0,
    // column 16 and row 1, column 0 both give AFX_IDW_PANE_FIRST + 16.
    if (parent == nullptr || rows < 1 || rows > 16 || columns < 1 || columns > 16)
        return FALSE;
    m_rows.assign(static_cast<size_t>(rows), Band{});
    m_columns.assign(static_cast<size_t>(columns), Band{});
    // The window starts with no size; WS_CLIPCHILDREN keeps the background fill off the panes.
    return CreateEx(WS_EX_CONTROLPARENT, nullptr, "", style | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent,
                    id);
}

BOOL CSplitterWnd::CreateView(int row, int column, AfxViewFactory viewClass, SIZE initialSize, CCreateContext* context)
{
    if (m_hWnd == nullptr || viewClass == nullptr || row < 0 || row >= GetRowCount() || column < 0 ||
        column >= GetColumnCount())
        return FALSE;
    CView* view = viewClass();
    if (view == nullptr)
        return FALSE;
    // Sizes belong to whole bands, so the last view made in a column sets that column's width, and
    // likewise for rows.
    m_columns[static_cast<size_t>(column)].ideal = initialSize.cx;
    m_rows[static_cast<size_t>(row)].ideal = initialSize.cy;
    const UINT id = static_cast<UINT>(IdFromRowCol(row, column));
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context))
        return FALSE;  // the view deleted itself
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteView(int row, int column)
{
    if (CWnd* pane = GetPane(row, column))
        pane->DestroyWindow();
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    if (m_hWnd == nullptr)
        return nullptr;
    const HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
    return pane != nullptr ? CWnd::FromHandlePermanent(pane) : nullptr;
}

// Records the wishes and keeps the current size; the panes move at the next RecalcLayout.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row >= 0 && row < GetRowCount())
        m_rows[static_cast<size_t>(row)] = Band{ideal, minimum, m_rows[static_cast<size_t>(row)].current};
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column >= 0 && column < GetColumnCount())
        m_columns[static_cast<size_t>(column)] = Band{ideal, minimum, m_columns[static_cast<size_t>(column)].current};
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    if (row >= 0 && row < GetRowCount()) {
        current = m_rows[static_cast<size_t>(row)].current;
        minimum = m_rows[static_cast<size_t>(row)].minimum;
    }
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    if (column >= 0 && column < GetColumnCount()) {
        current = m_columns[static_cast<size_t>(column)].current;
        minimum = m_columns[static_cast<size_t>(column)].minimum;
    }
}

// Bands take space in order and the last gets the rest, whatever its own ideal. With 300 pixels
// and ideals 100, 150 and 80, two gaps leave 292, so the sizes become 100, 150 and 42. The vector
// must not be empty, as size() - 1 would wrap; RecalcLayout checks this.
void CSplitterWnd::PlaceBands(std::vector<Band>& bands, int extent)
{
    int left = extent - kSplitterGap * static_cast<int>(bands.size() - 1);
    for (size_t i = 0; i < bands.size(); ++i) {
        Band& band = bands[i];
        if (i + 1 == bands.size()) {
            band.current = std::max(0, left);
        } else {
            // A band below its minimum is not shown (as the class library hides it).
            band.current = band.ideal < band.minimum ? 0 : std::clamp(band.ideal, 0, std::max(0, left));
            left -= band.current;
        }
    }
}

void CSplitterWnd::RecalcLayout()
{
    if (m_hWnd == nullptr || m_rows.empty() || m_columns.empty())
        return;
    CRect client;
    GetClientRect(&client);
    PlaceBands(m_rows, client.Height());
    PlaceBands(m_columns, client.Width());
    int y = 0;
    for (int row = 0; row < GetRowCount(); ++row) {
        const int height = m_rows[static_cast<size_t>(row)].current;
        int x = 0;
        for (int column = 0; column < GetColumnCount(); ++column) {
            const int width = m_columns[static_cast<size_t>(column)].current;
            if (CWnd* pane = GetPane(row, column))
                pane->MoveWindow(x, y, width, height, TRUE);
            // A hidden band of size 0 still has its gap, matching PlaceBands, which takes out the
            // gaps of the whole row beforehand.
            x += width + kSplitterGap;
        }
        y += height + kSplitterGap;
    }
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    return TRUE;
}
