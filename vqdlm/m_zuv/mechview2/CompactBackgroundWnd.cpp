/*
 * Paints the inside of the compact page's background, online the symbols and units at fixed pixel
 * positions, otherwise just the offline text, which starts at (32, 27) in a 185 x 75 client.
 */
#include "vqdlm/m_zuv/mechview2/CompactBackgroundWnd.h"

#include "vqdll/lexicon/Lexicon.h"

namespace MechView2 {

void CCompactBackgroundWnd::PaintContent(CDC& dc, const CRect& client)
{
    if (!IsOnline()) {
        CFont* previous = dc.SelectObject(&m_titleFont);
        dc.TextOut(client.Width() / 2 - 60, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE2"));
        dc.SelectObject(previous);
        return;
    }
    CFont* previousFont = dc.SelectObject(&m_captionFont);
    PaintSymbols(dc, {20, 20});
    PaintUnbalanceUnit(dc, {145, 19});
    PaintPerMinute(dc, {143, 51});
    dc.SelectObject(previousFont);
}

}  // namespace MechView2
