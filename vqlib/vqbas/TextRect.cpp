#include "vqlib/vqbas/TextRect.h"

#include "vqlib/vqbas/BaseLog.h"

namespace Base {
namespace {

struct Trial {
    bool ok = false;
    double width = 0;
    double height = 0;
};

Trial Measure(CDC* pDC, const CString& text, const CString& face, int weight, UINT format, int height)
{
    Trial trial;
    CFont font;
    if (!font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face)) {
        BASE_CHECK(false, "invalid font");
        return trial;
    }
    CFont* old = pDC->SelectObject(&font);
    CRect extent(0, 0, 0, 0);
    pDC->DrawText(text, &extent, (format | DT_CALCRECT) & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM));
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    pDC->SelectObject(old);
    trial.ok = true;
    trial.width = extent.Width();
    trial.height = metrics.tmHeight;
    return trial;
}

}  // namespace

int FitFontHeight(CDC* pDC, const CString& sizing, const CString& face, int weight, UINT format, int width,
                  int height, int heightLimit)
{
    if (pDC == nullptr || width <= 0 || height <= 0)
        return 0;
    const Trial small = Measure(pDC, sizing, face, weight, format, 8);
    const Trial large = Measure(pDC, sizing, face, weight, format, 28);
    double fitted = height;
    // Height as a straight line over the width through both trials; without a width to measure
    // (an empty text) the height alone limits.
    if (small.ok && large.ok && large.width > small.width) {
        const double slope = (large.height - small.height) / (large.width - small.width);
        const double widthAtHeight = large.width + (height - large.height) / slope;
        if (width < widthAtHeight) {
            fitted = large.height + slope * (width - large.width);
            BASE_CHECK(fitted <= height, "impossible");
        }
    }
    if (heightLimit >= 1 && heightLimit <= fitted)
        fitted = heightLimit;
    return fitted < 1 ? 0 : static_cast<int>(fitted);
}

}  // namespace Base

int CTextRect::CalculateFont(CDC* pDC, const CRect& rect, CFont& font, int heightLimit)
{
    const CString& sizing = m_SizingText.GetLength() > m_Text.GetLength() ? m_SizingText : m_Text;
    CRect logical(rect);
    const int height =
        Base::FitFontHeight(pDC, sizing, m_FaceName, m_Weight, m_Format, logical.Width(), logical.Height(), heightLimit);
    if (height < 1)
        return 0;
    if (!font.CreateFont(height, 0, 0, 0, m_Weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_FaceName)) {
        BASE_CHECK(false, "invalid font");
        return 0;
    }
    return height;
}

int CTextRect::Paint(CDC* pDC, CRect rect, int heightLimit)
{
    if (pDC == nullptr)
        return 0;
    const int saved = pDC->SaveDC();
    if (m_Shadow) {
        rect.left += 1;
        rect.top += 1;
        pDC->SetBkMode(TRANSPARENT);
    }
    CFont font;
    const int height = CalculateFont(pDC, rect, font, heightLimit);
    if (height < 1) {
        BASE_LOG(BASE_LEVEL_ERROR, "not enough space to draw text");
        pDC->RestoreDC(saved);
        return height;
    }
    pDC->FillSolidRect(&rect, m_BkColor);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(&font);
    if (m_Shadow) {
        pDC->SetTextColor(RGB(255, 255, 255));
        CRect shadow(rect);
        pDC->DrawText(m_Text, &shadow, m_Format);
        rect.OffsetRect(-1, -1);
    }
    pDC->SetTextColor(m_TextColor);
    pDC->DrawText(m_Text, &rect, m_Format);
    pDC->RestoreDC(saved);
    return height;
}
