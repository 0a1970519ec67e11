/*
 * Draws a signed count as a bar over a scale of ticks. The setters store zero position, range and
 * value and invalidate the window; OnPaint then derives the tick step from the width, the zero
 * offset and the pixels per count from that step, and the bar's end from all of these. As a new
 * value does not erase, each of the three final branches fills the bar strip and clears the arrow
 * areas in which it draws no arrow.
 */
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"
#include "vqdlm/m_gaging/gaginglines/internal/LineColours.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kScaleLeft = 10;  // x of the first tick (pixels)
constexpr int kTicks = 25;
constexpr int kArrowWidth = 9;  // width of each arrow area (pixels)

}  // namespace

BEGIN_MESSAGE_MAP(CMeasureGraph, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CMeasureGraph::~CMeasureGraph()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CMeasureGraph::TickStep(int width)
{
    // Rounds to the nearest pixel: a width of 200 gives 166 / 24 = 6.9, so 7. Rounding up
    // lengthens the scale by at most 12 pixels, which still leaves room for the right arrow area
    // ending at 24 * a + 21.
    return static_cast<int>((width - 34) / 24.0 + 0.5);
}

void CMeasureGraph::Repaint(BOOL erase)
{
    if (::IsWindow(m_hWnd))
        Invalidate(erase);
}

void CMeasureGraph::SetBkColor(COLORREF color)
{
    m_BkColor = color;
    Repaint(TRUE);
}

void CMeasureGraph::SetZeroPosition(int index)
{
    // OnPaint uses the position as an array index, so nothing outside 0 to 2 may be stored.
    if (index < ZeroLeft || index > ZeroRight)
        return;
    m_nZeroPosition = index;
    Repaint(TRUE);
}

void CMeasureGraph::SetRange(int countsPerTick)
{
    // OnPaint divides by the range, so 0 must not get in.
    if (countsPerTick == 0)
        return;
    m_nRange = countsPerTick;
    Repaint(TRUE);
}

void CMeasureGraph::SetValue(int counts)
{
    if (counts == m_nValue)
        return;
    m_nValue = counts;
    Repaint(FALSE);
}

BOOL CMeasureGraph::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    return TRUE;
}

void CMeasureGraph::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    const int a = TickStep(W);
    const int L = 24 * a;
    const int axisY = H / 2;

    CPen pen(PS_SOLID, 1, kBlack);
    CPen* previousPen = dc.SelectObject(&pen);
    for (int i = 0; i < kTicks; ++i) {
        // Every fifth tick is long, arranged so that the possible zero ticks 2, 12 and 22 are
        // among them.
        const bool longTick = i == 2 || i == 7 || i == 12 || i == 17 || i == 22;
        const int x = kScaleLeft + i * a;
        dc.MoveTo(x, axisY);
        dc.LineTo(x, axisY + (longTick ? H / 3 : H / 5));
    }
    dc.MoveTo(kScaleLeft, axisY);
    dc.LineTo(kScaleLeft + L, axisY);

    const int zeroTicks[] = {2, 12, 22};
    // Z counts from the first tick, not from the client edge: with a = 10 and the middle position
    // Z is 120 and the zero tick stands at x = 130.
    const int Z = zeroTicks[m_nZeroPosition] * a;

    // The "0" label just left of the zero tick.
    CPoint labelSize(0, H - H / 2);
    dc.DPtoLP(&labelSize);
    LOGFONT description{};
    description.lfHeight = labelSize.y;
    std::strncpy(description.lfFaceName, "Arial", sizeof description.lfFaceName - 1);
    CFont labelFont;
    labelFont.CreateFontIndirect(&description);
    CFont* previousFont = dc.SelectObject(&labelFont);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
    // The right edge, Z + 9, lies one pixel left of the zero tick.
    CRect labelRect(kScaleLeft, axisY, Z + 9, H + 1);
    dc.DrawText("0", 1, &labelRect, DT_BOTTOM | DT_RIGHT | DT_SINGLELINE);
    dc.SelectObject(previousFont);

    // With a = 10 and a range of 4 this is 240 / 96 = 2.5. Converting to double before std::abs
    // also covers the lowest int.
    const double g = static_cast<double>(L) / (std::abs(static_cast<double>(m_nRange)) * 24.0);  // pixels per count
    // The bar goes left of zero when exactly one of value and range is negative; a value of 0
    // counts as positive.
    const int m = (m_nValue < 0) != (m_nRange < 0) && m_nValue != 0 ? -1 : 1;
    const double magnitude = std::abs(static_cast<double>(m_nValue));
    // Continuing the example, -20 counts end at 120 - 50 = 70, inside the scale, while 60 counts
    // give 270, beyond L = 240, and so the right arrow.
    const double P = magnitude * g * m + Z;

    CBrush black(kBlack);
    CBrush* previousBrush = dc.SelectObject(&black);
    if (P < 0) {
        const POINT arrow[] = {{0, axisY}, {8, axisY - H / 5}, {8, axisY + H / 5}};
        dc.Polygon(arrow, 3);
        dc.FillSolidRect(kScaleLeft, 0, L + 1, axisY - 1, m_BkColor);
        dc.FillSolidRect(L + 12, 0, kArrowWidth, H, m_BkColor);
    } else if (P > L) {
        const POINT arrow[] = {{L + 12, axisY - H / 5}, {L + 12, axisY + H / 5}, {L + 20, axisY}};
        dc.Polygon(arrow, 3);
        dc.FillSolidRect(kScaleLeft, 0, L + 1, axisY - 1, kBlack);
        dc.FillSolidRect(0, 0, kArrowWidth, H, m_BkColor);
    } else {
        dc.FillSolidRect(0, 0, kArrowWidth, H, m_BkColor);
        dc.FillSolidRect(L + 12, 0, kArrowWidth, H, m_BkColor);
        // The magnitude is rounded before the sign is applied, so 3 and -3 counts move the end by
        // 8 and -8 pixels alike.
        const int A = m * static_cast<int>(magnitude * g + 0.5);
        // The bar starts at the scale's left end, not at zero. For 3 counts it is 129 pixels wide
        // and the remainder 112, together the L + 1 = 241 pixels of the strip.
        dc.FillSolidRect(kScaleLeft, 0, A + Z + 1, axisY - 1, kBlack);
        dc.FillSolidRect(A + kScaleLeft + Z + 1, 0, L - (A + Z + 1) + 1, axisY - 1, m_BkColor);
    }
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
}
