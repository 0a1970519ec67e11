/*
 * Paints the page background in two layers: PaintContent draws the title and either the symbols
 * with their units or the offline text, then PaintFrame draws the borders over it. The setters
 * only store state and invalidate the window if it exists, so they may be called before it is
 * created. Drawing helpers put back the fonts, pens and brushes they replace, which lets them be
 * called one after another on the same device context.
 */
#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"

#include "platform/ui/DcFill.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include <cmath>

BEGIN_MESSAGE_MAP(CBackgroundWnd, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBackgroundWnd::CBackgroundWnd()
{
    Base::CreateGuiFont(&m_captionFont, "Arial", 12, FW_NORMAL);
    Base::CreateBoldGuiFont(&m_titleFont);
}

void CBackgroundWnd::SetActive(BOOL active)
{
    m_active = active;
    // No erasing is needed: the frame is redrawn in either state, in the active colour or in
    // m_bkColour, and so covers the former one.
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CBackgroundWnd::SetOffline(BOOL offline)
{
    m_online = !offline;
    // The symbols and the offline text lie in different places, so the old content must be erased.
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBackgroundWnd::SetUnitMode(int mode)
{
    if (mode >= 0)
        m_unitMode = mode;
    if (GetSafeHwnd() != nullptr)
        Invalidate(TRUE);
}

void CBackgroundWnd::PaintContent(CDC& dc, const CRect& client)
{
    CFont* previousFont = dc.SelectObject(&m_titleFont);
    dc.TextOut(20, 20, GetText("BALANCING"));
    if (m_online) {
        dc.SelectObject(&m_captionFont);
        PaintSymbols(dc, {90, 140});
        PaintUnbalanceUnit(dc, {215, 139});
        PaintMicronsPerSecond(dc, {255, 93});
        PaintPerMinute(dc, {213, 171});
    } else {
        // The title font is still selected here, as only the online branch changes to the caption
        // font.
        dc.TextOut(40, client.Height() / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    }
    dc.SelectObject(previousFont);
}

void CBackgroundWnd::PaintSymbols(CDC& dc, POINT sine)
{
    CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
    // The unbalance symbol: one period of a sine, one pixel per step.
    dc.MoveTo(sine.x, sine.y);
    int x = sine.x;
    // The angle runs from pi to three pi in 26 points. The sine starts out negative and y grows
    // downwards, so the curve rises first; the cast cuts the peaks to 7 pixels.
    for (double angle = 3.14159; angle < 9.424777; angle += 0.25)
        dc.LineTo(x++, sine.y + static_cast<int>(8 * std::sin(angle)));
    // The speed symbol: an arrow head outlined, then flood-filled black from inside, on a circle.
    const POINT arrow{sine.x + 10, sine.y + 16};
    dc.MoveTo(arrow.x, arrow.y);
    dc.LineTo(arrow.x + 5, arrow.y + 5);
    dc.LineTo(arrow.x, arrow.y + 10);
    dc.LineTo(arrow.x, arrow.y);
    // FloodFill spreads with the selected black brush until it meets black, so the outline must be
    // closed before this call.
    dc.FloodFill(arrow.x + 2, arrow.y + 4, RGB(0, 0, 0));
    // With the black brush still selected, the ellipse would be filled and hide the arrow head.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(arrow.x - 7, arrow.y + 4, arrow.x + 13, arrow.y + 24);
    dc.SelectObject(previousBrush);
}

void CBackgroundWnd::PaintUnbalanceUnit(CDC& dc, POINT at) const
{
    if (m_unitMode == 1)
        dc.TextOut(at.x, at.y, CString("nm"));
    else
        PaintMicronsPerSecond(dc, at);
}

void CBackgroundWnd::PaintMicronsPerSecond(CDC& dc, POINT at)
{
    dc.TextOut(at.x, at.y - 8, CString("µm"));
    dc.TextOut(at.x + 5, at.y + 1, CString("s"));
    dc.MoveTo(at.x - 2, at.y + 3);
    dc.LineTo(at.x + 13, at.y + 3);
}

void CBackgroundWnd::PaintPerMinute(CDC& dc, POINT bar)
{
    dc.TextOut(bar.x + 5, bar.y - 10, CString("1"));
    dc.TextOut(bar.x + 1, bar.y - 1, CString("min"));
    dc.MoveTo(bar.x, bar.y);
    dc.LineTo(bar.x + 15, bar.y);
}

void CBackgroundWnd::PaintEtchedEdge(CDC& dc, int width, int height)
{
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, kShadow);
    CPen* previous = dc.SelectObject(&white);
    dc.MoveTo(width - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, height - 4);
    dc.SelectObject(&shadow);
    dc.MoveTo(width - 4, 4);
    dc.LineTo(width - 4, height - 4);
    // The end point is left out, so this line stops at x = 3 and fills the corner pixel that the
    // white line left open.
    dc.LineTo(2, height - 4);
    dc.SelectObject(previous);
}

void CBackgroundWnd::PaintSelectionRectangles(CDC& dc, int width, int height, COLORREF colour)
{
    CPen frame(PS_SOLID, 1, colour);
    CPen* previous = dc.SelectObject(&frame);
    // The frame is drawn after the content, and a filling brush would paint over it.
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    // Rectangle leaves out its right and bottom edge: at width 100 the right sides fall on 99, 98
    // and 97, just outside the etched line at 96.
    for (int i = 0; i < 3; ++i)
        dc.Rectangle(i, i, width - i, height - i);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previous);
}

void CBackgroundWnd::PaintFrame(CDC& dc, const CRect& client)
{
    PaintEtchedEdge(dc, client.Width(), client.Height());
    PaintSelectionRectangles(dc, client.Width(), client.Height(), m_active ? m_activeColour : m_bkColour);
}

void CBackgroundWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Captions stand close together, µm only 9 pixels above s, so opaque text backgrounds could
    // cut into their neighbours.
    dc.SetBkMode(TRANSPARENT);
    PaintContent(dc, client);
    PaintFrame(dc, client);
}
