/*
 * Draws a plane as a ring of numbered holes with a label for each hole that holds a screw.
 * PaintPlane works out the ring's size, walks round the holes and looks each one up in
 * m_ViewScrews, which must be current before painting. Occupied and empty holes differ just in
 * their colours and share PaintHole. The label text comes from GetWeightFromAngle, which turns the
 * angle back into a hole number.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingView.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <algorithm>
#include <cmath>

namespace Trimguide {

namespace {

// The centre of a hole at angle t (degrees, clockwise from the top) on a circle of radius r.
CPoint HoleCentre(CPoint centre, double r, double t)
{
    // Sine goes to x and the cosine is subtracted from y, because screen y grows downwards. With r
    // = 100, an angle of 0 lies 100 pixels above the centre and 90 lies 100 pixels to its right.
    const double radians = t * kPi / 180.0;
    return CPoint(centre.x + static_cast<int>(std::lround(r * std::sin(radians))),
                  centre.y - static_cast<int>(std::lround(r * std::cos(radians))));
}

}  // namespace

CScrewBalancingView::CScrewBalancingView(double radius, int numberOfHoles, int scalingDirection)
    : m_ViewRadius(radius), m_ViewHoles(numberOfHoles), m_ViewScalingDirection(scalingDirection)
{
    m_Label.m_FaceName = "Arial";
    m_Label.m_Weight = FW_NORMAL;
    m_Label.m_TextColor = kBlack;
    m_Label.m_Alignment = CAngleText::eRadial;
}

CString CScrewBalancingView::GetWeightFromAngle(double t) const
{
    CString text;
    if (m_ViewHoles < 1)
        return text;
    // Rounding absorbs the floating-point error of an angle that was itself computed from a hole.
    // With 12 holes, an angle of pi/2 gives 3, hence hole 4.
    const long hole = std::lround(t / (2 * kPi / m_ViewHoles)) + 1;
    for (const CScrew& screw : m_ViewScrews) {
        if (screw.m_Hole != hole || screw.m_Weight == 0)
            continue;
        text = screw.m_Name.c_str();
        text.Trim();
        if (text.IsEmpty())
            text.Format(screw.m_Weight < 100 ? "%.2lfg" : "%.0lfg", screw.m_Weight);
    }
    PB_CHECK(!text.IsEmpty(), "Empty string");
    return text;
}

void CScrewBalancingView::PaintHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter,
                                    int holeNumber, COLORREF fill, COLORREF number)
{
    const CPoint hole = HoleCentre(circleCentre, radius, angle);
    // The pen, brush and font are local objects. RestoreDC takes them out of the device context
    // before they are destroyed at the end of the method.
    const int saved = pDC->SaveDC();
    CPen outline(PS_SOLID, 1, kBlack);
    CBrush brush(fill);
    pDC->SelectObject(&outline);
    pDC->SelectObject(&brush);
    const int half = diameter / 2;
    CRect square(hole.x - half, hole.y - half, hole.x - half + diameter, hole.y - half + diameter);
    pDC->Ellipse(&square);
    // The number's height: the square shrunk by a quarter of its width on each side.
    const int inner = std::min(square.Width(), square.Height()) - 2 * (square.Width() / 4);
    CFont font;
    // The inner height is treated as points and converted to pixels. A diameter of 20 leaves 20 -
    // 2 * 5 = 10, which becomes 13 at 96 dpi.
    font.CreateFont(::MulDiv(inner, pDC->GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    pDC->SelectObject(&font);
    pDC->SetTextColor(number);
    pDC->SetBkMode(TRANSPARENT);
    CString text;
    text.Format("%d", holeNumber);
    pDC->DrawText(text, &square, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    pDC->RestoreDC(saved);
}

void CScrewBalancingView::PaintOccupiedHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter,
                                            int holeNumber)
{
    PaintHole(pDC, circleCentre, radius, angle, diameter, holeNumber, kInk, RGB(255, 255, 255));
}

void CScrewBalancingView::PaintEmptyHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter,
                                         int holeNumber)
{
    // Filling with the background colour also covers a dark circle drawn at this place before.
    PaintHole(pDC, circleCentre, radius, angle, diameter, holeNumber, BackgroundColor(pDC), RGB(0x80, 0x80, 0x80));
}

void CScrewBalancingView::PaintPlane(CDC* pDC, CPoint c, int s, const CMeasuredValues* values, bool redrawAll)
{
    // Puts the holes midway between the inner circle and the rim, with a diameter of two thirds of
    // that ring. For s = 400 this gives inner = 150, r = 174 and v = 32.
    const int inner = 3 * s / 8;
    const int r = (inner + s / 2 - 1) / 2;
    const int v = 2 * (s / 2 - inner - 1) / 3;
    const int n = m_ViewHoles;
    for (int i = 0; i < n; ++i) {
        double t = i * 360.0 / n;
        if (m_ViewScalingDirection == 1 && i != 0)
            t = 360 - t;  // counted anticlockwise; position 0 stays at the top
        // Screws are looked up by the clockwise position, while the number painted follows i. With
        // 12 holes counted anticlockwise, i = 1 lies at 330 degrees, matches a screw in hole 12
        // and is painted as 2.
        const long holeNumber = std::lround(t / (360.0 / n)) + 1;
        bool occupied = false;
        for (const CScrew& screw : m_ViewScrews) {
            if (screw.m_Hole == holeNumber) {
                occupied = true;
                break;
            }
        }
        if (occupied) {
            if (redrawAll)
                PaintOccupiedHole(pDC, c, r, t, v, i + 1);
            // Labels are left out while measured values are shown. Unlike the circles, they do not
            // wait for redrawAll.
            if (values == nullptr) {
                m_Label.m_Text = GetWeightFromAngle(t * kPi / 180.0);
                // The hole's direction in the screen's counting (clockwise from the right).
                m_Label.Paint(pDC, c, std::fmod(t + 270.0, 360.0), inner - 10, 3 * s / 64);
            }
        } else if (redrawAll && n <= 24) {
            PaintEmptyHole(pDC, c, r, t, v, i + 1);
        }
    }
}

}  // namespace Trimguide
