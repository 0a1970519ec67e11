/*
 * Implements the controls of a page: a tab control whose tabs depend on a kind and a diagnosis
 * value, a grid with a column of check boxes, a row marker and a plain filler window. A toggled
 * box reports its index and new state to the page through its parents, box to grid to tabs to
 * page, so this nesting must be kept. The grid creates its box objects in the constructor but
 * their windows later, which is why its methods test the handle first. The row marker moves only
 * to rows whose positions were set beforehand.
 */
#include "vqdlm/m_ae/emitbasic/AEControls.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageWindow.h"

#include <cstring>

namespace EmitBasic {

// --- CAETabCtrl ----------------------------------------------------------------------------------

namespace {
// The position in this list is the view number that ViewsOf hands out, so a new or moved entry
// also means changing the numbers there.
const char* const kViewKeys[CAETabCtrl::kViews] = {
    "CURRENT_SETTINGS",
    "STORED_SETTINGS",
    "AE_QUICKMENU_SELECTION",
    "PARAMETER_MIN_MAX_RANGES",
    "PARAMETER_DEFAULTS",
    "AE_PARAMETER",
    "PARAMETER",
    "IDENTIFICATION_DATA",
    "DIAGNOSE_DATA",
};
}  // namespace

BOOL CAETabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CTabCtrl::Create(style, rect, parent, id);
    // The font is a member because WM_SETFONT passes just a handle: the control goes on drawing
    // with it, so it has to live as long as the window.
    PageFrame::CPageWindow::CreateTabFont(m_font);
    if (created)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    return created;
}

const char* CAETabCtrl::ViewKey(int view)
{
    return view >= 0 && view < kViews ? kViewKeys[view] : "";
}

// The caller's array must hold kViews entries. Kinds 0 and 1 give five selected views. Kind 2
// writes the full list, but the count of 8 leaves out DIAGNOSE_DATA unless diagnosis is 1. Other
// kinds give 0 and leave the array unwritten.
int CAETabCtrl::ViewsOf(int kind, int diagnosis, int views[kViews])
{
    if (kind == 0 || kind == 1) {
        const int five[5] = {0, 1, 5, 6, 7};
        std::memcpy(views, five, sizeof five);
        return 5;
    }
    if (kind != 2)
        return 0;
    for (int v = 0; v < kViews; ++v)
        views[v] = v;
    return diagnosis == 1 ? 9 : 8;
}

void CAETabCtrl::SetTabs(int kind, int diagnosis)
{
    DeleteAllItems();
    m_kind = kind;
    int views[kViews];
    const int count = ViewsOf(kind, diagnosis, views);
    // A tab's position isn't its view number: for kind 0, tab 2 shows view 5, "AE_PARAMETER".
    for (int t = 0; t < count; ++t)
        InsertItem(t, GetText(kViewKeys[views[t]]).GetString());
}

void CAETabCtrl::RefreshTabTexts(int kind, int diagnosis)
{
    int views[kViews];
    const int count = ViewsOf(kind, diagnosis, views);
    // Changes just the texts, so tabs and selection stay. The second limit matters when the kind
    // given here has more views than there are tabs.
    for (int t = 0; t < count && t < GetItemCount(); ++t) {
        CString text = GetText(kViewKeys[views[t]]);
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(text.GetString());
        SetItem(t, &item);
    }
}

// --- CCheckBox -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCheckBox, CButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CCheckBox::OnLButtonDown(UINT flags, CPoint point)
{
    // A BS_CHECKBOX button doesn't change its own mark on a click, so Toggle does it after the
    // default handling.
    CButton::OnLButtonDown(flags, point);
    Toggle();
}

void CCheckBox::Toggle()
{
    const UINT state = GetState();
    int now = 1;
    // An indeterminate box counts as checked and becomes unchecked.
    if ((state & (BST_CHECKED | BST_INDETERMINATE)) != 0) {
        SetCheck(BST_UNCHECKED);
        now = 0;
    } else {
        SetCheck(BST_CHECKED);
    }
    // If one of the three parents is missing, the box still changes but no message is sent.
    CWnd* grid = GetParent();
    CWnd* tabs = grid != nullptr ? grid->GetParent() : nullptr;
    CWnd* page = tabs != nullptr ? tabs->GetParent() : nullptr;
    if (page != nullptr)
        page->SendMessage(WM_QUICKMENUBIT, static_cast<WPARAM>(m_index), now);
}

// --- CCockpitGrid --------------------------------------------------------------------------------

CCockpitGrid::CCockpitGrid(int rows) : CCockpitGridBase(rows)
{
    for (int i = 0; i < kBoxes; ++i)
        m_boxes[i] = std::make_unique<CCheckBox>(i);
}

CCockpitGrid::~CCockpitGrid()
{
    // The windows are destroyed while their CCheckBox objects still exist; the objects themselves
    // go with the array afterwards.
    for (auto& box : m_boxes) {
        if (box->GetSafeHwnd() != nullptr)
            box->DestroyWindow();
    }
}

BOOL CCockpitGrid::CreateWithCheckBoxes(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spins,
                                        int checkColumn)
{
    const BOOL created = Create(rect, parent, id, style, spinId, spins);
    if (checkColumn >= 1 && GetSafeHwnd() != nullptr) {
        // The boxes are created without WS_VISIBLE and partly outside the grid. OnPaint places
        // them later and ShowCheckBoxes shows them.
        for (auto& box : m_boxes)
            box->Create("", WS_CHILD | BS_CHECKBOX, CRect(-30, 10, 20, 20), this, 0);
    }
    m_checkColumn = checkColumn;
    return created;
}

void CCockpitGrid::OnPaint()
{
    CCockpitGridBase::OnPaint();
    CCockpitSpin* first = GetSpin(0);
    if (first == nullptr || first->GetSafeHwnd() == nullptr || m_checkColumn < 1)
        return;
    // Without a header row just the first box is used, placed in row 0 and shown here.
    if (GetFixedRowCount() == 0) {
        CRect cell;
        if (m_checkColumn > 1 && GetCellRect(0, m_checkColumn, &cell) && m_boxes[0]->GetSafeHwnd() != nullptr) {
            m_boxes[0]->MoveWindow(cell.left + 27, cell.top + 3, 13, 13);
            m_boxes[0]->ShowWindow(SW_SHOW);
        }
        return;
    }
    const int rows = GetRowCount() - GetFixedRowCount();
    // Grid rows count from 1 behind the header, boxes from 0, so row r belongs to box r - 1. A
    // cell from 100 to 140 puts the left edge of its box at 100 + 20 - 4 = 116.
    for (int r = 1; r <= rows && r <= kBoxes; ++r) {
        CRect cell;
        if (m_boxes[r - 1]->GetSafeHwnd() != nullptr && GetCellRect(r, m_checkColumn, &cell))
            m_boxes[r - 1]->MoveWindow(cell.left + (cell.right - cell.left) / 2 - 4, cell.top + 3, 13, 13);
    }
}

BOOL CCockpitGrid::EnableSpins(BOOL enable)
{
    const int capacity = GetSpinCapacity();
    for (int i = 0; i < capacity; ++i) {
        CCockpitSpin* spin = GetSpin(i);
        if (spin == nullptr || spin->GetSafeHwnd() == nullptr)
            continue;
        // With more than one spin, the last two stay disabled whatever is asked for: of five, that
        // is indexes 3 and 4.
        const bool lastTwo = capacity > 1 && i >= capacity - 2;
        spin->EnableWindow(lastTwo ? FALSE : enable);
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
    return TRUE;
}

void CCockpitGrid::ShowCheckBoxes(int showCommand)
{
    const int n = GetRowCount() - GetFixedRowCount();
    for (int i = 0; i < kBoxes; ++i) {
        CCheckBox& box = *m_boxes[i];
        if (box.GetSafeHwnd() == nullptr)
            continue;
        box.ShowWindow(i < n ? showCommand : SW_HIDE);
        // Boxes from index 22 on are cleared and disabled, even when their row exists and they are
        // shown.
        if (i <= 21) {
            box.EnableWindow(TRUE);
        } else {
            box.SetCheck(BST_UNCHECKED);
            box.EnableWindow(FALSE);
        }
    }
}

void CCockpitGrid::SetCheckBoxes(uint32_t mask)
{
    const int first = m_boxes[0]->GetIndex();
    for (int k = 0; k < kBoxes; ++k) {
        if (m_boxes[k]->GetSafeHwnd() == nullptr)
            continue;
        // Bits count on from the first box's index and wrap at 32: index 30 gives box 3 bit 1.
        // Adding 32 keeps a negative index in range, so -1 becomes 31. SetCheck sends no message
        // to the page, unlike Toggle.
        const int bit = ((first + k) % 32 + 32) % 32;
        m_boxes[k]->SetCheck(((mask >> bit) & 1u) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CCockpitGrid::ToggleCheckBox(int index)
{
    // Goes through Toggle, so the page is told just as after a click.
    if (index >= 0 && index < kBoxes && m_boxes[index]->GetSafeHwnd() != nullptr)
        m_boxes[index]->Toggle();
}

bool CCockpitGrid::IsCheckBoxEnabled(int index) const
{
    return index >= 0 && index < kBoxes && m_boxes[index]->GetSafeHwnd() != nullptr &&
           m_boxes[index]->IsWindowEnabled();
}

bool CCockpitGrid::IsCheckBoxChecked(int index) const
{
    return index >= 0 && index < kBoxes && m_boxes[index]->GetSafeHwnd() != nullptr &&
           m_boxes[index]->GetCheck() == BST_CHECKED;
}

void CCockpitGrid::NumberCheckBoxes()
{
    for (int i = 0; i < kBoxes; ++i)
        m_boxes[i]->SetIndex(i);
}

// --- CArrowCursor --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArrowCursor, CStatic)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CArrowCursor::CArrowCursor()
{
    for (auto& row : m_positions)
        row[0] = row[1] = row[2] = -1;
}

BOOL CArrowCursor::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const BOOL created = CStatic::Create(text, style, rect, parent, id);
    for (int i = 0; i < 3; ++i)
        m_icons[i] = LoadIcon(nullptr, MAKEINTRESOURCE(kIcons[i]));
    if (created)
        SetIcon(m_icons[0]);
    CClientDC dc(this);
    // Displays with up to 8 bits per pixel take the system's button colour, others a fixed one.
    // OnEraseBkgnd fills with the same value.
    m_background = dc.GetDeviceCaps(BITSPIXEL) < 9 ? GetSysColor(COLOR_BTNFACE) : RGB(0xEC, 0xE9, 0xD8);
    dc.SetBkColor(m_background);
    m_area = 0;
    return created;
}

void CArrowCursor::SetRowPositions(int area, const int* y, int count)
{
    if (area < 0 || area > 2)
        return;
    // The marker is 32 high, so y - 16 centres it on y: 100 is stored as 84. Rows beyond count get
    // -1, meaning no position. The row count and limit follow area 1 alone.
    for (int i = 0; i < kRows; ++i)
        m_positions[i][area] = i < count ? y[i] - 16 : -1;
    if (area == 1) {
        m_rowCount = count;
        m_rowLimit = count - 1;
    }
}

int CArrowCursor::SetRowLimit(int row)
{
    // A row behind the last one is cut to the last; without rows the limit becomes -1, which
    // MoveTo then rejects.
    m_rowLimit = row < m_rowCount ? row : m_rowCount - 1;
    return m_rowLimit;
}

void CArrowCursor::Show(int a, int b, int c)
{
    int icon = -1;
    // The order decides when several are SW_SHOW: b goes before a, and a before c. If none is, the
    // marker is hidden.
    if (b == SW_SHOW) {
        icon = 0;
        m_shown = 1;
    } else if (a == SW_SHOW) {
        icon = 1;
        m_shown = 3;
    } else if (c == SW_SHOW) {
        icon = 2;
        m_shown = 2;
    }
    if (icon >= 0) {
        SetIcon(m_icons[icon]);
        ShowWindow(SW_SHOW);
    } else {
        ShowWindow(SW_HIDE);
        SetIcon(m_icons[0]);
        m_shown = 0;
    }
    Invalidate();
}

void CArrowCursor::MoveTo(int area, int row, int yOffset)
{
    if (area != 0 && area != 2) {
        if (row > m_rowLimit)
            row = m_rowLimit;
    } else {
        SetIcon(m_icons[0]);
    }
    // Areas 0 and 2 have their own column and ignore the row limit; others share column 1. A row
    // without a stored position leaves the marker, m_area and m_row as they were.
    const int column = area == 0 || area == 2 ? area : 1;
    if (row >= 0 && row < kRows && m_positions[row][column] != -1) {
        MoveWindow(5, m_positions[row][column] - yOffset, 32, 32);
        m_area = area;
        m_row = row;
    }
    Invalidate();
}

BOOL CArrowCursor::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_background);
    // TRUE tells Windows that the background is done, so it isn't erased again in another colour.
    return TRUE;
}

// --- CHideWnd ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CHideWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CHideWnd::OnPaint()
{
    // Nothing is drawn, but the CPaintDC is needed: it validates the window, and without it
    // WM_PAINT would keep coming back.
    CPaintDC dc(this);
}

BOOL CHideWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    CBrush brush(GetSysColor(COLOR_BTNSHADOW));
    dc->FillRect(&client, &brush);
    return static_cast<BOOL>(Default());
}

}  // namespace EmitBasic
