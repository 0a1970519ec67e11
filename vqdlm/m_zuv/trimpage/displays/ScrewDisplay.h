// CScrewDisplay: the ring of threaded holes of one plane, numbered from 1, with the chosen
// screws as filled circles labelled with their weight, the hole circle's radius along an arrow
// in a slanted font, and the rotation arc. Window class "CScrewDisplay". UI thread; a child of
// the page window, which owns it.
#pragma once

#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_zuv/trimpage/displays/DialDisplay.h"

namespace Trimpage {

class CScrewDisplay : public CDialDisplay {
public:
    explicit CScrewDisplay(int plane);

    // Angles in radians and the weights of the chosen screws (k x 1 each).
    void SetScrews(const math::matrix<double>& angles, const math::matrix<double>& weights);
    void GetScrews(math::matrix<double>& angles, math::matrix<double>& weights) const;
    void ClearScrews();
    void SetRadius(int radius) { m_radius = radius; }

    int m_nNumberOfScrews = 2;
    int m_nNumberOfHoles = 12;  // at most 99: the numbers are drawn with two digits

private:
    void DrawDial(CDC& dc, const trimpage::DialGeometry& g, COLORREF ink) override;
    // The row of the screw at hole angle t (within 1e-6), or -1.
    int ScrewAt(double t) const;

    math::matrix<double> m_angles{3, 1};
    math::matrix<double> m_weights{3, 1};
    int m_radius = 0;
    CFont m_radiusFont;
};

}  // namespace Trimpage
