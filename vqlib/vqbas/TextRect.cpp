/*
 * Fits a text into a rectangle by measuring it in two trial fonts and interpolating the height,
 * then paints it. Paint gets its font from CalculateFont, which takes the height from
 * FitFontHeight; that reads its two measurements from MeasureTrials, which keeps recent ones per
 * thread under a TrialKey. Sizes are logical units of the device context, so its mapping must be
 * set before a fit.
 */
#include "vqlib/vqbas/TextRect.h"

#include "vqlib/vqbas/BaseLog.h"

#include <string>
#include <tuple>
#include <vector>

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
    // DT_CALCRECT makes DrawText compute the extent without drawing; the vertical alignment flags
    // have no bearing on the width taken from it.
    pDC->DrawText(text, &extent, (format | DT_CALCRECT) & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM));
    TEXTMETRIC metrics{};
    pDC->GetTextMetrics(&metrics);
    // The font must be out of the context before its destructor deletes it on return.
    pDC->SelectObject(old);
    trial.ok = true;
    trial.width = extent.Width();
    trial.height = metrics.tmHeight;
    return trial;
}

// What the two trials of a fit depend on: the text, the font's face and weight, the format, and
// how the context maps logical units to pixels.
struct TrialKey {
    std::string sizing;
    std::string face;
    int weight = 0;
    UINT format = 0;
    int mapMode = 0;
    int pixelsPerInch = 0;
    POINT scale{};  // device extent of 1000 x 1000 logical units

    bool operator==(const TrialKey& other) const
    {
        return std::tie(sizing, face, weight, format, mapMode, pixelsPerInch, scale.x, scale.y) ==
               std::tie(other.sizing, other.face, other.weight, other.format, other.mapMode, other.pixelsPerInch,
                        other.scale.x, other.scale.y);
    }
};

struct Trials {
    Trial small;
    Trial large;
};

struct KeptTrials {
    TrialKey key;
    Trials trials;
};

TrialKey KeyOf(CDC* pDC, const CString& sizing, const CString& face, int weight, UINT format)
{
    TrialKey key{
        sizing.GetString(), face.GetString(), weight, format, pDC->GetMapMode(), pDC->GetDeviceCaps(LOGPIXELSY), {}};
    POINT corners[2] = {{0, 0}, {1000, 1000}};
    pDC->LPtoDP(corners, 2);
    // The difference of the corners drops the origin, so a scrolled view still finds its trials; a
    // changed scale gives a new key.
    key.scale = {corners[1].x - corners[0].x, corners[1].y - corners[0].y};
    return key;
}

// The trials of a fit. Views fit the same texts into the same fields at every repaint, and every
// trial makes and measures a font: a thread keeps the trials it measured last (failed ones are
// measured again).
Trials MeasureTrials(CDC* pDC, const CString& sizing, const CString& face, int weight, UINT format)
{
    constexpr size_t kMaxKept = 64;
    thread_local std::vector<KeptTrials> t_kept;
    TrialKey key = KeyOf(pDC, sizing, face, weight, format);
    for (const KeptTrials& kept : t_kept) {
        if (kept.key == key)
            return kept.trials;
    }
    const Trials trials{Measure(pDC, sizing, face, weight, format, 8), Measure(pDC, sizing, face, weight, format, 28)};
    if (trials.small.ok && trials.large.ok) {
        // A full list is emptied as a whole: the 65th key clears the 64 before it and becomes the
        // first entry again.
        if (t_kept.size() >= kMaxKept)
            t_kept.clear();
        t_kept.push_back({std::move(key), trials});
    }
    return trials;
}

}  // namespace

int FitFontHeight(CDC* pDC, const CString& sizing, const CString& face, int weight, UINT format, int width, int height,
                  int heightLimit)
{
    if (pDC == nullptr || width <= 0 || height <= 0)
        return 0;
    const Trials trials = MeasureTrials(pDC, sizing, face, weight, format);
    const Trial& small = trials.small;
    const Trial& large = trials.large;
    double fitted = height;
    // Height as a straight line over the width through both trials; without a width to measure
    // (an empty text) the height alone limits.
    if (small.ok && large.ok && large.width > small.width) {
        // Trials of 40 x 8 and 140 x 28 give a slope of 0.2. For a field of 90 x 30 the width at
        // full height is 140 + 2 / 0.2 = 150; 90 is less, so the height becomes 28 + 0.2 * (90 -
        // 140) = 18. A field 150 or wider keeps the height 30.
        const double slope = (large.height - small.height) / (large.width - small.width);
        const double widthAtHeight = large.width + (height - large.height) / slope;
        if (width < widthAtHeight) {
            fitted = large.height + slope * (width - large.width);
            BASE_CHECK(fitted <= height, "impossible");
        }
    }
    // A limit of 12 replaces a fitted 18, a limit of 20 does not. The cast below cuts fractions,
    // so 18.9 gives 18 and the font stays within the fit.
    if (heightLimit >= 1 && heightLimit <= fitted)
        fitted = heightLimit;
    return fitted < 1 ? 0 : static_cast<int>(fitted);
}

}  // namespace Base

int CTextRect::CalculateFont(CDC* pDC, const CRect& rect, CFont& font, int heightLimit)
{
    // Longer means more characters, not more pixels; at equal length the text itself is fitted.
    const CString& sizing = m_SizingText.GetLength() > m_Text.GetLength() ? m_SizingText : m_Text;
    CRect logical(rect);
    const int height = Base::FitFontHeight(pDC, sizing, m_FaceName, m_Weight, m_Format, logical.Width(),
                                           logical.Height(), heightLimit);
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
        // Shrinking by one pixel before the fit leaves room for both copies: (0, 0, 100, 20)
        // becomes (1, 1, 100, 20) for the shadow, and the later offset puts the text into (0, 0,
        // 99, 19).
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
    // In opaque mode the second DrawText would paint its text background over the shadow.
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
    // This also puts the former font back, which must happen before the local font is destroyed on
    // return.
    pDC->RestoreDC(saved);
    return height;
}
