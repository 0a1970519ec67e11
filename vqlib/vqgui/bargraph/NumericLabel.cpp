/*
 * Shows an integer in a framed box and repaints when the number or a colour changes. Setters store
 * the new state and go through Changed, which invalidates the window if there is one. OnPaint then
 * rebuilds pen, brush and font from that state and the current client size, so no drawing object
 * is kept between paints.
 */
#include "vqlib/vqgui/bargraph/NumericLabel.h"

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kNumberInset = 6;  // pixels between the client edge and the number's box

}  // namespace

BEGIN_MESSAGE_MAP(CNumericLabel, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CNumericLabel::~CNumericLabel()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CNumericLabel::Changed()
{
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

void CNumericLabel::SetValue(int value)
{
    if (value == m_nValue)
        return;
    m_nValue = value;
    Changed();
}

void CNumericLabel::SetBkColor(COLORREF colour)
{
    if (colour == m_BkColor)
        return;
    m_BkColor = colour;
    Changed();
}

void CNumericLabel::SetFrameColor(COLORREF colour)
{
    if (colour == m_FrameColor)
        return;
    m_FrameColor = colour;
    Changed();
}

void CNumericLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);

    CPen pen;
    pen.CreatePen(PS_SOLID, 1, m_FrameColor);
    CBrush brush;
    brush.CreateSolidBrush(m_BkColor);
    CPen* const oldPen = dc.SelectObject(&pen);
    CBrush* const oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&client);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    // A second rectangle one pixel further in thickens the frame to two pixels; its brush fills
    // the interior, so no erasing is needed.
    dc.Rectangle(&inner);

    CRect box = client;
    box.DeflateRect(kNumberInset, kNumberInset);
    dc.DPtoLP(&box);
    LOGFONT description{};
    std::strncpy(description.lfFaceName, "Arial", sizeof description.lfFaceName - 1);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    // A 60 by 30 client leaves a box of 48 by 18, so the font height is 18.
    description.lfHeight = std::min(box.Height(), box.Width());
    CFont font;
    font.CreateFontIndirect(&description);
    CFont* const oldFont = dc.SelectObject(&font);

    char text[16];
    std::snprintf(text, sizeof text, "%d", m_nValue);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, static_cast<int>(std::strlen(text)), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetBkMode(oldMode);

    // The local font, brush and pen must be deselected before their destructors run.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
