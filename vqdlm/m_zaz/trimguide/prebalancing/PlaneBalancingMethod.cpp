#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>
#include <cstring>

CPlaneBalancingMethod::CPlaneBalancingMethod(int planeIndex, UINT numberOfSamples)
    : m_MovingAverage(numberOfSamples), m_PlaneIndex(planeIndex)
{
}

CPlaneBalancingMethod::~CPlaneBalancingMethod() = default;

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
    static const char* const names[] = {"eEmpty",         "eNeutralPosition", "eInactive",
                                        "eTestUnbalance", "eUACompensation",  "eMeasurementValues"};
    if (mode >= 0 && mode < static_cast<int>(std::size(names)))
        return names[mode];
    return "Unknown mode";
}

void CPlaneBalancingMethod::Paint(CDC* pDC, const CRect& rect, bool)
{
    if (m_DisplayMode == eEmpty)
        return;
    const int saved = pDC->SaveDC();
    pDC->FillSolidRect(&rect, m_DisplayMode == eInactive ? RGB(192, 192, 192) : RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    COLORREF colour = RGB(0, 0, 0);
    if (m_DisplayMode == eMeasurementValues && m_AveragingState == eWithinTarget)
        colour = RGB(0, 160, 0);
    else if (m_DisplayMode == eMeasurementValues && m_AveragingState == eOverTarget)
        colour = RGB(206, 0, 0);
    pDC->SetTextColor(colour);
    CRect text(rect);
    const CString display = DisplayText();
    pDC->DrawText(display, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->RestoreDC(saved);
}

void CPlaneBalancingMethod::DrawPlaneCaption(CDC* pDC, const CRect& rect, int planeNumber)
{
    if (m_DisplayMode == eEmpty)
        return;
    CString caption;
    caption.Format("%s %d", GetText("PB_PLANE_TEXT").GetString(), planeNumber);
    const int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 0));
    CRect text(rect);
    pDC->DrawText(caption, &text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    pDC->RestoreDC(saved);
}
