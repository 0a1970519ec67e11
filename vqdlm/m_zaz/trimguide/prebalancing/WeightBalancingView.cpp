/*
 * Draws the two weights of a plane as filled segments of a ring, with labels and angle lines.
 * PaintPlane picks the layout, and DrawWeight and DrawAngleLine place their points through
 * ScreenAngle, which turns a scale angle into a screen angle, and At, which turns that into
 * pixels. All sizes derive from the side s of the square: the ring runs from 3s/8 to s/2 - 1,
 * which is 150 to 199 for s = 400. Weights and labels are drawn only on a full redraw.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingView.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <cmath>

namespace Trimguide {

namespace {

// A point at radius r and screen angle t (degrees; t = 0 points down, growing anticlockwise
// on the screen).
CPoint At(CPoint centre, double r, double t)
{
    // Screen y grows downwards, so the cosine term puts t = 0 below the centre, 90 to its right
    // and 180 above it.
    const double radians = t * kPi / 180.0;
    return CPoint(centre.x + static_cast<int>(std::lround(r * std::sin(radians))),
                  centre.y + static_cast<int>(std::lround(r * std::cos(radians))));
}

void CentredText(CDC* pDC, int x, int y, const CString& text)
{
    pDC->SetTextAlign(TA_CENTER | TA_TOP);
    pDC->TextOut(x, y, text);
}

}  // namespace

CWeightBalancingView::CWeightBalancingView(int scalingDirection) : m_ViewScalingDirection(scalingDirection)
{
    LOGFONT log{};
    log.lfHeight = 16;
    log.lfWeight = FW_BOLD;
    log.lfCharSet = ANSI_CHARSET;
    if (HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT))
        ::GetObject(stock, sizeof log, &log);
    // GetObject overwrites the whole structure with the stock font, so height and weight are set
    // again. The first settings remain in force if no stock font is found.
    log.lfHeight = 16;
    log.lfWeight = FW_BOLD;
    m_BoldFont.CreateFontIndirect(&log);
}

void CWeightBalancingView::PaintPlane(CDC* pDC, CPoint c, int s, const CMeasuredValues* values, bool redrawAll)
{
    if (redrawAll) {
        const int inner = 3 * s / 8;
        if (values == nullptr) {
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(kBlack);
            CFont* old = pDC->SelectObject(&m_BoldFont);
            // 0 is at the top in both directions; only the side labels change places, in step with
            // ScreenAngle.
            const bool cw = m_ViewScalingDirection == 0;
            CentredText(pDC, c.x + 2, c.y - inner + 3, "0\xC2\xB0");
            CentredText(pDC, c.x + 2, c.y + inner - 15, "180\xC2\xB0");
            CentredText(pDC, c.x - inner + 15, c.y - 6, cw ? "270\xC2\xB0" : "90\xC2\xB0");
            CentredText(pDC, c.x + inner - 15, c.y - 6, cw ? "90\xC2\xB0" : "270\xC2\xB0");
            pDC->SelectObject(old);
        }
        // A segment reaches 10 degrees to either side of its angle, so two weights at one angle
        // are drawn side by side: for 100 they cover 80 to 100 and 100 to 120. Both carry the
        // label 100 and share one angle line.
        if (m_ViewAngle1 == m_ViewAngle2) {
            const int common = m_ViewAngle1;
            DrawWeight(pDC, s, c, common + 10, values != nullptr, false, &common);
            DrawWeight(pDC, s, c, common - 10, values != nullptr, false, &common);
            if (values == nullptr)
                DrawAngleLine(pDC, s, c, ScreenAngle(common));
        } else {
            DrawWeight(pDC, s, c, m_ViewAngle1, values != nullptr, true, nullptr);
            DrawWeight(pDC, s, c, m_ViewAngle2, values != nullptr, true, nullptr);
        }
    }
}

void CWeightBalancingView::DrawWeight(CDC* pDC, int s, CPoint centre, int angle, bool valuesShown, bool drawAngleLine,
                                      const int* textValue)
{
    // A separate label means the segment is not drawn at the angle it names, so an angle line
    // through the segment would mislead; the caller draws that line itself.
    if (textValue != nullptr && drawAngleLine) {
        PB_CHECK(!drawAngleLine, "impossible");
        return;
    }
    const double t = ScreenAngle(angle);
    const int inner = 3 * s / 8;
    const int outer = s / 2 - 1;
    const int ringWidth = outer - inner;
    const int saved = pDC->SaveDC();
    {
        CPen black(PS_SOLID, 1, kBlack);
        pDC->SelectObject(&black);
        for (double side : {t - 10, t + 10}) {
            pDC->MoveTo(At(centre, inner, side));
            pDC->LineTo(At(centre, outer, side));
        }
        CBrush weight(kInk);
        pDC->SelectObject(&weight);
        // The fill spreads until it meets kBlack. Only the two sides are drawn here, so the ring's
        // circles must already be there in that colour or the fill runs out. The seed lies between
        // the circles only for s above 96.
        const CPoint seed = At(centre, s / 2 - 12, t);
        if (pDC->GetPixel(seed) != kBlack)
            pDC->FloodFill(seed.x, seed.y, kBlack);
    }
    if (!valuesShown && drawAngleLine)
        DrawAngleLine(pDC, s, centre, t);
    if (ringWidth > 0) {
        const int quarter = ringWidth / 4;
        // For s = 400 the ring is 49 wide and a quarter is 12, which gives a text height of 16 at
        // 96 dpi. That is taller than the box, so DT_NOCLIP is needed to keep the label whole.
        const int cellHeight = ::MulDiv(quarter, pDC->GetDeviceCaps(LOGPIXELSY), 72);
        CFont font;
        font.CreateFont(cellHeight, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        pDC->SelectObject(&font);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->SetBkMode(TRANSPARENT);
        const CPoint middle = At(centre, inner + ringWidth / 2.0, t);
        CRect box(middle.x - ringWidth / 2, middle.y - quarter / 2, middle.x + ringWidth / 2, middle.y + quarter / 2);
        CString label;
        label.Format("%d\xC2\xB0", textValue != nullptr ? *textValue : ((angle % 360) + 360) % 360);
        pDC->DrawText(label, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    pDC->RestoreDC(saved);
}

double CWeightBalancingView::ScreenAngle(int angle) const
{
    const double b = m_ViewScalingDirection == 0 ? 360 - angle : angle;
    // For cw, 90 gives 270 + 180 = 450, the same direction as 90, on the right; for ccw it gives
    // 270, on the left. Values above 360 do no harm, as they only go into sine and cosine.
    return b + 180;  // the scale reads clockwise from the top for cw
}

void CWeightBalancingView::DrawAngleLine(CDC* pDC, int s, CPoint centre, double t)
{
    const int saved = pDC->SaveDC();
    CPen dotted(PS_DOT, 1, RGB(0x80, 0x80, 0x80));
    pDC->SelectObject(&dotted);
    pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(At(centre, 33, t));
    // The line starts 33 from the centre and ends 30 short of the ring, leaving room for the
    // middle and the scale labels.
    pDC->LineTo(At(centre, 3 * s / 8 - 30, t));
    pDC->RestoreDC(saved);
}

}  // namespace Trimguide
