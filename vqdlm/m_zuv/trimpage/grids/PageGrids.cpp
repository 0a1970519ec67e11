/*
 * Keeps child spins aligned with grid rows, passes scrolling and clicks on to the page, and moves
 * an arrow icon to stored positions. The spins are placed anew at each paint from the current cell
 * origins, so they need no separate handling for scrolling or resizing. Notifications go to the
 * parent of the grid's parent by SendMessage, and are dropped if there is none. The arrow stores
 * its tables beforehand and later moves by index; moves by row and moves by position share the
 * same row and column members.
 */
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"

#include "platform/ui/ScrollBar.h"
#include "platform/ui/UiServices.h"

namespace Trimpage {

// --- CCockpitGrid --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCockpitGrid, CGridCtrl)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CCockpitGrid::CCockpitGrid() = default;
CCockpitGrid::~CCockpitGrid() = default;

BOOL CCockpitGrid::Create(const RECT& rect, CWnd* parent, UINT id, int n)
{
    if (!CGridCtrl::Create(rect, parent, id, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP))
        return FALSE;
    CWnd* owner = parent ? parent->GetOwner() : nullptr;
    if (!owner && parent)
        owner = parent->GetParent();
    // The count is held to 0 .. kChildren so that the loop stays inside m_children: 100 gives 64
    // spins, a negative number none.
    const int count = n < 0 ? 0 : (n > kChildren ? kChildren : n);
    for (int i = 0; i < count; ++i) {
        auto spin = std::make_unique<CCockpitSpin>();
        spin->CreateSpin(0, CRect(10 + 15 * i, 10, 20 + 15 * i, 20), this, id, i, owner);
        m_children[static_cast<std::size_t>(i)] = std::move(spin);
    }
    m_spinsShown = 0;
    return TRUE;
}

// Null means either an index out of range or a slot that Create did not fill, so callers test the
// result.
CCockpitSpin* CCockpitGrid::GetSpin(int index) const
{
    return index >= 0 && index < kChildren ? m_children[static_cast<std::size_t>(index)].get() : nullptr;
}

// A row from 20 to 40 gives 30 - 4 = 26.
int CCockpitGrid::GetRowMidY(int row) const
{
    RECT rect{0, 0, 0, 0};
    if (!GetCellRect(row, 0, &rect))
        return -4;
    return (rect.top + rect.bottom) / 2 - 4;
}

void CCockpitGrid::EnableSpins(BOOL enable)
{
    EnableSpinsUpTo(enable, kUsedChildren - 1);
    Invalidate();
}

// Indexes outside the first kUsedChildren spins are ignored, even where Create made more.
void CCockpitGrid::EnableSpin(BOOL enable, int index)
{
    if (index >= 0 && index < kUsedChildren)
        if (CCockpitSpin* spin = GetSpin(index); spin && spin->GetSafeHwnd())
            spin->EnableWindow(enable);
}

// `last` is included, unlike `end` in ShowSpins.
void CCockpitGrid::EnableSpinsUpTo(BOOL enable, int last)
{
    for (int i = 0; i <= last && i < kUsedChildren; ++i)
        EnableSpin(enable, i);
}

// The range is half open: SW_SHOW with 2 and 5 shows spins 2, 3 and 4 and hides the rest of the
// first 16. Commands other than SW_HIDE and SW_SHOW leave m_spinsShown as it was.
void CCockpitGrid::ShowSpins(int command, int first, int end)
{
    for (int i = 0; i < kUsedChildren; ++i) {
        CCockpitSpin* spin = GetSpin(i);
        if (!spin || !spin->GetSafeHwnd())
            continue;
        spin->ShowWindow(i >= first && i < end ? command : SW_HIDE);
    }
    if (command == SW_HIDE)
        m_spinsShown = 0;
    else if (command == SW_SHOW)
        m_spinsShown = 1;
}

void CCockpitGrid::OnPaint()
{
    CGridCtrl::OnPaint();
    CCockpitSpin* first = GetSpin(0);
    if (!first || !first->GetSafeHwnd() || GetColumnCount() < 3)
        return;
    const int fixed = GetFixedRowCount();
    for (int j = 0; j < kChildren; ++j) {
        CCockpitSpin* spin = GetSpin(j);
        // With a header, spin 0 belongs to row 1, otherwise to row 0.
        const int row = fixed > 0 ? j + 1 : j;
        if (!spin || !spin->GetSafeHwnd() || row >= GetRowCount())
            continue;
        // A row without an origin leaves its spin where it was.
        POINT origin{};
        if (!GetCellOrigin(row, 2, &origin))
            continue;
        // FALSE keeps the move from asking for another repaint while this one is being handled.
        spin->MoveWindow(origin.x, origin.y, GetColumnWidth(2), GetRowHeight(row), FALSE);
    }
}

void CCockpitGrid::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar)
{
    // Scroll messages from the grid's own spins arrive here too and must not scroll the rows.
    for (int i = 0; i < kUsedChildren; ++i)
        if (scrollBar && GetSpin(i) && scrollBar->GetSafeHwnd() == GetSpin(i)->GetSafeHwnd())
            return;
    if (GetFocus() != this)
        SetFocus();
    // The base class scrolls first, so that the range read next is the new one.
    CGridCtrl::OnVScroll(code, pos, scrollBar);
    const CCellRange visible = GetVisibleNonFixedCellRange();
    CWnd* parent = GetParent();
    CWnd* page = parent ? parent->GetParent() : nullptr;
    // Rows 3 to 12 are packed as 12 * 65536 + 3 = 786435.
    if (page)
        page->SendMessage(WM_TRIMPAGE_GRIDSCROLLED, reinterpret_cast<WPARAM>(this),
                          static_cast<LPARAM>((static_cast<DWORD>(visible.GetMaxRow()) << 16) |
                                              (static_cast<DWORD>(visible.GetMinRow()) & 0xFFFFu)));
}

// The empty handlers keep these messages from the base class, so clicks and keys have no effect on
// the cells; CScrewCockpitGrid puts its own handler in place of the first.
void CCockpitGrid::OnLButtonDown(UINT, CPoint) {}
void CCockpitGrid::OnLButtonUp(UINT, CPoint) {}
void CCockpitGrid::OnKeyDown(UINT, UINT, UINT) {}

// --- CScrewCockpitGrid ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CScrewCockpitGrid, CCockpitGrid)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CScrewCockpitGrid::OnLButtonDown(UINT, CPoint point)
{
    // The rectangle is fetched at each click and so follows scrolling and resizing; a cell without
    // one ignores the click.
    RECT cell{};
    if (!GetCellRect(1, 1, &cell))
        return;
    if (point.x > cell.left && point.x < cell.right && point.y > cell.top && point.y < cell.bottom) {
        CWnd* parent = GetParent();
        if (CWnd* page = parent ? parent->GetParent() : nullptr)
            page->SendMessage(WM_TRIMPAGE_COMMAND, kScrewNameClicked, 0);
    }
}

// --- CDisplayOnlyGridCtrl ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDisplayOnlyGridCtrl, CGridCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CDisplayOnlyGridCtrl::OnLButtonDown(UINT, CPoint) {}
void CDisplayOnlyGridCtrl::OnLButtonUp(UINT, CPoint) {}
void CDisplayOnlyGridCtrl::OnMouseMove(UINT, CPoint) {}

// --- CArrowCursor --------------------------------------------------------------------------------

void RegisterArrowIcons()
{
    // The initialiser of a static local runs once, so later calls do nothing. Each of the three
    // ids gets the same picture.
    static const bool registered = [] {
        for (const UINT id : CArrowCursor::kIconIds) {
            platform::ImageData image;
            image.width = 32;
            image.height = 32;
            image.pixels.assign(32 * 32, 0xFFD8E9ECu);
            // A right-pointing arrow: a shaft and a head, in dark blue.
            for (int y = 13; y < 19; ++y)
                for (int x = 4; x < 20; ++x)
                    image.pixels[static_cast<std::size_t>(y * 32 + x)] = 0xFF000080u;
            // The head narrows by one pixel at top and bottom per column: rows 6 to 25 at x = 20,
            // rows 15 and 16 at x = 29, centred on the shaft.
            for (int x = 20; x < 30; ++x)
                for (int y = 6 + (x - 20); y < 26 - (x - 20); ++y)
                    image.pixels[static_cast<std::size_t>(y * 32 + x)] = 0xFF000080u;
            platform::RegisterIconResource(id, image);
        }
        return true;
    }();
    (void)registered;
}

CArrowCursor::CArrowCursor() = default;

BOOL CArrowCursor::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CStatic::Create(text, style | SS_ICON, rect, parent, id))
        return FALSE;
    // The icons must be registered before they can be loaded by id.
    RegisterArrowIcons();
    for (int i = 0; i < 3; ++i)
        m_icons[i] = platform::LoadIconResource(kIconIds[i]);
    SetIcon(m_icons[0]);
    m_column = 0;
    return TRUE;
}

void CArrowCursor::SetRowPositions(int column, const int* y, int count)
{
    if (column < 0 || column >= kColumns)
        return;
    // Taking off 16 turns a row's middle into the top of the 32-pixel icon: 200 becomes 184. A
    // null `y` marks all 32 rows as having no position.
    for (int r = 0; r < 32; ++r)
        m_rowTable[r][column] = r < count && y ? y[r] - 16 : -1;
}

// Both sets get the same coordinates, so after this call the index alone decides where the icon
// lands, while m_column still records the set.
void CArrowCursor::SetPositions(const int y[2], const int x[2])
{
    for (int p = 0; p < 2; ++p) {
        for (int set = 0; set < 2; ++set) {
            m_posX[p][set] = x[p] - 16;
            m_posY[p][set] = y[p] - 16;
        }
    }
}

// Commands other than SW_SHOW hide the marker.
void CArrowCursor::Show(int command)
{
    if (!GetSafeHwnd())
        return;
    if (command == SW_SHOW) {
        SetIcon(m_icons[0]);
        ShowWindow(SW_SHOW);
    } else {
        ShowWindow(SW_HIDE);
    }
    Invalidate();
}

int CArrowCursor::RowTop(int column, int row) const
{
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return -1;
    return m_rowTable[row][column];
}

// A row without a position changes neither the window nor the stored row, so GetRow keeps telling
// the last row reached. A positive offset moves the icon up. Without a window the row is still
// recorded.
void CArrowCursor::MoveToRow(int column, int row, int offset)
{
    const int y = RowTop(column, row);
    if (y == -1)
        return;
    if (GetSafeHwnd())
        MoveWindow(1, y - offset, 32, 32);
    m_column = column;
    m_row = row;
    if (GetSafeHwnd())
        Invalidate();
}

void CArrowCursor::MoveToPosition(int index, int set)
{
    if (index < 0 || index > 1 || set < 0 || set > 1)
        return;
    if (m_posX[index][set] == -1)
        return;
    if (GetSafeHwnd())
        MoveWindow(m_posX[index][set], m_posY[index][set], 32, 32);
    // The set is stored as the column and the index as the row, replacing what MoveToRow stored;
    // Toggle and Step continue from these.
    m_column = set;
    m_row = index;
}

// From position 0 it goes to position 1 of the same set; from another row it goes to position 0 of
// set 1.
void CArrowCursor::Toggle()
{
    if (m_row != 0) {
        m_column = 1;
        m_row = 0;
        MoveToPosition(0, 1);
    } else {
        m_row = 1;
        MoveToPosition(1, m_column);
    }
}

// Walks through both positions of both sets: from (row 0, column 0) to (1, 1), (0, 1), (1, 0) and
// back to (0, 0). The set changes on the way to position 1.
void CArrowCursor::Step()
{
    if (m_row == 1) {
        m_row = 0;
        MoveToPosition(0, m_column);
    } else {
        m_row = 1;
        m_column = m_column == 0 ? 1 : 0;
        MoveToPosition(1, m_column);
    }
}

}  // namespace Trimpage
