/*
 * Draws a section caption through one routine, DrawCaption, shared by the base's themed and
 * classic paths. The style picks the background and text colour first, then the text goes on top,
 * and only the etched style continues to measure the text and fill the remaining width with a
 * line. SetFormat changes the style and can also rewrite the shown text as a formatted number.
 */
#include "vqlib/vqbas/util/gui/ZRStcCaption.h"

#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRStcText.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <cstdlib>

namespace {

constexpr int kCaptionGradientInset = 5;  // pixels left and right of the text on a gradient

}  // namespace

CZRStcCaption::CZRStcCaption() = default;

CZRStcCaption::~CZRStcCaption() = default;

void CZRStcCaption::SetFormat(int captionStyle, int prefix, LPCTSTR numberFormat, BOOL reapply)
{
    m_nCaptionStyle = captionStyle;
    m_bPrefix = prefix;
    if (numberFormat != nullptr) {
        // The base adds "%" and "lf" itself, so they must go here. TrimRight strips a set of
        // characters, so "%.2f" and "%.2lf" both leave ".2", and "%lf" leaves an empty format,
        // which means "%g".
        CString format(numberFormat);
        format.TrimLeft('%');
        format.TrimRight("lf");
        SetNumberFormat(format);
        // A text that doesn't begin with a number is read as 0 and replaced: with ".2" it becomes
        // "0.00".
        if (reapply)
            SetValue(std::atof(m_strText.GetString()));
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CZRStcCaption::DrawThemed(CDC* dc, CRect rect)
{
    DrawCaption(dc, rect);
}

void CZRStcCaption::DrawClassic(CDC* dc, CRect rect)
{
    DrawCaption(dc, rect);
}

void CZRStcCaption::DrawCaption(CDC* dc, CRect rect)
{
    switch (m_nCaptionStyle) {
    case kCaptionPlain:
    case kCaptionEtched:
        dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        break;
    case kCaptionActive:
    case kCaptionInactive:
        GradientFillRect(dc, rect,
                         m_nCaptionStyle == kCaptionActive ? ThemeColors().m_activeCaption
                                                           : ThemeColors().m_inactiveCaption,
                         GRADIENT_FILL_RECT_H);
        dc->SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT));
        break;
    case kCaptionUnderline: {
        CRect line(rect);
        line.top = line.bottom - 1;
        GradientFillRect(dc, line, ThemeColors().m_activeCaption, GRADIENT_FILL_RECT_H);
        dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        break;
    }
    default:
        break;
    }
    if (m_strText.IsEmpty())
        return;

    if (m_nCaptionStyle == kCaptionActive || m_nCaptionStyle == kCaptionInactive)
        rect.DeflateRect(kCaptionGradientInset, 0);
    dc->SetBkMode(TRANSPARENT);
    const auto font = ZRStcSelectWindowFont(dc, this, true);
    if (HasEdge())
        rect.DeflateRect(kZRStcEdgeInset, 0);
    const UINT format = ZRStcTextFlags(m_strText, m_dwStyle, m_bPrefix, false);
    dc->DrawText(m_strText, rect, format);

    if (m_nCaptionStyle != kCaptionEtched)
        return;
    // The etched line beside the text, a text height away from it, on the row just below the
    // middle: a shadow row over a highlight row.
    CRect measured(rect);
    dc->DrawText(m_strText, measured, format | DT_CALCRECT);
    const int gap = measured.Height();
    const int row = (rect.bottom - rect.top) / 2 + 2;
    int left = rect.left;
    int right = rect.right;
    // With a rectangle from 0 to 200 and a text 60 wide and 13 high, the line runs from 73 to 200,
    // or from 0 to 127 for right-aligned text.
    if (m_dwStyle & SS_RIGHT)
        right = rect.right - measured.Width() - gap;
    else
        left = rect.left + measured.Width() + gap;
    if (right <= left)
        return;
    dc->FillSolidRect(left, row - 1, right - left, 1, ::GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(left, row, right - left, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
}
