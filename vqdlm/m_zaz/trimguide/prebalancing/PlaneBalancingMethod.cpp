/*
 * Holds what the correction methods of a plane share: the averaged measured values, the display
 * mode and the plane caption. Samples go into the moving average, and derived views read them back
 * through MeasuredValues while painting.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Trimguide {

CPlaneBalancingMethod::CPlaneBalancingMethod(int planeIndex, UINT numberOfSamples)
    : m_MovingAverage(numberOfSamples), m_PlaneIndex(planeIndex)
{
}

CPlaneBalancingMethod::~CPlaneBalancingMethod() = default;

// Empties the average even if the mode stays the same, so no sample from before the call enters
// the values shown afterwards.
void CPlaneBalancingMethod::SetPlainDisplayMode(int mode)
{
    m_MovingAverage.Reset();
    m_DisplayMode = mode;
}

void CPlaneBalancingMethod::AddMeasurementValue(int x, int y)
{
    m_MovingAverage.Add(static_cast<short>(x), static_cast<short>(y));
}

const char* CPlaneBalancingMethod::DisplayModeToString(int mode)
{
    // Indexed by DisplayMode, so the order must follow the enum values 0 to 5.
    static const char* const names[] = {"eEmpty",         "eNeutralPosition", "eInactive",
                                        "eTestUnbalance", "eUACompensation",  "eMeasurementValues"};
    if (mode >= 0 && mode < static_cast<int>(std::size(names)))
        return names[mode];
    return "Unknown mode";
}

CMeasuredValues CPlaneBalancingMethod::MeasuredValues() const
{
    CMeasuredValues values;
    m_MovingAverage.GetValues(&values.meanAmplitude, &values.meanAngle, &values.lastAmplitude, nullptr, nullptr);
    return values;
}

// Only eMeasurementValues accepts a partial repaint request; the answer is true in either case.
bool CPlaneBalancingMethod::CheckRedrawAll(bool bRedrawAll) const
{
    if (m_DisplayMode != eMeasurementValues)
        PB_CHECK(bRedrawAll, "must be TRUE!");
    return true;
}

void CPlaneBalancingMethod::DrawPlaneCaption(CDC* pDC, const CRect& rect, int planeNumber)
{
    if (m_DisplayMode == eEmpty || pDC == nullptr)
        return;
    // The square leaves 10 pixels on each side. Below s = 24 the font height s / 24 would be 0, so
    // nothing is drawn.
    const int s = std::min(rect.Width(), rect.Height()) - 20;
    if (s / 24 < 1)
        return;
    CString caption;
    caption.Format("%s %d", GetText("PB_PLANE_TEXT").GetString(), planeNumber);
    const int saved = pDC->SaveDC();
    CFont font;
    font.CreateFont(s / 24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect text(rect);
    // For 500 x 400 at the origin s is 380: the text moves right by 60 and up by 10, so its bottom
    // is at 390, the square's lower edge.
    text.OffsetRect((rect.Width() - s) / 2, -std::abs(rect.Height() - s - 10));
    pDC->DrawText(caption, &text, DT_SINGLELINE | DT_BOTTOM);
    // Deselects the font before its destructor deletes it.
    pDC->RestoreDC(saved);
}

}  // namespace Trimguide
