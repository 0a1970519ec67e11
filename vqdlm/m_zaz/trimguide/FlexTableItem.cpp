// The cells of the flex table (see FlexTableItem.h).
#include "vqdlm/m_zaz/trimguide/FlexTableItem.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace Trimguide {

namespace {

// Implements the two kinds of cell, each being its own edit control. An active cell creates its
// edit window during the first paint, through Draw and ShowOn, and later paints only move and show
// it. Typing raises EN_CHANGE, which is reflected back to the cell and updates its stored text or
// number at once, so the value does not wait for the cell to be left. Deactivating hides the
// window but keeps it for the next activation.
int g_LastCellID = 0;  // process-wide cell counter; the first cell gets 1

}  // namespace

CFlexTableItem::CFlexTableItem(int type, CWnd* pTable) : m_ID(++g_LastCellID), m_Type(type), m_pTable(pTable) {}

// Compares kind and table, not the ID, so two different cells can be equal. The derived versions
// call this first, which makes their static_cast to their own type valid.
bool CFlexTableItem::IsEqual(const CFlexTableItem& other) const
{
    return other.m_Type == m_Type && other.m_pTable == m_pTable;
}

// --- the in-place edit --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFlexTableEdit, CEdit)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
END_MESSAGE_MAP()

void CFlexTableEdit::ShowOn(CWnd* pTable, UINT id, CFont* pFont, const CRect& cell, const CString& text)
{
    // Shrinks the cell by one pixel and shifts it left and down, to fit inside the selection
    // frame: a cell of (2, 1, 100, 19) gives (2, 3, 98, 19).
    CRect place(cell);
    place.DeflateRect(1, 1);
    place.OffsetRect(-1, 1);
    // Text, font and focus are set only on creation. This runs on each paint of the active cell,
    // so setting the text every time would overwrite what the user is typing.
    if (m_hWnd == nullptr) {
        if (!Create(WS_CHILD | ES_AUTOHSCROLL, place, pTable, id))
            return;
        if (pFont)
            SetFont(pFont, FALSE);
        SetWindowText(text);
        FocusAndSelectAll();
    }
    MoveWindow(place, FALSE);
    ShowWindow(SW_SHOW);
}

// On a first activation SetActive calls this before the window exists, and it does nothing; ShowOn
// repeats the call once the window is created.
void CFlexTableEdit::FocusAndSelectAll()
{
    if (m_hWnd == nullptr)
        return;
    SetFocus();
    SetSel(0, -1);
}

void CFlexTableEdit::Hide()
{
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

void CFlexTableEdit::OnKeyDown(UINT key, UINT, UINT)
{
    // The arrows move the table's selection while a cell is edited; other keys get no default
    // handling here (typed characters still arrive as WM_CHAR).
    if (key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) {
        // The parent is the table that ShowOn passed to Create. The message is handled before
        // SendMessage returns, so this edit may already be hidden by then.
        if (CWnd* table = GetParent())
            table->SendMessage(WM_KEYDOWN, key, 0);
    }
}

void CFlexTableEdit::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

// --- text cell ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFlexTableItemString, CFlexTableEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

CFlexTableItemString::CFlexTableItemString(CWnd* pTable, const CString& text)
    : CFlexTableItem(eString, pTable), m_Text(text)
{
}

// A cell that was never painted while active has no window to destroy.
CFlexTableItemString::~CFlexTableItemString()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFlexTableItemString::Draw(CDC* pDC, const CRect& rect)
{
    if (m_Active) {
        ShowOn(m_pTable, static_cast<UINT>(m_ID), m_pTable ? m_pTable->GetFont() : nullptr, rect, m_Text);
        return;
    }
    CRect text(rect);
    text.left += 3;
    pDC->DrawText(m_Text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CFlexTableItemString::SetActive(int active)
{
    CFlexTableItem::SetActive(active);
    if (active) {
        FocusAndSelectAll();
    } else if (m_hWnd != nullptr) {
        // A cell deactivated before its first paint has no window and keeps m_Text as it was.
        Hide();
        GetWindowText(m_Text);
    }
}

bool CFlexTableItemString::IsEqual(const CFlexTableItem& other) const
{
    if (!CFlexTableItem::IsEqual(other))
        return false;
    return static_cast<const CFlexTableItemString&>(other).m_Text == m_Text;
}

void CFlexTableItemString::OnChangeReflect()
{
    GetWindowText(m_Text);
}

// --- number cell --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFlexTableItemDouble, CFlexTableEdit)
ON_CONTROL_REFLECT(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

CFlexTableItemDouble::CFlexTableItemDouble(CWnd* pTable, double value, const CString& unit)
    : CFlexTableItem(eDouble, pTable), m_Value(value), m_Unit(unit)
{
}

CFlexTableItemDouble::~CFlexTableItemDouble()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFlexTableItemDouble::Draw(CDC* pDC, const CRect& rect)
{
    CString text;
    if (m_Active) {
        text.Format("%.2f", m_Value);
        ShowOn(m_pTable, static_cast<UINT>(m_ID), m_pTable ? m_pTable->GetFont() : nullptr, rect, text);
        return;
    }
    text.Format("%.2f %s", m_Value, static_cast<LPCTSTR>(m_Unit));
    CRect area(rect);
    area.left += 3;
    pDC->DrawText(text, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CFlexTableItemDouble::SetActive(int active)
{
    CFlexTableItem::SetActive(active);
    if (active)
        FocusAndSelectAll();
    else
        Hide();
}

bool CFlexTableItemDouble::IsEqual(const CFlexTableItem& other) const
{
    if (!CFlexTableItem::IsEqual(other))
        return false;
    return static_cast<const CFlexTableItemDouble&>(other).m_Value == m_Value;  // NaN never equal
}

// Accepts digits with at most one point or comma: "1,5" gives 1.5, while "-3", "1e3" and "1.2.3"
// are refused. Empty text and a lone point pass the character check but fail in sscanf. On failure
// the output is left unchanged.
bool CFlexTableItemDouble::ParseTyped(const CString& typed, double& value)
{
    CString text(typed);
    text.Replace(',', '.');
    int points = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if (c == '.')
            ++points;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    double read = 0.0;
    if (points > 1 || std::sscanf(static_cast<LPCTSTR>(text), "%lf", &read) != 1)
        return false;
    value = read;
    return true;
}

void CFlexTableItemDouble::OnChangeReflect()
{
    CString typed;
    GetWindowText(typed);
    double value = 0.0;
    if (ParseTyped(typed, value)) {
        m_Value = value;
        return;
    }
    // Not a non-negative decimal number: back to the last accepted value.
    CString shown;
    shown.Format("%.2f", m_Value);
    // Setting the text raises EN_CHANGE again. The comparison ends that chain when the stored
    // value's own text is refused, as "-1.00" would be.
    if (shown != typed) {
        SetWindowText(shown);
        SetSel(0, -1);
    }
}

}  // namespace Trimguide
