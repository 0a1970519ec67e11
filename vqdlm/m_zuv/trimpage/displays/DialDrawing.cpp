/*
 * Turns a client rectangle into the measures of a dial and draws the parts shared by the dials.
 * DialTools must exist while the frame and the arc are drawn: they rely on its pen or its empty
 * brush. Its destructor puts the earlier objects back before its own pen and font are destroyed.
 */
#include "vqdlm/m_zuv/trimpage/displays/DialDrawing.h"

namespace Trimpage {

namespace trimpage {

// An odd width rounds cx up while an odd height rounds cy down: 197 by 197 gives cx 99, cy 98 and
// inner 73. `inner` reads `width`, so `width` must stay declared before it.
DialGeometry::DialGeometry(const CRect& client)
    : left(client.left), top(client.top), width(client.right - client.left), height(client.bottom - client.top),
      cx((client.left + client.right + 1) / 2), cy((client.top + client.bottom) / 2), inner(3 * width / 8)
{
}

DialTools::DialTools(CDC& dc, bool active, COLORREF background) : m_dc(dc), m_ink(active ? kActiveGreen : RGB(0, 0, 0))
{
    m_pen.CreatePen(PS_SOLID, 2, m_ink);
    m_font.CreateFont(12, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    m_oldPen = m_dc.SelectObject(&m_pen);
    m_oldBrush = m_dc.SelectStockObject(NULL_BRUSH);
    m_oldFont = m_dc.SelectObject(&m_font);
    m_dc.SetTextAlign(TA_CENTER | TA_TOP);
    m_dc.SetBkMode(OPAQUE);
    m_dc.SetBkColor(background);
}

DialTools::~DialTools()
{
    m_dc.SelectObject(m_oldFont);
    m_dc.SelectObject(m_oldBrush);
    m_dc.SelectObject(m_oldPen);
}

void DrawDialFrame(CDC& dc, const DialGeometry& g)
{
    // The empty brush keeps the outer circle, drawn second, from covering the inner one.
    dc.Ellipse(g.cx - g.inner, g.cy - g.inner, g.cx + g.inner, g.cy + g.inner);
    const int half = g.width / 2;
    dc.Ellipse(g.cx - half + 1, g.cy - half + 1, g.cx + half - 1, g.cy + half - 1);
    dc.MoveTo(g.cx, g.cy);
    dc.LineTo(g.cx, g.cy - g.inner);
}

void DrawRotationArc(CDC& dc, const DialGeometry& g, bool leftArrow)
{
    CPen blue;
    blue.CreatePen(PS_SOLID, 2, kRotationBlue);
    CPen* old = dc.SelectObject(&blue);
    // The arc's box is the middle third of the client area: 80 to 160 both ways in a 240-pixel
    // dial, with yMid 120. The left arrowhead then has its tip at (80, 120) and its other corners
    // at (80, 114) and (83, 114).
    const int x1 = g.left + g.width * 2 / 6;
    const int y1 = g.top + g.height * 2 / 6;
    const int x2 = g.left + g.width * 4 / 6;
    const int y2 = g.top + g.height * 4 / 6;
    const int yMid = (y1 + y2) / 2;
    dc.Arc(x1, y1, x2, y2, x2, yMid, x1, yMid);  // from the right end over the top to the left end
    const CPoint end = leftArrow ? CPoint(x1, yMid) : CPoint(x2, yMid);
    const int inward = leftArrow ? 3 : -3;
    const POINT head[] = {{end.x, end.y}, {end.x, end.y - 6}, {end.x + inward, end.y - 6}};
    dc.Polygon(head, 3);
    dc.SelectObject(old);
}

}  // namespace trimpage

}  // namespace Trimpage
