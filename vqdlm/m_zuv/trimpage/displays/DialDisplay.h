// CDialDisplay: the window both dials of the page are (the angle and the screw display): a child
// window of a window class of its own name, the plane it shows, the active flag (the dial drawn
// green), the button face as its background, the rotation arc with its direction and the
// direction the scale counts. The base paints the frame and the rotation arc; what the dial
// shows between them is the derived display's DrawDial.
// UI thread; a child of the page window, which owns it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

namespace Trimpage {

namespace trimpage {
struct DialGeometry;
}

class CDialDisplay : public CWnd {
public:
    // A child window of the display's own window class.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void SetRotationDirection(BYTE direction) { m_rotationDirection = direction; }
    void HideRotationArc() { m_showRotationArc = 0; }
    void SetScaleDirection(BYTE direction) { m_scaleDirection = direction; }
    BYTE GetScaleDirection() const { return m_scaleDirection; }
    // Stores the flag and repaints (erasing).
    void SetActive(BOOL active);
    int GetPlane() const { return m_plane; }

protected:
    // `className` names the window class ("CAngleDisplay"); a literal.
    CDialDisplay(int plane, const char* className);

    // The dial's own marks over the frame, in the pen and brush of the active state (`ink`).
    virtual void DrawDial(CDC& dc, const trimpage::DialGeometry& g, COLORREF ink) = 0;

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

protected:
    int m_plane;
    BYTE m_active = 0;
    COLORREF m_background = 0;
    BYTE m_rotationDirection = 0;
    BYTE m_showRotationArc = 1;
    BYTE m_scaleDirection = 0;
    CFont m_font;

private:
    const char* m_className;
};

}  // namespace Trimpage
