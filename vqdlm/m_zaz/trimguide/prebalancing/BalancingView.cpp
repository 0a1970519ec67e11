/*
 * Draws what plane pictures have in common. Paint is the entry: BeginPlane moves the origin and
 * draws square and ring, the derived class adds its picture through PaintPlane, then the rotation
 * arrow or the measured values go on top. SaveDC and RestoreDC around these steps undo the shifted
 * origin, so the helpers can work in the square's own coordinates. PaintInactive stands apart:
 * Paint does not call it, and it hatches over whatever its rectangle already holds.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingView.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"
#include "vqlib/vqbas/config/FeatureFlags.h"

#include <algorithm>
#include <cmath>

namespace Trimguide {

namespace {

int Rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// Angles run counter-clockwise from the right; y is subtracted because device y grows downwards.
// Radius 24 at 90 degrees gives the point 24 pixels above the centre. Angles beyond 360 need no
// reduction.
CPoint OnCircle(CPoint centre, double radius, double degrees)
{
    const double radians = degrees * kPi / 180.0;
    return CPoint(centre.x + Rounded(radius * std::cos(radians)), centre.y - Rounded(radius * std::sin(radians)));
}

}  // namespace

CBalancingView::CBalancingView() : m_Colorize(IsFeatureEnabled("PreBalancingColorizeFinalUnbalance", false))
{
    for (CTextRect* field : {&m_ValueField, &m_UnitField, &m_AngleField}) {
        field->m_FaceName = "Arial";
        field->m_Weight = FW_BOLD;
        field->m_TextColor = kInk;
        field->m_BkColor = RGB(0xEC, 0xE9, 0xD8);  // set to the context's background at each paint
    }
    m_ValueField.m_Alignment = 1;
    m_ValueField.m_Format = DT_RIGHT | DT_SINGLELINE | DT_VCENTER;
    m_UnitField.m_Text = "\xC2\xB5m/s";
    m_UnitField.m_Alignment = 0;
    m_UnitField.m_Format = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    // Replaces the ink set in the loop above, so it must follow the loop; DrawMeasurementValue
    // recolours only the other two fields.
    m_AngleField.m_TextColor = kSettling;
    m_AngleField.m_Alignment = 2;
    m_AngleField.m_Format = DT_CENTER | DT_SINGLELINE | DT_VCENTER;
    m_AngleField.m_Shadow = 1;
}

COLORREF CBalancingView::BackgroundColor(CDC* pDC)
{
    return pDC->GetDeviceCaps(BITSPIXEL) <= 8 ? ::GetSysColor(COLOR_BTNFACE) : RGB(0xEC, 0xE9, 0xD8);
}

int CBalancingView::BeginPlane(CDC* pDC, const CRect& rect, bool redrawAll, CPoint& centre)
{
    // A rectangle of 300 x 200 gives s = 180, an origin shift of 60 and 10, and the centre (90,
    // 90).
    const int s = std::min(rect.Width(), rect.Height()) - 20;
    if (s < 1)
        return 0;
    pDC->OffsetViewportOrg(rect.left + (rect.Width() - s) / 2, rect.top + 10);
    centre = CPoint((s + 1) / 2, s / 2);
    if (redrawAll) {
        pDC->FillSolidRect(0, 0, s, s, BackgroundColor(pDC));
        CPen black(PS_SOLID, 2, RGB(0, 0, 0));
        CPen* oldPen = pDC->SelectObject(&black);
        pDC->SelectStockObject(NULL_BRUSH);
        const int inner = 3 * s / 8;
        const int outer = s / 2 - 1;
        pDC->Ellipse(centre.x - inner, centre.y - inner, centre.x + inner, centre.y + inner);
        pDC->Ellipse(centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer);
        CBrush ring(kRing);
        pDC->SelectObject(&ring);
        // The black circles bound the fill, so they are drawn first. Normally one seed fills the
        // whole ring and the others then find kRing and are skipped; they count when a seed lies
        // outside the clip region, where FloodFill does nothing.
        const CPoint seeds[] = {{centre.x - outer + 3, centre.y},
                                {centre.x + outer - 3, centre.y},
                                {centre.x, centre.y - outer + 3},
                                {centre.x, centre.y + outer - 3}};
        for (const CPoint& seed : seeds) {
            if (pDC->GetPixel(seed) != kRing)
                pDC->FloodFill(seed.x, seed.y, RGB(0, 0, 0));
        }
        // Takes `ring` out of the context before its destructor deletes the brush; the next line
        // does so for the pen.
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SelectObject(oldPen);
    }
    return s;
}

void CBalancingView::DrawMeasurementValue(double meanAmplitude, double meanAngle, double lastAmplitude, CDC* pDC,
                                          CPoint centre, int d, int state)
{
    if (pDC == nullptr || d < 1)
        return;
    const COLORREF background = BackgroundColor(pDC);
    const int h = d / 2;
    // Wipes the previous numbers: without redrawAll BeginPlane does not refill the square.
    pDC->FillSolidRect(centre.x - h, centre.y - h, d, d, background);
    const int amplitude = Rounded(meanAmplitude);
    m_ValueField.m_Text.Format("%d", state == 1 ? Rounded(lastAmplitude) : amplitude);
    CString digitsText;
    digitsText.Format("%d", std::abs(amplitude));
    const int digits = digitsText.GetLength();
    // m moves the seam between number and unit to the right as digits are added. With d = 120: one
    // digit 0, two 3, three 4, four or more 12.
    int m = 0;
    if (digits == 2)
        m = d / 40;
    else if (digits == 3)
        m = d / 30;
    else if (digits == 4)
        m = d / 10;
    else if (digits > 4) {
        PB_CHECK_FALSE("impossible");
        m = d / 10;
    }
    COLORREF ink = kInk;
    int shadow = 0;
    if (state == 1) {
        ink = kSettling;
        shadow = 1;
    } else if (m_Colorize && state == 2) {
        ink = kWithinTarget;
    } else if (m_Colorize && state == 3) {
        ink = kOverTarget;
    }
    for (CTextRect* field : {&m_ValueField, &m_UnitField}) {
        field->m_TextColor = ink;
        field->m_Shadow = shadow;
        field->m_BkColor = background;
    }
    m_AngleField.m_BkColor = background;
    m_AngleField.m_Text.Format("%d\xC2\xB0", Rounded(meanAngle));

    // With d = 120 the top lies 43 above the centre (12 - 110 / 2). The number row is 30 high, the
    // bar 40 and the angle 15, which ends 42 below the centre, inside the wiped square.
    const CPoint top(centre.x - h, centre.y + d / 10 - (d / 4 + 2 * (d / 3)) / 2);
    m_ValueField.Paint(pDC, CRect(top.x, top.y, top.x + h + m, top.y + d / 4));
    const int unitLeft = top.x + h + m + d / 50;
    const int unitTop = top.y + d / 4 - Rounded(d / 36.0) - d / 8;
    m_UnitField.Paint(pDC, CRect(unitLeft, unitTop, unitLeft + h - d / 50 - m, unitTop + d / 8));
    PaintAmplitudeBar(pDC, CRect(top.x, top.y + d / 4, top.x + d, top.y + d / 4 + d / 3), lastAmplitude);
    m_AngleField.Paint(pDC, CRect(top.x, top.y + d / 4 + d / 3, top.x + d, top.y + d / 4 + d / 3 + d / 8));
}

void CBalancingView::PaintAmplitudeBar(CDC* pDC, const CRect& rect, double amplitude)
{
    const int w = rect.Width();
    const int f = rect.Height();
    const int x0 = rect.left + w / 6;
    const int x1 = rect.right - w / 6;
    const int l = x1 - x0;
    if (l <= 0 || f <= 0)
        return;
    const int saved = pDC->SaveDC();
    CPen pen(PS_SOLID, 1, kInk);
    pDC->SelectObject(&pen);
    pDC->SetTextColor(kInk);
    pDC->SetBkMode(TRANSPARENT);
    const bool wide = amplitude > 200;
    const double scale = wide ? 1000.0 : 200.0;
    // Up to and including 200 the axis ends at 200, above that at 1000. On an axis of 80 pixels,
    // 150 gives 60 + 1 and 250 gives 20 + 1. The extra pixel keeps a mark at zero, and min stops
    // the bar at the end of the axis for values beyond 1000.
    const int bar = std::min(l, Rounded(l * std::max(0.0, amplitude) / scale)) + 1;
    int top = rect.top + f / 2 - f / 4 - 1;
    int height = f / 4;
    if (wide) {
        // Grows upwards only: the lower edge stays just above the axis, and the taller bar marks
        // the coarser scale.
        top -= f / 8;
        height += f / 8;
    }
    pDC->FillSolidRect(x0, top, bar, height, kInk);
    const int axis = rect.top + f / 2;
    pDC->MoveTo(x0, axis);
    pDC->LineTo(x1, axis);
    for (int i = 0; i <= 4; ++i) {
        const int x = x0 + l * i / 4;
        pDC->MoveTo(x, axis);
        pDC->LineTo(x, rect.top + 2 * f / 3 - (i % 2 == 1 ? 3 : 0));
    }
    CFont font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    pDC->SelectObject(&font);
    pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->TextOut(x0 - 2, rect.top + 2 * f / 3 + 1, "0");
    if (wide)
        pDC->TextOut(x1 - 12, rect.top + 2 * f / 3 + 1, "1000");
    else
        pDC->TextOut(x1 - 8, rect.top + 2 * f / 3 + 1, "200");
    pDC->RestoreDC(saved);
}

void CBalancingView::PaintRotationArrow(CDC* pDC, CPoint centre, int direction)
{
    constexpr int kRadius = 24;
    constexpr double kStart = 310;  // degrees, counter-clockwise from the right
    constexpr double kEnd = 310 + 280;
    const int saved = pDC->SaveDC();
    CPen pen(PS_SOLID, 3, kInk);
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    const CPoint start = OnCircle(centre, kRadius, kStart);
    const CPoint end = OnCircle(centre, kRadius, kEnd);
    // GDI arcs run counter-clockwise by default: from 310 to 590, which is 230, so 280 degrees are
    // drawn and the gap is at the bottom.
    pDC->Arc(centre.x - kRadius, centre.y - kRadius, centre.x + kRadius, centre.y + kRadius, start.x, start.y, end.x,
             end.y);
    // The head: two strokes from radius 21 and 27, a little back along the arc, to its tip.
    if (direction == 0 || direction == 1) {
        // For ccw the tip is at 590 with strokes from 575, for cw at 310 with strokes from 325.
        // Another direction leaves the arc without a head.
        const double tip = direction == 1 ? kEnd : kStart;
        const double back = direction == 1 ? tip - 15 : tip + 15;
        const CPoint point = OnCircle(centre, kRadius, tip);
        for (int radius : {21, 27}) {
            pDC->MoveTo(OnCircle(centre, radius, back));
            pDC->LineTo(point);
        }
    }
    pDC->RestoreDC(saved);
}

// Fades a plane by drawing 45-degree lines in the background colour over it, so it must run after
// the plane is painted. Starts two pixels apart cover every other pixel, like a chequerboard. Each
// line is long enough to leave the rectangle, and the clip region cuts off the rest.
void CBalancingView::PaintInactive(CDC* pDC, const CRect& rect)
{
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    CPen pen(PS_SOLID, 1, BackgroundColor(pDC));
    pDC->SelectObject(&pen);
    const int span = rect.Width() + rect.Height();
    for (int x = rect.left; x < rect.right; x += 2) {  // lines starting on the top edge
        pDC->MoveTo(x, rect.top);
        pDC->LineTo(x + span, rect.top + span);
    }
    // Starts at top + 2 because the line from the corner itself belongs to the first loop.
    for (int y = rect.top + 2; y < rect.bottom; y += 2) {  // and on the left edge
        pDC->MoveTo(rect.left, y);
        pDC->LineTo(rect.left + span, y + span);
    }
    pDC->RestoreDC(saved);
}

void CBalancingView::Paint(CDC* pDC, const CRect& rect, const CMeasuredValues* values, bool redrawAll, int state)
{
    if (pDC == nullptr)
        return;
    const int saved = pDC->SaveDC();
    CPoint c;
    const int s = BeginPlane(pDC, rect, redrawAll, c);
    if (s >= 1) {
        PaintPlane(pDC, c, s, values, redrawAll);
        if (m_ShowRotationArrow && values == nullptr)
            PaintRotationArrow(pDC, c, m_ViewRotationDirection);
        // The side 3s/8 equals the radius of the inner circle, so the corners, at about 0.7 of it,
        // stay clear of the ring.
        if (values != nullptr)
            DrawMeasurementValue(values->meanAmplitude, values->meanAngle, values->lastAmplitude, pDC, c, 3 * s / 8,
                                 state);
    }
    pDC->RestoreDC(saved);
}

}  // namespace Trimguide
