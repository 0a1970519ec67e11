/*
 * Draws a one-line label whose main font is remade at each size change to match the height of the
 * client area, once a face name is set. SetFontFace only stores the face, so a size change has to
 * follow before the font exists. Without a face the paint shows just the main text, left-aligned;
 * with one it adds an inverted highlight and a second, right-aligned text.
 */
#include "vqdlm/m_gaging/gaging/frame/SmartLabelEx.h"

#include "platform/ui/DeviceContext.h"
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include <cstring>

namespace Gaging {

BEGIN_MESSAGE_MAP(CSmartLabelEx, CSmartLabel)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CSmartLabelEx::CSmartLabelEx()
{
    LOGFONT description{};
    description.lfHeight = 28;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    description.lfPitchAndFamily = FF_MODERN;
    // The structure starts as zeros and the copy leaves the last byte alone, so the name ends with
    // a zero whatever its length.
    std::strncpy(description.lfFaceName, "Arial", sizeof description.lfFaceName - 1);
    m_SecondFont.CreateFontIndirect(&description);
}

CSmartLabelEx::~CSmartLabelEx()
{
    // The window goes first, while this class's handlers still apply and the fonts it paints with
    // still exist.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    m_SizedFont.DeleteObject();
    m_SecondFont.DeleteObject();
}

void CSmartLabelEx::SetFontFace(const char* face)
{
    m_FaceName = face;
    m_nWeight = FW_NORMAL;
}

int CSmartLabelEx::OnCreate(LPCREATESTRUCT createStruct)
{
    return CSmartLabel::OnCreate(createStruct) == -1 ? -1 : 0;
}

void CSmartLabelEx::OnSize(UINT type, int cx, int cy)
{
    if (!m_FaceName.IsEmpty()) {
        // A CFont holds one handle at a time, so the old font must be deleted before a new one is
        // made in the same object.
        m_SizedFont.DeleteObject();
        CClientDC dc(this);
        CPoint height(0, cy);
        dc.DPtoLP(&height);
        if (m_FaceName == Merlin::kMerlin8Face)
            Merlin::LoadMerlin8Font(&m_SizedFont, height.y, m_nWeight);
        else
            Merlin::CreateLineFont(&m_SizedFont, m_FaceName, height.y, m_nWeight);
    }
    CSmartLabel::OnSize(type, cx, cy);
}

void CSmartLabelEx::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CFont* previous = m_SizedFont.GetSafeHandle() != nullptr ? dc.SelectObject(&m_SizedFont) : nullptr;
    dc.FillSolidRect(&client, m_BkColor);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_TextColor);
    CRect rect = client;
    if (m_FaceName.IsEmpty()) {
        dc.DrawText(m_Text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    } else {
        const UINT format = AlignmentFormat() | DT_VCENTER | DT_SINGLELINE;
        dc.DrawText(m_Text, &rect, format);
        // The range is half-open: 2 and 5 highlight characters 2, 3 and 4. An empty range or a
        // negative start draws no highlight.
        if (m_nHighlightFirst < m_nHighlightEnd && m_nHighlightFirst >= 0) {
            TEXTMETRIC metrics{};
            dc.GetTextMetrics(&metrics);
            // Opaque mode with the two colours swapped covers the normal text that was already
            // drawn at this place.
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(m_TextColor);
            dc.SetTextColor(m_BkColor);
            CRect inverted = client;
            inverted.left += metrics.tmAveCharWidth * m_nHighlightFirst;
            dc.DrawText(m_Text.Mid(m_nHighlightFirst, m_nHighlightEnd - m_nHighlightFirst), &inverted, format);
            dc.SetBkMode(TRANSPARENT);
        }
        dc.SetTextColor(m_SecondTextColor);
        if (m_pSecondFont != nullptr && m_pSecondFont->GetSafeHandle() != nullptr)
            dc.SelectObject(m_pSecondFont);
        CRect second = client;
        dc.DrawText(m_SecondText, &second, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
    if (previous != nullptr)
        dc.SelectObject(previous);
}

}  // namespace Gaging
