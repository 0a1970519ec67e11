/*
 * Draws the offline text at a fixed offset from the client's middle, whatever its length, and
 * nothing while online.
 */
#include "vqdlm/m_xy/vectortrim/VectorBackgroundWnd.h"

#include "vqdll/lexicon/Lexicon.h"

void CVectorBackgroundWnd::PaintContent(CDC& dc, const CRect& client)
{
    if (IsOnline())
        return;
    CFont* previous = dc.SelectObject(&m_titleFont);
    dc.TextOut(client.Width() / 2 - 100, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    dc.SelectObject(previous);
}
