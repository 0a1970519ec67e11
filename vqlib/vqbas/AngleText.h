// CAngleText draws a text rotated along the line between two points with the largest font that
// fits between them (the font fitting of CTextRect, TextRect.h); with the radial alignment the
// text ends or starts at the second point and never stands upside down. The owner sets the
// fields directly. User-interface thread (painting); owns no window.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"

class CAngleText {
public:
    enum : int { eAnchorFirst = 0, eAnchorSecond = 1, eRadial = 3 };

    CAngleText() = default;
    virtual ~CAngleText() = default;

    // Along the line from p1 to p2; size is the space across the line. Returns 0.
    int Paint(CDC* pDC, CPoint p1, CPoint p2, int size);
    // Radial around a centre (alignment 3 only): the second point is centre + radius x
    // (cos angle, sin angle) in device coordinates (y downwards; angle in degrees).
    int Paint(CDC* pDC, CPoint centre, double angle, int radius, int size);
    // Fits the font for width x height of target into logFont; returns its height.
    int CalculateFont(CDC* pDC, const CRect& target, LOGFONT& logFont);

    CString m_Text = "NULL";
    CString m_SizingText;
    CString m_FaceName = "Arial";
    int m_Weight = FW_NORMAL;
    COLORREF m_TextColor = RGB(0, 0, 0);
    COLORREF m_BkColor = RGB(255, 255, 255);  // not used
    int m_Alignment = eRadial;
    UINT m_Format = TA_LEFT;  // the text alignment while drawing
    int m_Shadow = 0;
};
