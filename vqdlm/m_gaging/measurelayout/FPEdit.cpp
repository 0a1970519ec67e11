/*
 * Filters typed characters: OnChar asks Passes, which judges the character by the text and
 * selection as they stand before the keystroke, and a refused character is not handed to the
 * default handling.
 */
#include "vqdlm/m_gaging/measurelayout/FPEdit.h"

BEGIN_MESSAGE_MAP(CFPEdit, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

bool CFPEdit::Passes(UINT character) const
{
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    switch (character) {
    case '.':
        return text.Find('.') < 0 && !text.IsEmpty();
    case '-':
        return start != end || (start == 0 && text.Find('-') < 0);
    case '\b':
        return start > 0;
    default:
        return character >= '0' && character <= '9';
    }
}

void CFPEdit::OnChar(UINT character, UINT, UINT)
{
    if (Passes(character))
        Default();
}
