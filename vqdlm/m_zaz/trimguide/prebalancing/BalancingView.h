// CBalancingView: what both plane views draw besides the plane itself: the measured values
// (mean amplitude with unit, amplitude bar of the last value, mean angle), the rotation arrow and
// the hatching of an inactive plane; and the common frame of a plane (the square, the grey ring).
// Base of the weight and screw views; draws on the run's paint context into the rectangle the
// run gives per plane. User-interface thread only; owns fonts and text painters, no window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "vqlib/vqbas/TextRect.h"

namespace Trimguide {

// The measured values the views show: the moving average's mean amplitude, mean angle and last
// amplitude.
struct CMeasuredValues {
    double meanAmplitude = 0;
    double meanAngle = 0;  // degrees
    double lastAmplitude = 0;
};

class CBalancingView {
public:
    static constexpr COLORREF kInk = RGB(0, 0x38, 0x68);  // 0x683800
    static constexpr COLORREF kRing = RGB(0xC0, 0xC0, 0xC0);
    static constexpr COLORREF kSettling = RGB(0xA0, 0xA0, 0xA0);
    static constexpr COLORREF kWithinTarget = RGB(0, 0x68, 0x38);  // 0x386800
    static constexpr COLORREF kOverTarget = RGB(0xCE, 0, 0);       // 0x0000CE

    CBalancingView();
    virtual ~CBalancingView() = default;
    CBalancingView(const CBalancingView&) = delete;
    CBalancingView& operator=(const CBalancingView&) = delete;

    // 0xD8E9EC, or the button face on a context of 8 bits per pixel or fewer.
    static COLORREF BackgroundColor(CDC* pDC);

    // The values in a square of side d around the centre; state: 1 not settled (grey, last
    // amplitude shown), 2 within and 3 above the target (coloured only with colorize).
    void DrawMeasurementValue(double meanAmplitude, double meanAngle, double lastAmplitude, CDC* pDC, CPoint centre,
                              int d, int state);
    void PaintRotationArrow(CDC* pDC, CPoint centre, int direction);
    void PaintAmplitudeBar(CDC* pDC, const CRect& rect, double amplitude);
    void PaintInactive(CDC* pDC, const CRect& rect);

    // The plane in the rectangle the run gives: the frame, the view's own picture (PaintPlane),
    // then the rotation arrow (while no values are shown and m_ShowRotationArrow) or the
    // measured values (`values`; null when none are shown) with their state.
    void Paint(CDC* pDC, const CRect& rect, const CMeasuredValues* values, bool redrawAll, int state);

    int m_ViewRotationDirection = 0;  // 0 "cw", 1 "ccw"
    bool m_ShowRotationArrow = true;
    bool m_Colorize;  // feature flag "PreBalancingColorizeFinalUnbalance"

protected:
    // The common frame: moves the viewport so that the square (0, 0, s, s) is centred in rect
    // 10 pixels below its top, draws the square and the ring when redrawAll; returns s (below 1:
    // nothing to draw) and the centre.
    int BeginPlane(CDC* pDC, const CRect& rect, bool redrawAll, CPoint& centre);
    // The view's own picture in the square of side s around centre c (viewport moved by
    // BeginPlane, the context restored after).
    virtual void PaintPlane(CDC* pDC, CPoint c, int s, const CMeasuredValues* values, bool redrawAll) = 0;

    CTextRect m_ValueField;
    CTextRect m_UnitField;
    CTextRect m_AngleField;
};

}  // namespace Trimguide
