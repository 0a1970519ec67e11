// CAngleDisplay: the dial of one plane that shows the two positions of a mass pair or of two
// weights as filled wedges, with the scale marks 0, 90, 180 and 270 degrees and the rotation
// arc. Window class "CAngleDisplay". UI thread; a child of the page window, which owns it.
#pragma once

#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_zuv/trimpage/displays/DialDisplay.h"

namespace Trimpage {

class CAngleDisplay : public CDialDisplay {
public:
    explicit CAngleDisplay(int plane);

    void SetAngles(const math::matrix<int>& angles);
    void GetAngles(math::matrix<int>& angles) const;
    int GetAngle1() const { return m_angle1; }
    int GetAngle2() const { return m_angle2; }
    void GetAngleTexts(CString& first, CString& second) const;
    void SetAngleTexts(const CString& first, const CString& second);

private:
    void DrawDial(CDC& dc, const trimpage::DialGeometry& g, COLORREF ink) override;
    void DrawWedge(CDC& dc, int angle, COLORREF ink);

    int m_angle1 = 0;
    int m_angle2 = 0;
};

}  // namespace Trimpage
