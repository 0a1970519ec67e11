// The flex table (see FlexTable.h).
#include "vqdlm/m_zaz/trimguide/FlexTable.h"

#include "platform/ui/GdiObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Trimguide {

namespace {

// Keeps the cells as rows of heap objects, paints them and moves one selection among them. Columns
// come first: the first AddColumn creates row 0, and AddRow then builds further rows from the cell
// types of row 0 and the stored defaults, until EnableAutoAppend closes the column set. Mouse
// clicks and arrow keys end in SelectItem, which moves the active flag from cell to cell; the next
// paint lets the active cell show its edit window instead of drawing text. m_ScrollPos shifts both
// drawing and hit testing, so a scroll has to be followed by a repaint.
constexpr UINT_PTR kAppendTimer = 1;
constexpr UINT kAppendIntervalMs = 250;
constexpr COLORREF kSelectionFrame = RGB(255, 128, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CFlexTable, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFlexTable::CFlexTable()
{
    // The stock GUI font fills the fields that are not set below, such as character set and
    // quality. A positive lfHeight asks for a cell height of 14 pixels, not a character height.
    LOGFONT logFont{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    logFont.lfHeight = 14;
    logFont.lfWeight = FW_NORMAL;
    std::snprintf(logFont.lfFaceName, LF_FACESIZE, "%s", "Arial");
    m_Font.CreateFontIndirect(&logFont);
}

// The cells go first because their edit windows are children of the table window.
CFlexTable::~CFlexTable()
{
    RemoveAll();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// The window class has no background brush, since OnPaint fills the whole client area. CreateEx
// sends WM_CREATE before it returns, so OnCreate has already run when the caller gets the result.
BOOL CFlexTable::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(exStyle, cls, "", style | WS_VSCROLL, rect, parent, id);
}

int CFlexTable::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    SetFont(&m_Font, FALSE);
    m_ScrollPos = 0;
    // Rows added before the window existed have not reached the scroll bar yet, because
    // UpdateScrollInfo returns early without a window.
    UpdateScrollInfo();
    return 0;
}

// A type other than eDouble gives a text cell, and its unit is dropped. A number cell takes its
// value from the default text through atof, so text without a leading number gives 0. The new cell
// belongs to the table and is deleted in RemoveAll.
CFlexTableItem* CFlexTable::MakeItem(int type, const CString& defaultText, const CString& unit)
{
    if (type == eDouble)
        return new CFlexTableItemDouble(this, std::atof(defaultText), unit);
    return new CFlexTableItemString(this, defaultText);
}

// Returns the index of the new column, or -1 once auto-append is on. Rows that already exist each
// get a cell of the new column, so the rows keep equal lengths.
int CFlexTable::AddColumn(int type, const CString& defaultText, const CString& unit)
{
    if (m_AutoAppend)
        return -1;
    if (m_Rows.GetSize() == 0) {
        CRow row;
        row.Add(MakeItem(type, defaultText, unit));
        m_Rows.Add(row);
        m_FirstRowPending = 1;
    } else {
        for (INT_PTR r = 0; r < m_Rows.GetSize(); ++r)
            m_Rows[r].Add(MakeItem(type, defaultText, unit));
    }
    m_Defaults.Add(defaultText);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return static_cast<int>(m_Defaults.GetSize()) - 1;
}

int CFlexTable::AddDoubleColumn(double defaultValue)
{
    CString text;
    text.Format("%lf", defaultValue);
    // The default travels as text with six decimals. MakeItem and OnTimer both parse this same
    // text, so an untouched cell compares exactly equal to its default.
    return AddColumn(eDouble, text, "g");
}

int CFlexTable::AddRow()
{
    // Row 0 was already created by AddColumn, so the first call only hands it out: with two
    // columns and no rows added, the first AddRow returns 0 and the second returns 1.
    if (m_FirstRowPending) {
        m_FirstRowPending = 0;
        return GetRowCount() - 1;
    }
    if (m_Rows.GetSize() == 0)
        return -1;
    CRow row;
    const CRow& first = m_Rows[0];
    for (INT_PTR c = 0; c < first.GetSize(); ++c) {
        // The conditional yields a temporary CString, and binding it to the const reference keeps
        // it alive to the end of the loop body.
        const CString& defaultText = c < m_Defaults.GetSize() ? m_Defaults[c] : CString();
        CString unit;
        if (first[c]->GetType() == eDouble)
            unit = static_cast<CFlexTableItemDouble*>(first[c])->GetUnit();
        row.Add(MakeItem(first[c]->GetType(), defaultText, unit));
    }
    m_Rows.Add(row);
    UpdateScrollInfo();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return GetRowCount() - 1;
}

// Call it after the columns and the stored rows are in: AddRow then puts one entry row after them,
// or hands out row 0 if no row has been used. The window must exist by then, since the timer is
// started only here.
void CFlexTable::EnableAutoAppend()
{
    if (m_AutoAppend)
        return;
    m_AutoAppend = 1;
    AddRow();
    if (m_hWnd != nullptr)
        SetTimer(kAppendTimer, kAppendIntervalMs);
}

// Deletes the cells and takes the table back to its state before the first AddColumn, so columns
// can be added again. A selected row of -1 is enough to void the selection, because GetItem
// refuses it whatever the column is.
void CFlexTable::RemoveAll()
{
    for (INT_PTR r = 0; r < m_Rows.GetSize(); ++r)
        for (INT_PTR c = 0; c < m_Rows[r].GetSize(); ++c)
            delete m_Rows[r][c];
    m_Rows.RemoveAll();
    m_Defaults.RemoveAll();
    m_FirstRowPending = 1;
    m_SelectedRow = -1;
    m_AutoAppend = 0;  // the timer keeps running; its ticks do nothing now
}

CFlexTableItem* CFlexTable::GetItem(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_Rows.GetSize() || column >= m_Rows[row].GetSize())
        return nullptr;
    return m_Rows[row][column];
}

// Returns false and leaves the output untouched when the cell does not exist or holds a number;
// the overload for numbers does the same for text cells.
bool CFlexTable::GetItemData(int row, int column, CString& text) const
{
    CFlexTableItem* item = GetItem(row, column);
    if (item == nullptr || item->GetType() != eString)
        return false;
    text = static_cast<CFlexTableItemString*>(item)->GetText();
    return true;
}

bool CFlexTable::GetItemData(int row, int column, double& value) const
{
    CFlexTableItem* item = GetItem(row, column);
    if (item == nullptr || item->GetType() != eDouble)
        return false;
    value = static_cast<CFlexTableItemDouble*>(item)->GetValue();
    return true;
}

void CFlexTable::SetItemData(int row, int column, const CString& text)
{
    CFlexTableItem* item = GetItem(row, column);
    if (item == nullptr || item->GetType() != eString)
        return;
    static_cast<CFlexTableItemString*>(item)->SetText(text);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CFlexTable::SetItemData(int row, int column, double value)
{
    CFlexTableItem* item = GetItem(row, column);
    if (item == nullptr || item->GetType() != eDouble)
        return;
    static_cast<CFlexTableItemDouble*>(item)->SetValue(value);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

int CFlexTable::ClientWidth() const
{
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    return client.Width();
}

int CFlexTable::ClientHeight() const
{
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    return client.Height();
}

// Rows have a pitch of m_RowHeight - 1, and one pixel between them stays free for the dotted line.
// With a width of 200, two columns and no scrolling, row 1, column 1 gives left 102, top 20, right
// 201, bottom 38. A row outside the table is measured with the column count of row 0.
CRect CFlexTable::GetItemRect(int row, int column) const
{
    const int w = ClientWidth();
    const int n =
        std::max(1, row >= 0 && row < GetRowCount() ? static_cast<int>(m_Rows[row].GetSize()) : GetColumnCount());
    const int h = m_RowHeight;
    CRect rect(column * w / n + 2, row * (h - 1) + 1, column * w / n + w / n + 1, (row + 1) * (h - 1));
    rect.OffsetRect(0, -m_ScrollPos);
    return rect;
}

void CFlexTable::UpdateScrollInfo()
{
    if (m_hWnd == nullptr)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = (m_RowHeight - 1) * GetRowCount();
    info.nPage = static_cast<UINT>(std::max(0, ClientHeight()));
    info.nPos = m_ScrollPos;
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CFlexTable::SetScrollPosition(int position)
{
    m_ScrollPos = std::clamp(position, 0, GetRowCount() * m_RowHeight);
    if (m_hWnd != nullptr) {
        SetScrollPos(SB_VERT, m_ScrollPos, TRUE);
        Invalidate(FALSE);
    }
}

// Counts a cell as visible only if its full height is in the client area: with a row height of 20
// a cell is 18 pixels high, which is the h - 2 tested below. Without a window the answer is true,
// so that no scrolling follows.
bool CFlexTable::IsItemVisible(int row, int column) const
{
    if (m_hWnd == nullptr || GetRowCount() == 0)
        return true;
    const int w = ClientWidth();
    const int n = std::max(1, GetColumnCount());
    const int h = m_RowHeight;
    CRect cell(column * (w / n), row * (h - 1) + 1, (column + 1) * (w / n), (row + 1) * (h - 1));
    cell.OffsetRect(0, -m_ScrollPos);
    CRect client;
    GetClientRect(&client);
    CRect shown;
    shown.IntersectRect(&cell, &client);
    return shown.Height() >= h - 2;
}

// Deactivates the old cell before the new one, so at most one cell is active and a text cell has
// taken over its typed text. A position outside the table clears the selection and returns false.
// The parent is notified after the selection is stored, so its handler can already read the new
// row and column.
bool CFlexTable::SelectItem(int row, int column)
{
    if (CFlexTableItem* previous = GetItem(m_SelectedRow, m_SelectedColumn))
        previous->SetActive(0);
    CFlexTableItem* item = GetItem(row, column);
    if (item != nullptr) {
        item->SetActive(1);
        m_SelectedRow = row;
        m_SelectedColumn = column;
    } else {
        m_SelectedRow = -1;
        m_SelectedColumn = -1;
    }
    if (m_hWnd != nullptr) {
        Invalidate(FALSE);
        if (item != nullptr && (GetStyle() & 1) != 0) {
            NMHDR header{};
            header.hwndFrom = m_hWnd;
            header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
            header.code = static_cast<UINT>(FTN_ITEMSELECTED);
            if (CWnd* parent = GetParent())
                parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        }
    }
    if (item != nullptr && !IsItemVisible(row, column))
        SetScrollPosition(m_RowHeight * row);
    return item != nullptr;
}

BOOL CFlexTable::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the paint covers every pixel
}

void CFlexTable::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    // A client area without width or height would not give a usable bitmap, hence at least 1 x 1.
    bitmap.CreateCompatibleBitmap(&paint, std::max(1, client.Width()), std::max(1, client.Height()));
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, kWhite);
    CFont* oldFont = memory.SelectObject(&m_Font);
    memory.SetBkMode(TRANSPARENT);
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen frame(PS_SOLID, 1, kSelectionFrame);
    const COLORREF shadowColor = ::GetSysColor(COLOR_BTNSHADOW);
    const int w = client.Width();
    for (int r = 0; r < GetRowCount(); ++r) {
        const int n = static_cast<int>(m_Rows[r].GetSize());
        for (int c = 0; c < n; ++c) {
            const CRect cell = GetItemRect(r, c);
            // For the active cell this call draws nothing; it creates or moves the cell's edit
            // window.
            m_Rows[r][c]->Draw(&memory, cell);
            if (r == m_SelectedRow && c == m_SelectedColumn) {
                CRect outline(cell.left - 1, cell.top - 1, cell.right - 1, cell.bottom + 1);
                CPen* oldPen = memory.SelectObject(&frame);
                HGDIOBJ oldBrush = memory.SelectObject(::GetStockObject(WHITE_BRUSH));
                memory.Rectangle(&outline);
                memory.SelectObject(oldBrush);
                memory.SelectObject(oldPen);
            } else {
                for (int x = cell.left; x < cell.right; x += 2)
                    memory.SetPixelV(x, cell.bottom, shadowColor);
            }
            CPen* oldPen = memory.SelectObject(&shadow);
            const int x = w * (c + 1) / n;
            memory.MoveTo(x, cell.top);
            memory.LineTo(x, cell.bottom);
            memory.SelectObject(oldPen);
        }
    }
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The old objects go back in before the function ends: the bitmap is declared after the memory
    // DC and so is destroyed first, and it must not be selected at that moment.
    memory.SelectObject(oldFont);
    memory.SelectObject(oldBitmap);
}

void CFlexTable::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    const int h = m_RowHeight;
    int position = m_ScrollPos;
    switch (code) {
    case SB_LINEUP:
        position -= h;
        break;
    case SB_LINEDOWN:
        position += h;
        break;
    case SB_PAGEUP:
        position -= ClientHeight();
        break;
    case SB_PAGEDOWN:
        position += ClientHeight();
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = GetRowCount() * h;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = static_cast<int>(pos);
        break;
    default:
        return;  // SB_ENDSCROLL
    }
    // The cases above may run past either end; SetScrollPosition clamps the result.
    SetScrollPosition(position);
}

BOOL CFlexTable::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    // Each wheel message moves by one row height; only the sign of delta counts, not its size.
    if (GetRowCount() > 0)
        SetScrollPosition(m_ScrollPos + (delta < 0 ? m_RowHeight : -m_RowHeight));
    return CWnd::OnMouseWheel(flags, delta, point);
}

void CFlexTable::OnLButtonDown(UINT flags, CPoint point)
{
    if (GetRowCount() > 0 && m_RowHeight > 1) {
        const int n = std::max(1, GetColumnCount());
        const int columnWidth = ClientWidth() / n;
        // The scroll offset is added before dividing by the row pitch: at scroll position 38 a
        // click at y = 10 gives 48 / 19, so row 2.
        const int row = (m_ScrollPos + point.y) / (m_RowHeight - 1);
        const int column = columnWidth > 0 ? point.x / columnWidth : -1;
        const int previousRow = m_SelectedRow;
        const int previousColumn = m_SelectedColumn;
        // A click beside the cells has just cleared the selection, so the previous cell is
        // selected again. This happens below the last row, and also at the right edge: with a
        // width of 201 and two columns, x = 200 gives column 2, which does not exist.
        if (!SelectItem(row, column) && GetItem(previousRow, previousColumn) != nullptr)
            SelectItem(previousRow, previousColumn);
    }
    CWnd::OnLButtonDown(flags, point);
}

// Returns true for the four arrow keys even when nothing moves, so that PreTranslateMessage
// consumes them. At an edge the position stays the same and SelectItem is not called, which spares
// the parent a notification. With row and column both -1, no arrow selects a cell, because GetItem
// refuses the resulting position.
bool CFlexTable::HandleKey(UINT key)
{
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        return false;
    if (GetRowCount() == 0)
        return true;
    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    const int h = m_RowHeight;
    int row = m_SelectedRow;
    int column = m_SelectedColumn;
    switch (key) {
    case VK_LEFT:
        column = std::max(0, column - 1);
        break;
    case VK_RIGHT:
        column = std::min(columns - 1, column + 1);
        break;
    case VK_UP:
        if (--row < 0) {
            row = 0;
            SetScrollPosition(0);
        } else if (!IsItemVisible(row, std::max(column, 0))) {
            // Scrolls by one row pitch before selecting. If that brings the row fully into view,
            // SelectItem does not scroll again.
            SetScrollPosition(m_ScrollPos - (h - 1));
        }
        break;
    case VK_DOWN:
        if (++row >= rows) {
            row = rows - 1;
            SetScrollPosition(rows * h);
        } else if (!IsItemVisible(row, std::max(column, 0))) {
            SetScrollPosition(m_ScrollPos + (h - 1));
        }
        break;
    default:
        break;
    }
    if ((row != m_SelectedRow || column != m_SelectedColumn) && GetItem(row, column) != nullptr)
        SelectItem(row, column);
    return true;
}

// Takes only keys addressed to the table window itself. Arrows pressed in a cell's edit reach
// OnKeyDown through SendMessage, which bypasses this function, so each press moves the selection
// once.
BOOL CFlexTable::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd && HandleKey(static_cast<UINT>(pMsg->wParam)))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

void CFlexTable::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    HandleKey(key);
    CWnd::OnKeyDown(key, repeatCount, flags);
}

void CFlexTable::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    CWnd::OnKeyUp(key, repeatCount, flags);
}

void CFlexTable::OnTimer(UINT_PTR id)
{
    // Only column 1 is watched, so a table needs at least two columns, the second one numeric, to
    // grow. After an append the new last row holds the default, and the following ticks add
    // nothing until it is changed.
    if (id == kAppendTimer && m_AutoAppend && m_Defaults.GetSize() >= 2 && GetRowCount() > 0) {
        const double defaultValue = std::atof(m_Defaults[1]);
        const CRow& last = m_Rows[GetRowCount() - 1];
        if (last.GetSize() >= 2 && last[1]->GetType() == eDouble) {
            const double value = static_cast<CFlexTableItemDouble*>(last[1])->GetValue();
            if (!(value == defaultValue))  // NaN always differs
                AddRow();
        }
    }
    CWnd::OnTimer(id);
}

void CFlexTable::OnDestroy()
{
    // The timer is stopped while the window handle is still valid.
    if (m_AutoAppend)
        KillTimer(kAppendTimer);
    CWnd::OnDestroy();
}

}  // namespace Trimguide
