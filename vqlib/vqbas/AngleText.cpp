/*
 * Draws one line of text along the direction between two points, in a font fitted to their
 * distance and a given thickness. The overload with angle and radius works out the second point
 * and passes on to the one with two points. That one fits the font, picks anchor and direction,
 * shifts the start across the line and draws between SaveDC and RestoreDC.
 */
#include "vqlib/vqbas/AngleText.h"

#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/TextRect.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

int RoundedDirection(CPoint from, CPoint to)
{
    // The y difference is reversed because y grows downwards, so angles run counterclockwise: a
    // line straight down gives -90 and thus 270. Rounding can give 360 as well as 0, for example
    // from 359.6.
    double angle = std::atan2(static_cast<double>(from.y - to.y), static_cast<double>(to.x - from.x)) * 180.0 / kPi;
    if (angle < 0)
        angle += 360.0;
    return static_cast<int>(std::lround(angle));
}

}  // namespace

int CAngleText::CalculateFont(CDC* pDC, const CRect& target, LOGFONT& logFont)
{
    // The longer text by character count sets the size, so texts that share a sizing text can keep
    // one font height.
    const CString& sizing = m_SizingText.GetLength() > m_Text.GetLength() ? m_SizingText : m_Text;
    const int height = Base::FitFontHeight(pDC, sizing, m_FaceName, m_Weight, DT_SINGLELINE | DT_LEFT, target.Width(),
                                           target.Height(), 0);
    std::memset(&logFont, 0, sizeof logFont);
    logFont.lfHeight = height;
    logFont.lfWeight = m_Weight;
    logFont.lfCharSet = ANSI_CHARSET;
    // The last byte stays zero from the memset, so a long face name is cut but still terminated.
    std::strncpy(logFont.lfFaceName, m_FaceName.GetString(), sizeof logFont.lfFaceName - 1);
    return height;
}

int CAngleText::Paint(CDC* pDC, CPoint centre, double angle, int radius, int size)
{
    if (m_Alignment != eRadial) {
        BASE_CHECK_FALSE("impossible");
        return 0;
    }
    const double radians = angle * kPi / 180.0;
    // Here y is added, so angles run clockwise on the screen: 90 with radius 50 puts the second
    // point 50 below the centre.
    const CPoint second(centre.x + static_cast<int>(std::lround(radius * std::cos(radians))),
                        centre.y + static_cast<int>(std::lround(radius * std::sin(radians))));
    return Paint(pDC, centre, second, size);
}

int CAngleText::Paint(CDC* pDC, CPoint p1, CPoint p2, int size)
{
    if (pDC == nullptr)
        return 0;
    const double dx = p2.x - p1.x;
    const double dy = p2.y - p1.y;
    LOGFONT logFont;
    if (CalculateFont(pDC, CRect(0, 0, static_cast<int>(std::sqrt(dx * dx + dy * dy)), size), logFont) < 1)
        return 0;
    int o = RoundedDirection(p1, p2);
    CPoint anchor = m_Alignment == eAnchorSecond || m_Alignment == eRadial ? p2 : p1;
    UINT align = m_Format & (TA_LEFT | TA_RIGHT | TA_CENTER);
    if (m_Alignment == eRadial) {
        if (o < 91 || o > 269) {
            align = TA_RIGHT;
        } else {
            // Turns text in the left half around so that it is not upside down: direction 180
            // becomes 0, and the text starts at the outer point instead of ending there.
            o = RoundedDirection(p2, p1);
            align = TA_LEFT;
        }
    }
    const int saved = pDC->SaveDC();
    // The font takes its angles in tenths of a degree.
    logFont.lfEscapement = logFont.lfOrientation = o * 10;
    logFont.lfQuality = 5;
    CFont font;
    if (!font.CreateFontIndirect(&logFont)) {
        BASE_CHECK(false, "invalid font");
        pDC->RestoreDC(saved);
        return 0;
    }
    pDC->SelectObject(&font);
    pDC->SetTextColor(m_TextColor);
    pDC->SetBkMode(TRANSPARENT);
    // Centre the text across the line: half the slack on each side.
    TEXTMETRIC metrics{};
    // Measures the selected font, so it has to follow SelectObject.
    pDC->GetTextMetrics(&metrics);
    const double slack = size - metrics.tmHeight;
    double a = slack / 2;
    double b = 0;
    if (o == 270) {
        a = 0;
        b = slack / 2;
    } else if (o != 0) {
        // Splits half the slack into a larger part a and a smaller part b by folding the angle to
        // at most 45. With slack 4, directions 30 and 60 both give a = 1.73 and b = 1; the
        // branches below decide which part goes to x and which to y.
        double f = o % 90;
        if (f > 45)
            f = 90 - f;
        a = slack / 2 * std::cos(f * kPi / 180.0);
        b = slack / 2 * std::sin(f * kPi / 180.0);
    }
    const double x = anchor.x;
    const double y = anchor.y;
    double ox = 0;
    double oy = 0;
    bool draw = true;
    if (o >= 0 && o <= 44) {
        ox = x - b;
        oy = y - a;
    } else if (o >= 45 && o <= 90) {
        ox = x - a;
        oy = y - b;
    } else if (o == 270) {
        ox = x + b;
        oy = y - a;
    } else if (o >= 271 && o <= 315) {
        ox = x + a;
        oy = y - b;
    } else if (o >= 316 && o <= 360) {
        ox = x + b;
        oy = y - a;
    } else {
        draw = false;
    }
    if (draw) {
        // The shift is reckoned from the top edge of the text, hence TA_TOP.
        pDC->SetTextAlign(align | TA_TOP);
        pDC->TextOut(static_cast<int>(ox + 0.5), static_cast<int>(oy + 0.5), m_Text);
    }
    // Takes the font out of the device context before `font` is destroyed.
    pDC->RestoreDC(saved);
    return 0;
}
