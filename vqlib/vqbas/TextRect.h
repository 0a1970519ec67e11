// CTextRect draws a text as large as a rectangle allows: the font of the given face and weight
// is fitted to the text (or to a longer sizing text, so that a changing value keeps one size),
// the rectangle is filled with the background colour and the text drawn by the format flags,
// optionally over a white shadow. CAngleText (AngleText.h) fits the same way along a line.
// The owner sets the fields directly. User-interface thread (painting); owns no window.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"

class CTextRect {
public:
    CTextRect() = default;
    virtual ~CTextRect() = default;

    // Draws into rect; returns the font height used, below 1 when nothing was drawn (too
    // little space: "not enough space to draw text" is logged and the rectangle stays as it is).
    // heightLimit >= 1 caps the fitted height.
    int Paint(CDC* pDC, CRect rect, int heightLimit = 0);
    // Fits and creates the font for rect; returns its height (0 when nothing fits).
    int CalculateFont(CDC* pDC, const CRect& rect, CFont& font, int heightLimit = 0);

    CString m_Text;
    CString m_SizingText;  // fitted instead of the text when it is longer
    CString m_FaceName = "Arial";
    int m_Weight = FW_NORMAL;  // 400 normal, 700 bold
    COLORREF m_TextColor = RGB(0, 0, 0);
    COLORREF m_BkColor = RGB(255, 255, 255);
    int m_Alignment = 0;  // 0 left, 1 right, 2 centred (the format flags draw)
    UINT m_Format = DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    int m_Shadow = 0;  // not 0: a white copy one pixel right of and below the text
};

namespace Base {

// The height of the largest font of face and weight with which `sizing`, measured with the
// format flags, fits into width x height (logical units): the height grows linearly with the
// width between two trial fonts of height 8 and 28. 0 when nothing fits or nothing can be
// measured. A limit >= 1 not above the fitted height is used instead.
int FitFontHeight(CDC* pDC, const CString& sizing, const CString& face, int weight, UINT format, int width, int height,
                  int heightLimit);

}  // namespace Base
