// CGridEdit: the character filter of the cell editor.
#include "vqlib/vqgui/gridctrl/GridEdit.h"

#include "vqlib/vqgui/gridctrl/GridMessages.h"

// Filters typed characters and reports accepted ones to the grid, which copies the text and tells
// the page. PreTranslateMessage turns a comma into a point before OnChar sees it; m_separatorTyped
// and m_digitCount then help decide whether a point or minus is let in. Text set from code through
// SetText is neither filtered nor reported.
BEGIN_MESSAGE_MAP(CGridEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYUP()
END_MESSAGE_MAP()

BOOL CGridEdit::PreTranslateMessage(MSG* msg)
{
    if (msg && msg->message == WM_CHAR && msg->wParam == ',')
        msg->wParam = '.';
    return CEdit::PreTranslateMessage(msg);
}

void CGridEdit::SetText(LPCTSTR text)
{
    SetWindowText(text);
    m_separatorTyped = 0;
}

void CGridEdit::NotifyParent(WPARAM code) const
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_MODULEACTION, code, 0);
}

bool CGridEdit::HasDecimalPoint() const
{
    CString text;
    GetWindowText(text);
    return text.Find('.') >= 0;
}

void CGridEdit::DeleteLastChar()
{
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty())
        text = text.Left(text.GetLength() - 1);
    SetText(text);
    if (m_digitCount > 0)
        --m_digitCount;
    // SetWindowText puts the caret at the start, so it is moved back to the end for further
    // typing.
    SetSel(text.GetLength(), text.GetLength());
    SendMessage(EM_SCROLLCARET, 0, 0);
}

void CGridEdit::OnChar(UINT character, UINT /*repeatCount*/, UINT /*flags*/)
{
    switch (character) {
    case 8: {  // Backspace: the last character goes, not the one before the caret
        int start = 0;
        int end = 0;
        GetSel(start, end);
        NotifyParent(GRIDACT_EDITCHANGED);
        if (start == end) {
            DeleteLastChar();
        } else {
            SendMessage(WM_CLEAR, 0, 0);
            m_digitCount = 0;
        }
        return;
    }
    case '-': {
        if (!m_allowMinus)
            return;
        CString text;
        GetWindowText(text);
        POINT caret{0, 0};
        ::GetCaretPos(&caret);
        // Up to 6 pixels from the left counts as the start, unless the text already begins with a
        // minus. Elsewhere a minus passes only while no digit has been counted and the text is
        // empty or no separator was typed.
        const bool atStart = caret.x <= 6 && (text.IsEmpty() || text[0] != '-');
        const bool fresh = m_digitCount == 0 && (text.IsEmpty() || !m_separatorTyped);
        if (!atStart && !fresh)
            return;
        Default();
        NotifyParent(GRIDACT_EDITCHANGED);
        // Also goes straight to the grid's parent; the grid's own report goes to that window's
        // owner or parent.
        if (CWnd* parent = GetParent(); parent && parent->GetParent())
            parent->GetParent()->SendMessage(WM_MODULEACTION, GRIDACT_EDITCHANGED, 0);
        m_separatorTyped = 1;
        return;
    }
    case '.':
        if (!m_allowDecimal || (m_separatorTyped && HasDecimalPoint()))
            return;
        m_separatorTyped = 1;
        Default();
        NotifyParent(GRIDACT_EDITCHANGED);
        return;
    default:
        if (character >= '0' && character <= '9') {
            ++m_digitCount;
            Default();
            NotifyParent(GRIDACT_EDITCHANGED);
        }
        return;  // everything else is swallowed
    }
}

void CGridEdit::OnKeyUp(UINT key, UINT /*repeatCount*/, UINT /*flags*/)
{
    if (key != VK_TAB && key != VK_RETURN) {
        Default();
        return;
    }
    NotifyParent(GRIDACT_EDITDONE);
    if (key == VK_RETURN) {
        // Selecting all after Enter lets the next digit replace the value.
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
    }
    m_digitCount = 0;
}
