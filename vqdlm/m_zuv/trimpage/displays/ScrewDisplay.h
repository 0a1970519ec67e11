// CScrewDisplay: the ring of threaded holes of one plane, numbered from 1, with the chosen
// screws as filled circles labelled with their weight, the hole circle's radius along an arrow
// in a slanted font, and the rotation arc. Window class "CScrewDisplay". UI thread; a child of
// the page window, which owns it.
#pragma once

#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

namespace Trimpage {

class CScrewDisplay : public CWnd {
public:
    explicit CScrewDisplay(int plane);

    // A child window of the class "CScrewDisplay".
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // Angles in radians and the weights of the chosen screws (k x 1 each).
    void SetScrews(const math::matrix<double>& angles, const math::matrix<double>& weights);
    void GetScrews(math::matrix<double>& angles, math::matrix<double>& weights) const;
    void ClearScrews();
    void SetRadius(int radius) { m_radius = radius; }
    void SetRotationDirection(BYTE direction) { m_rotationDirection = direction; }
    void HideRotationArc() { m_showRotationArc = 0; }
    void SetScaleDirection(BYTE direction) { m_scaleDirection = direction; }
    void SetActive(BOOL active);
    int GetPlane() const { return m_plane; }
    BYTE GetScaleDirection() const { return m_scaleDirection; }

    int m_nNumberOfScrews = 2;
    int m_nNumberOfHoles = 12;  // at most 99: the numbers are drawn with two digits

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    // The row of the screw at hole angle t (within 1e-6), or -1.
    int ScrewAt(double t) const;

    math::matrix<double> m_angles{3, 1};
    math::matrix<double> m_weights{3, 1};
    int m_radius = 0;
    int m_plane;
    BYTE m_active = 0;
    COLORREF m_background = 0;
    BYTE m_rotationDirection = 0;
    BYTE m_showRotationArc = 1;
    BYTE m_scaleDirection = 0;
    CFont m_font;
    CFont m_radiusFont;
};

}  // namespace Trimpage
