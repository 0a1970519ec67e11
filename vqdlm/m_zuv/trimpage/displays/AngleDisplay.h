// CAngleDisplay: the dial of one plane that shows the two positions of a mass pair or of two
// weights as filled wedges, with the scale marks 0, 90, 180 and 270 degrees and the rotation
// arc. Window class "CAngleDisplay". UI thread; a child of the page window, which owns it.
#pragma once

#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

namespace Trimpage {

class CAngleDisplay : public CWnd {
public:
    explicit CAngleDisplay(int plane);

    // A child window of the class "CAngleDisplay".
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetAngles(const math::matrix<int>& angles);
    void GetAngles(math::matrix<int>& angles) const;
    int GetAngle1() const { return m_angle1; }
    int GetAngle2() const { return m_angle2; }
    void GetAngleTexts(CString& first, CString& second) const;
    void SetAngleTexts(const CString& first, const CString& second);
    void SetRotationDirection(BYTE direction) { m_rotationDirection = direction; }
    void HideRotationArc() { m_showRotationArc = 0; }
    void SetScaleDirection(BYTE direction) { m_scaleDirection = direction; }
    // Stores the flag and repaints (erasing).
    void SetActive(BOOL active);
    int GetPlane() const { return m_plane; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void DrawWedge(CDC& dc, int angle, COLORREF ink);

    int m_angle1 = 0;
    int m_angle2 = 0;
    int m_plane;
    BYTE m_active = 0;
    COLORREF m_background = 0;
    BYTE m_rotationDirection = 0;
    BYTE m_showRotationArc = 1;
    BYTE m_scaleDirection = 0;
    CFont m_font;
};

}  // namespace Trimpage
