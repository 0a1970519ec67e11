// CWeightBalancingView: a plane with two weights on a ring: the scale labels, each weight as a
// dark ring segment with its angle, a dotted angle line, and the measured values or the rotation
// arrow in the middle. Base of the weight method, which copies its angles in before each paint.
// User-interface thread only; owns its font, no window.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingView.h"

namespace Trimguide {

class CWeightBalancingView : public CBalancingView {
public:
    explicit CWeightBalancingView(int scalingDirection);

    // One weight at `angle` (degrees) on the ring of the square of side s around centre; the label
    // is the angle, or `textValue` when given (then without the angle line).
    void DrawWeight(CDC* pDC, int s, CPoint centre, int angle, bool valuesShown, bool drawAngleLine,
                    const int* textValue);

    int m_ViewAngle1 = 0;  // degrees, copied from the method
    int m_ViewAngle2 = 0;
    int m_ViewScalingDirection;  // 0 cw, 1 ccw

protected:
    void PaintPlane(CDC* pDC, CPoint c, int s, const CMeasuredValues* values, bool redrawAll) override;

private:
    // Screen angle of a weight angle: t = 0 points down (Paint's point rule).
    double ScreenAngle(int angle) const;
    void DrawAngleLine(CDC* pDC, int s, CPoint centre, double t);

    CFont m_BoldFont;  // height 16
};

}  // namespace Trimguide
