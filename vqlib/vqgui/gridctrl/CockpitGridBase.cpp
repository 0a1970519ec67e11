// CCockpitGridBase: creation, spins, the cell editor, visible ranges and the scroll-bar reset.
#include "vqlib/vqgui/gridctrl/CockpitGridBase.h"

#include "platform/ui/DeviceContext.h"

#include <algorithm>

// Builds the grid's child windows and keeps them in step with its rows and its scroll state.
// Create makes the editor and the spins, painting moves the spins back onto column 2, and
// StartEdit moves the editor over a cell and remembers that cell in m_editCell. Text typed there
// comes back through OnEditNotify, is stored in column 1 and is then reported to the page.
// CellRange works out which rows and columns fit, and ResetScrollBars derives the scroll ranges
// and m_lineDownLimit from that.
BEGIN_MESSAGE_MAP(CCockpitGridBase, CGridCtrl)
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_MODULEACTION, OnEditNotify)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CCockpitGridBase::CCockpitGridBase(int rows)
    : CGridCtrl(rows, 0), m_spinCapacity(rows >= 1 && rows <= kMaxSpins ? rows : kMaxSpins)
{
}

CCockpitGridBase::~CCockpitGridBase()
{
    // Spins go first, then the editor; left to the members' own destruction the order would be
    // reversed, because m_editor is declared after m_spins.
    for (auto& spin : m_spins)
        spin.reset();
    m_editor.reset();
}

BOOL CCockpitGridBase::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style, UINT spinId, int spinCount)
{
    const BOOL created = CGridCtrl::Create(rect, parent, id, style);
    SetEditable(FALSE);
    SetRowResize(FALSE);
    SetColumnResize(FALSE);
    m_editor = std::make_unique<CGridEdit>();
    spinCount = std::clamp(spinCount, 0, m_spinCapacity);
    m_spinsShown = 0;
    CWnd* page = nullptr;
    if (parent)
        page = parent->GetOwner() ? parent->GetOwner() : parent->GetParent();
    for (int i = 0; i < spinCount; ++i) {
        // Spin i reports row i + 1, and under a header row PlaceSpins puts it on that same row.
        // The page is handed over here once, while SendToPage looks it up on each call.
        m_spins[i] = std::make_unique<CCockpitSpin>();
        if (m_hWnd)
            m_spins[i]->CreateSpin(0, CRect(10 + 15 * i, 10, 20, 20), this, spinId, i + 1, page);
    }
    if (m_hWnd) {
        m_editor->Create(WS_CHILD | WS_BORDER, CRect(50, 50, 100, 70), this, kEditorId);
        m_editor->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT, 0, 0)), TRUE);
        ModifyStyleEx(0x00300000, 0);  // WS_EX_NOINHERITLAYOUT | WS_EX_NOREDIRECTIONBITMAP
    }
    return created;
}

// --- Painting and spins ------------------------------------------------------------------------

void CCockpitGridBase::OnDraw(CDC* dc)
{
    CGridCtrl::OnDraw(dc);
}

CSize CCockpitGridBase::GetCellExtent(int row, int col, CDC* dc)
{
    return CGridCtrl::GetCellExtent(row, col, dc);
}

void CCockpitGridBase::OnPaint()
{
    CGridCtrl::OnPaint();
    PlaceSpins();
}

void CCockpitGridBase::PlaceSpins()
{
    if (!m_spins[0] || !m_spins[0]->m_hWnd)
        return;
    if (GetFixedRowCount() == 0) {
        POINT origin;
        if (GetCellOrigin(0, 2, &origin))
            m_spins[0]->MoveWindow(origin.x, origin.y, GetColumnWidth(2), GetRowHeight(0), TRUE);
        else
            m_spins[0]->MoveWindow(0, 0, 1, 1, TRUE);
        return;
    }
    // Carries the last rectangle used, for rows whose cell has no origin: starting from the empty
    // rectangle, the first such spin is placed at 0,0 with size 1 by 1, the next with 2 by 2,
    // until a row with an origin sets a real place.
    CRect previous(0, 0, 0, 0);
    const int rows = GetRowCount() - GetFixedRowCount();
    for (int r = 1; r <= rows && r <= kMaxSpins; ++r) {
        CCockpitSpin* spin = m_spins[r - 1].get();
        if (!spin || !spin->m_hWnd)
            continue;
        POINT origin;
        CRect place;
        if (GetCellOrigin(r, 2, &origin)) {
            place = CRect(origin.x, origin.y, origin.x + GetColumnWidth(2), origin.y + GetRowHeight(r));
        } else {
            // Rows above the first visible one: pages hide these spins.
            place = CRect(previous.left, previous.top, previous.left + previous.Width() + 1,
                          previous.top + previous.Height() + 1);
        }
        spin->MoveWindow(place.left, place.top, place.Width(), place.Height(), TRUE);
        previous = place;
    }
}

BOOL CCockpitGridBase::EnableSpins(BOOL enable)
{
    for (int i = 0; i < m_spinCapacity; ++i)
        if (m_spins[i] && m_spins[i]->m_hWnd)
            m_spins[i]->EnableWindow(enable);
    Invalidate();
    return TRUE;
}

void CCockpitGridBase::ShowSpins(int showCommand, int count)
{
    if (count < 0 || count > m_spinCapacity)
        return;
    ShowSpins(showCommand, 0, count);
}

// The range is half open, and a bad one changes nothing. ShowSpins(SW_SHOW, 2, 5) shows indices 2,
// 3 and 4, the spins of rows 3 to 5, and hides all others.
void CCockpitGridBase::ShowSpins(int showCommand, int first, int end)
{
    if (first < 0 || end < first || end > m_spinCapacity)
        return;
    for (int i = 0; i < m_spinCapacity; ++i)
        if (m_spins[i] && m_spins[i]->m_hWnd)
            m_spins[i]->ShowWindow(i >= first && i < end ? showCommand : SW_HIDE);
    if (showCommand == SW_HIDE)
        m_spinsShown = 0;
    else if (showCommand == SW_SHOW)
        m_spinsShown = 1;
}

CCockpitSpin* CCockpitGridBase::GetSpin(int index) const
{
    return index >= 0 && index < kMaxSpins ? m_spins[index].get() : nullptr;
}

void CCockpitGridBase::EnableSpin(BOOL enable, int index)
{
    if (CCockpitSpin* spin = GetSpin(index); spin && spin->m_hWnd)
        spin->EnableWindow(enable);
}

bool CCockpitGridBase::IsSpinEnabled(int index) const
{
    const CCockpitSpin* spin = GetSpin(index);
    return spin && spin->m_hWnd && spin->IsWindowEnabled();
}

// The page is looked up on each call, so a changed owner is followed; with no parent or no page
// the message is dropped and the result is 0.
LRESULT CCockpitGridBase::SendToPage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* parent = GetParent();
    if (!parent)
        return 0;
    CWnd* page = parent->GetOwner() ? parent->GetOwner() : parent->GetParent();
    return page ? page->SendMessage(message, wParam, lParam) : 0;
}

// --- Editing -----------------------------------------------------------------------------------

void CCockpitGridBase::SetRowEditMask(uint32_t mask)
{
    m_editMask = mask;
    if (mask == 0 && m_editor && m_editor->m_hWnd)
        m_editor->ShowWindow(SW_HIDE);
}

bool CCockpitGridBase::IsRowEditable(int row) const
{
    // Row 1 is bit 0 and row 32 is bit 31; row 33 shares bit 0 with row 1. Adding 32 keeps the bit
    // in 0..31 for row 0 too: -1 % 32 is -1 in C++, which becomes 31.
    const int bit = ((row - 1) % 32 + 32) % 32;
    return (m_editMask >> bit) & 1u;
}

CCellID CCockpitGridBase::StartEdit(CCellID cell, BOOL selectAll)
{
    // Remembered before any test, so OnEditNotify, RefreshEditText and the scroll handler know the
    // cell even when the editor stays hidden.
    m_editCell = cell;
    if (!m_editor || !m_editor->m_hWnd)
        return cell;
    if (IsEditable() && IsRowEditable(cell.row) && cell.row >= 1) {
        RECT rect{0, 0, 0, 0};
        if (!GetCellRect(cell, &rect))
            rect = RECT{0, 0, 0, 0};
        m_editor->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        m_editor->ShowWindow(SW_SHOW);
        m_editor->SetText(GetItemText(cell.row, cell.col));
        m_editor->SetFocus();
        if (selectAll) {
            m_editor->SetSel(0, -1);
            m_editor->SendMessage(EM_SCROLLCARET, 0, 0);
        }
        m_editor->ResetDigitCount();
    } else {
        m_editor->ShowWindow(SW_HIDE);
    }
    return cell;
}

// Reloads the remembered cell's text without moving, showing or focusing the editor. Only the
// exact value 1 (TRUE) selects it all, whereas StartEdit takes any nonzero value.
void CCockpitGridBase::RefreshEditText(BOOL selectAll)
{
    if (!m_editor || !m_editor->m_hWnd)
        return;
    m_editor->SetText(GetItemText(m_editCell.row, m_editCell.col));
    if (selectAll == 1) {
        m_editor->SetSel(0, -1);
        m_editor->SendMessage(EM_SCROLLCARET, 0, 0);
    }
}

CString CCockpitGridBase::GetEditText() const
{
    CString text;
    if (m_editor && m_editor->m_hWnd)
        m_editor->GetWindowText(text);
    return text;
}

// Needs the editor made by Create: called earlier, the setting is lost, although the result is
// TRUE. SetEditMinus works the same way.
BOOL CCockpitGridBase::SetEditDecimal(BOOL allow)
{
    if (m_editor)
        m_editor->SetAllowDecimal(allow ? 1 : 0);
    return TRUE;
}

BOOL CCockpitGridBase::SetEditMinus(BOOL allow)
{
    if (m_editor)
        m_editor->SetAllowMinus(allow ? 1 : 0);
    return TRUE;
}

LRESULT CCockpitGridBase::OnEditNotify(WPARAM wParam, LPARAM /*lParam*/)
{
    if (wParam == GRIDACT_EDITCHANGED) {
        const CString text = GetEditText();
        // The text goes into column 1 whatever column the edit started in, and before the page is
        // told, so the page can read the new value from the grid. The column test matters because
        // the constructor makes no columns.
        if (m_editCell.row >= 0 && m_editCell.row < GetRowCount() && GetColumnCount() > 1)
            SetItemTextNoRedraw(m_editCell.row, 1, text);
        SendToPage(WM_MODULEACTION, GRIDACT_EDITCHANGED, 0);
    } else if (wParam == GRIDACT_EDITDONE) {
        SendToPage(WM_MODULEACTION, GRIDACT_EDITDONE, 0);
    }
    return 0;
}

void CCockpitGridBase::OnChar(UINT /*character*/, UINT /*repeatCount*/, UINT /*flags*/) {}

// --- Columns, rows and ranges ------------------------------------------------------------------

void CCockpitGridBase::EnableVerticalScroll()
{
    m_vScrollEnabled = true;
    m_hScrollEnabled = false;
}

void CCockpitGridBase::SetColumnTitle(LPCTSTR text)
{
    GV_ITEM item;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.row = 0;
    item.col = 1;
    item.nFormat = DT_WORDBREAK;
    item.strText = text ? text : "";
    SetItem(&item);
    if (m_hWnd)
        Invalidate();
}

int CCockpitGridBase::GetRowMidY(int row) const
{
    POINT origin;
    if (!GetCellOrigin(row, 0, &origin))
        return 0;
    return origin.y + (GetRowHeight(row) - 1) / 2;
}

int CCockpitGridBase::GetTopRowOffset() const
{
    const int first = GetVisibleCellRange().GetMinRow();
    // Takes all rows to be as high as row 1, under one header row: first visible row 4 at 20
    // pixels gives 60.
    return first <= 0 ? 0 : (first - 1) * GetRowHeight(1);
}

CCellRange CCockpitGridBase::CellRange(bool unobstructed, LPRECT rect) const
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd)
        GetClientRect(&client);
    const CCellID topLeft = GetTopleftNonFixedCell();
    int y = GetFixedRowHeight();
    int row = topLeft.row;
    bool rowsFit = true;
    // Adds row heights until the client bottom is reached. With a 20-pixel header, rows of 20 and
    // a client bottom of 70, y runs 40, 60, 80 and the loop stops on the third row.
    for (; row < GetRowCount(); ++row) {
        y += GetRowHeight(row);
        if (y >= client.bottom) {
            rowsFit = false;
            break;
        }
    }
    int maxRow = std::min(GetRowCount() - 1, row);
    // Only a row cut off by the edge is dropped: y = 80 against 70 drops it, y = 70 against 70
    // keeps it. If even the top row is cut off, the maximum can fall below the minimum, which
    // ResetScrollBars checks for.
    if (unobstructed && !rowsFit && y > client.bottom && maxRow > 0)
        --maxRow;
    int x = GetFixedColumnWidth();
    int col = topLeft.col;
    bool colsFit = true;
    for (; col < GetColumnCount(); ++col) {
        x += GetColumnWidth(col);
        if (x >= client.right) {
            colsFit = false;
            break;
        }
    }
    int maxCol = std::min(GetColumnCount() - 1, col);
    if (unobstructed && !colsFit && x > client.right && maxCol > 0)
        --maxCol;
    if (rect)
        *rect = CRect(0, 0, colsFit ? x : client.right, rowsFit ? y : client.bottom);
    return CCellRange(topLeft.row, topLeft.col, maxRow, maxCol);
}

CCellRange CCockpitGridBase::GetVisibleCellRange(LPRECT rect) const
{
    return CellRange(false, rect);
}

CCellRange CCockpitGridBase::GetUnobstructedCellRange() const
{
    return CellRange(true, nullptr);
}

void CCockpitGridBase::ResetScrollBars()
{
    if (!GetRedraw() || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int visibleHeight = static_cast<int>(client.Height()) - GetFixedRowHeight();
    const int visibleWidth = static_cast<int>(client.Width()) - GetFixedColumnWidth();
    if (visibleHeight <= 0 || visibleWidth <= 0)
        return;
    const CCellRange range = GetUnobstructedCellRange();
    if (!range.IsValid() || range.GetMaxRow() >= GetRowCount() || range.GetMaxCol() >= GetColumnCount() ||
        range.GetMaxRow() < range.GetMinRow() || range.GetMaxCol() < range.GetMinCol())
        return;
    SetScrollPageSizes(visibleHeight, visibleWidth);
    const int virtualHeight = GetVirtualHeight() - GetFixedRowHeight();
    const int virtualWidth = GetVirtualWidth() - GetFixedColumnWidth();
    int vMax = 0;
    if (visibleHeight < virtualHeight) {
        // Positions run from 0, so ten rows of 20 pixels give 199. With five of them visible, the
        // line-down limit is 199 - 20 * 5 = 99.
        vMax = virtualHeight - 1;
        m_lineDownLimit = vMax - GetRowHeight(range.GetMinRow()) * (range.GetMaxRow() - range.GetMinRow() + 1);
    }
    const int hMax = visibleWidth < virtualWidth ? virtualWidth - 1 : 0;
    SetScrollMaxima(vMax, hMax);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_POS is left out, so these calls set no new position. A maximum of 0 with a page of at
    // least one pixel makes Windows hide the bar.
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (m_vScrollEnabled) {
        info.nMax = vMax;
        info.nPage = static_cast<UINT>(visibleHeight);
        ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    }
    if (m_hScrollEnabled) {
        info.nMax = hMax;
        info.nPage = static_cast<UINT>(visibleWidth);
        ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    }
}
