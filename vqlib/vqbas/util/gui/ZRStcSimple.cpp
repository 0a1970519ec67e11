/*
 * Paints a static control in two steps, a background chosen by a style number and then the text
 * over it. The themed and the classic entry points end in the same routine, so the look does not
 * depend on visual styles. The background colour is settled once and handed to the flat fill, the
 * three-band painter or the lamp painter. Shades come from multiplying that colour's lightness,
 * with the factors for the bands held in a table indexed by style.
 */
#include "vqlib/vqbas/util/gui/ZRStcSimple.h"

#include "platform/ui/GdiObjects.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"
#include "vqlib/vqbas/util/gui/ZRStcText.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <algorithm>

namespace {

constexpr COLORREF kSimpleLampRim = RGB(127, 127, 127);

// The colour with its HLS lightness multiplied by `factor`.
COLORREF SimpleShade(COLORREF color, double factor)
{
    // The gradient class takes a relative change, not a factor: 0.8 goes in as -0.2 and yields a
    // colour one fifth darker, 1.0 goes in as 0 and leaves the lightness alone.
    return CZRColorGradient(color, factor - 1.0).GetGradientEndColor();
}

// Lightness factors of the three bands: upper band top, middle, lower band bottom (the upper
// band ends and the lower band starts in the middle colour's own factor, see DrawBands).
struct SimpleBands {
    double upperTop;
    double middle;
    double lowerBottom;
};

// Row order is tied to the style numbers, because DrawBands indexes with the style minus
// kBackBandsFirst: style 4 reads row 2. A new band style needs its row at the matching place.
constexpr SimpleBands kSimpleBands[] = {
    {0.8, 1.0, 0.8},   // 2
    {1.5, 1.0, 1.5},   // 3
    {1.5, 1.0, 0.8},   // 4
    {0.8, 1.0, 1.5},   // 5
    {1.0, 1.2, 1.0},   // 6
    {1.0, 0.88, 1.0},  // 7
};

}  // namespace

CZRStcSimple::CZRStcSimple() = default;

CZRStcSimple::~CZRStcSimple() = default;

void CZRStcSimple::DrawThemed(CDC* dc, CRect rect)
{
    DrawSimple(dc, rect);
}

void CZRStcSimple::DrawClassic(CDC* dc, CRect rect)
{
    DrawSimple(dc, rect);
}

void CZRStcSimple::DrawSimple(CDC* dc, CRect rect)
{
    // RGB(0, 0, 0) is also 0, so pure black selects the system colour here, and likewise for the
    // text colour below.
    const COLORREF back = m_crBack != 0 ? m_crBack : ::GetSysColor(COLOR_BTNFACE);
    // A style that matches no branch paints no background, but the text is still drawn. The range
    // test also keeps the table index in DrawBands within its six rows.
    if (m_nBackStyle == kBackSolid)
        dc->FillSolidRect(rect, back);
    else if (m_nBackStyle >= kBackBandsFirst && m_nBackStyle <= kBackBandsLast)
        DrawBands(dc, rect, back);
    else if (m_nBackStyle == kBackLamp)
        DrawLamp(dc, rect, back);

    if (m_strText.IsEmpty())
        return;
    dc->SetTextColor(m_crText != 0 ? m_crText : ::GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkMode(TRANSPARENT);
    // The result must stay in a named variable until DrawText has run, since the font is selected
    // only as long as this object lives.
    const auto font = ZRStcSelectWindowFont(dc, this, m_bBold != 0);
    if (HasEdge())
        rect.DeflateRect(kZRStcEdgeInset, 0);
    dc->DrawText(m_strText, rect, ZRStcTextFlags(m_strText, m_dwStyle, m_bPrefix, true));
}

void CZRStcSimple::DrawBands(CDC* dc, const CRect& rect, COLORREF color) const
{
    const SimpleBands& bands = kSimpleBands[m_nBackStyle - kBackBandsFirst];
    // Integer division leaves any remainder to the outer bands. Height 100 gives 66, so the upper
    // band covers rows 0 to 34, the centre 34 to 66 and the lower band 66 to 100. At height 2 the
    // outer bands meet and the centre is empty, hence the test before its fill.
    const int twoThirds = 2 * rect.Height() / 3;
    const COLORREF middle = SimpleShade(color, bands.middle);
    const CRect upper(rect.left, rect.top, rect.right, rect.bottom - twoThirds);
    const CRect lower(rect.left, rect.top + twoThirds, rect.right, rect.bottom);
    const CRect centre(rect.left, upper.bottom, rect.right, lower.top);
    GradientFillRect(dc, upper, SimpleShade(color, bands.upperTop), middle, GRADIENT_FILL_RECT_V);
    if (!centre.IsRectEmpty())
        dc->FillSolidRect(centre, middle);
    GradientFillRect(dc, lower, middle, SimpleShade(color, bands.lowerBottom), GRADIENT_FILL_RECT_V);
}

void CZRStcSimple::DrawLamp(CDC* dc, const CRect& rect, COLORREF color)
{
    const int w = rect.Width();
    const int h = rect.Height();
    const CRect doubled(rect.left, rect.top, rect.left + 2 * w, rect.top + 2 * h);
    CZRMemDC memory(dc, doubled, 0, 2);
    // The ellipses leave the corners uncovered, so the background has to be laid down first.
    FillCtlColorBackground(&memory, this, doubled);

    // The lamp is a circle on the shorter side, centred in the doubled rectangle. For 40 x 20, e
    // is 20, the doubled area is 80 x 40, and ox lies 20 to the right of its left edge while oy
    // stays at its top.
    const int e = std::min(w, h);
    const int ox = doubled.left + (2 * w - 2 * e) / 2;
    const int oy = doubled.top + (2 * h - 2 * e) / 2;
    {
        CRVBrush rimBrush(&memory, kSimpleLampRim);
        CRVPen rimPen(&memory, PS_SOLID, 2, kSimpleLampRim);
        memory.Ellipse(ox + 1, oy + 1, ox + 2 * e - 1, oy + 2 * e - 1);
    }
    // Inset by 3 instead of 1, this smaller ellipse covers the middle of the first one and leaves
    // a ring of the rim colour around it.
    CRVBrush lampBrush(&memory, color);
    CRVPen lampPen(&memory, WHITE_PEN);
    memory.Ellipse(ox + 3, oy + 3, ox + 2 * e - 3, oy + 2 * e - 3);
}
