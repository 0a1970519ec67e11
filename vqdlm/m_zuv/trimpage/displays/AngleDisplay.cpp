/*
 * Paints two filled wedges in the ring between the dial's circles, one for each stored angle. The
 * setters only store the angles; a later paint by the base class reaches DrawDial, which writes
 * the scale labels and then draws both wedges. The base must have drawn the frame by then, because
 * its circles close the area that the flood fill colours.
 */
#include "vqdlm/m_zuv/trimpage/displays/AngleDisplay.h"

#include "vqdlm/m_zuv/trimpage/displays/DialDrawing.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace Trimpage {

namespace {

double Rad(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

CAngleDisplay::CAngleDisplay(int plane) : CDialDisplay(plane, "CAngleDisplay") {}

void CAngleDisplay::SetAngles(const math::matrix<int>& angles)
{
    m_angle1 = angles(0, 0);
    m_angle2 = angles(1, 0);
}

void CAngleDisplay::GetAngles(math::matrix<int>& angles) const
{
    angles.SetSize(2, 1);
    angles(0, 0) = m_angle1;
    angles(1, 0) = m_angle2;
}

void CAngleDisplay::GetAngleTexts(CString& first, CString& second) const
{
    first.Format("%d", m_angle1);
    second.Format("%d", m_angle2);
}

void CAngleDisplay::SetAngleTexts(const CString& first, const CString& second)
{
    // Text that does not begin with a number leaves its angle unchanged.
    std::sscanf(first.GetString(), "%d", &m_angle1);
    std::sscanf(second.GetString(), "%d", &m_angle2);
}

void CAngleDisplay::DrawWedge(CDC& dc, int angle, COLORREF ink)
{
    CRect client;
    GetClientRect(&client);
    const trimpage::DialGeometry g(client);
    // Drawing angles run counterclockwise from the top. Scale direction 1 uses the angle as it is,
    // otherwise it is mirrored: 90 becomes 270, sin t is -1 and x is 2m, the right edge.
    const double t = Rad(m_scaleDirection == 1 ? angle : 360 - angle);
    const double m = (client.right - client.left) / 2.0;
    const double r = (client.bottom - client.top) / 2.0;
    // The rim point of a drawing angle, one pixel nearer the centre in each coordinate.
    const auto rim = [&](double a) {
        const double x = m * (1 - std::sin(a));
        const double y = r * (1 - std::cos(a));
        return CPoint(static_cast<int>(x < g.cx ? x + 1 : x - 1), static_cast<int>(y < g.cy ? y + 1 : y - 1));
    };
    for (const double side : {t - Rad(10), t + Rad(10)}) {
        dc.MoveTo(g.cx, g.cy);
        dc.LineTo(rim(side));
    }
    // The seed of the fill lies 12 pixels in from the rim: in a 240-pixel dial about 108 from the
    // centre, between the circles of radius 90 and 119. FloodFill spreads until it meets `ink`, so
    // the seed has to stay between them.
    const int fx = static_cast<int>(m * (1 - std::sin(t)) + 12 * std::sin(t));
    const int fy = static_cast<int>(r * (1 - std::cos(t)) + 12 * std::cos(t));
    CBrush fill;
    fill.CreateSolidBrush(ink);
    CBrush* old = dc.SelectObject(&fill);
    dc.FloodFill(fx, fy, ink);
    dc.SelectObject(old);
    if (g.width > 197) {
        CString text;
        text.Format("%d\xC2\xB0", angle);
        const double degrees = m_scaleDirection == 1 ? angle : 360 - angle;
        const double drawing = std::fmod(degrees + 360.0, 360.0);
        // In the lower half the text stands above the seed point, in the upper half below it, so
        // it extends towards the centre.
        const UINT align =
            dc.SetTextAlign(drawing >= 90 && drawing <= 270 ? TA_CENTER | TA_BOTTOM : TA_CENTER | TA_TOP);
        const int mode = dc.SetBkMode(TRANSPARENT);
        const COLORREF color = dc.SetTextColor(m_background);
        dc.TextOut(fx, fy, text);
        dc.SetTextColor(color);
        dc.SetBkMode(mode);
        dc.SetTextAlign(align);
    }
}

void CAngleDisplay::DrawDial(CDC& dc, const trimpage::DialGeometry& g, COLORREF ink)
{
    // The labels go first, as their opaque background could blot out parts of the wedge lines that
    // start at the centre.
    dc.TextOut(g.cx + 2, g.cy - g.inner + 3, CString("0\xC2\xB0"));
    dc.TextOut(g.cx + 2, g.cy + g.inner - 15, CString("180\xC2\xB0"));
    const CString left = m_scaleDirection == 1 ? "90\xC2\xB0" : "270\xC2\xB0";
    const CString right = m_scaleDirection == 1 ? "270\xC2\xB0" : "90\xC2\xB0";
    dc.TextOut(g.cx - g.inner + 15, g.cy - 6, left);
    dc.TextOut(g.cx + g.inner - 15, g.cy - 6, right);
    DrawWedge(dc, m_angle1, ink);
    DrawWedge(dc, m_angle2, ink);
}

}  // namespace Trimpage
