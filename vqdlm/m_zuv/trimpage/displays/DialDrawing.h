// What the angle and the screw display draw alike: the dial's geometry from the client
// rectangle, its two circles and 0 mark, the drawing tools by the active flag, and the rotation
// arc with its arrowhead. UI thread; the drawing objects live for one paint.
#pragma once

#include "platform/ui/AfxGdi.h"

namespace Trimpage {

namespace trimpage {

constexpr COLORREF kActiveGreen = 0x00FF00;
constexpr COLORREF kRotationBlue = 0xFF0000;

struct DialGeometry {
    explicit DialGeometry(const CRect& client);
    int left;
    int top;
    int width;   // right - left
    int height;  // bottom - top
    int cx;
    int cy;
    int inner;  // 3w/8
};

// Selects the dial's pen (2 pixels, green when active, else black), no brush and the text font
// (Arial 12, semi-bold, centred) with the background colour, and restores them when it goes.
class DialTools {
public:
    DialTools(CDC& dc, bool active, COLORREF background);
    ~DialTools();
    DialTools(const DialTools&) = delete;
    DialTools& operator=(const DialTools&) = delete;
    COLORREF Ink() const { return m_ink; }

private:
    CDC& m_dc;
    COLORREF m_ink;
    CPen m_pen;
    CFont m_font;
    CPen* m_oldPen;
    CGdiObject* m_oldBrush;
    CFont* m_oldFont;
};

// Inner and outer circle and the line from the centre up to the inner circle.
void DrawDialFrame(CDC& dc, const DialGeometry& g);
// The blue half-ellipse over the top with its arrowhead at the left end (`leftArrow`) or right.
void DrawRotationArc(CDC& dc, const DialGeometry& g, bool leftArrow);

}  // namespace trimpage

}  // namespace Trimpage
