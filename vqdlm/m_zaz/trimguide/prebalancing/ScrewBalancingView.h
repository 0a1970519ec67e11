// CScrewBalancingView: a plane with screws in N equally spaced threaded holes: the numbered
// holes (occupied ones dark, empty ones drawn up to 24 holes), the label of each mounted screw
// inside the inner circle, and the measured values or the rotation arrow in the middle. Base of
// the screw method, which copies its screws in before each paint. User-interface thread only;
// owns its fonts and label painter, no window.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewCompensation.h"
#include "vqlib/vqbas/AngleText.h"

#include <vector>

namespace Trimguide {

class CScrewBalancingView : public CBalancingView {
public:
    CScrewBalancingView(double radius, int numberOfHoles, int scalingDirection);

    // The label of the screws in the hole at angle t (radians, clockwise from the top): a
    // screw's name, or its weight ("%.2lfg" below 100 g, "%.0lfg" from 100 g); the last wins.
    CString GetWeightFromAngle(double t) const;
    void PaintOccupiedHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter, int holeNumber);
    void PaintEmptyHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter, int holeNumber);

    std::vector<CScrew> m_ViewScrews;  // copied from the method before each paint
    double m_ViewRadius;               // of the hole circle; not used for drawing
    int m_ViewHoles;                   // N
    int m_ViewScalingDirection;        // 0 cw, 1 ccw

protected:
    void PaintPlane(CDC* pDC, CPoint c, int s, const CMeasuredValues* values, bool redrawAll) override;

private:
    void PaintHole(CDC* pDC, CPoint circleCentre, int radius, double angle, int diameter, int holeNumber, COLORREF fill,
                   COLORREF number);

    CAngleText m_Label;
};

}  // namespace Trimguide
