// CStaticLabel: the set dialog's painted title bar (see StaticLabel.h).
#include "vqlib/vqgui/timegraph/StaticLabel.h"

#include "platform/ui/DeviceContext.h"

#include <algorithm>

namespace {

// Darkening per line below the top third, units per colour channel.
constexpr int kShadeStep = 3;

// Stops at 0, as a negative value would wrap to a bright one in a BYTE.
BYTE Darker(BYTE channel, int steps)
{
    return static_cast<BYTE>(std::max(0, channel - kShadeStep * steps));
}

void FillShaded(CDC& dc, const CRect& area, COLORREF color)
{
    const int third = area.Height() / 3;
    for (int y = area.top; y < area.bottom; ++y) {
        const int steps = std::max(0, y - area.top - third + 1);
        const COLORREF line =
            RGB(Darker(GetRValue(color), steps), Darker(GetGValue(color), steps), Darker(GetBValue(color), steps));
        dc.FillSolidRect(area.left, y, area.Width(), 1, line);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CStaticLabel, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CStaticLabel::CStaticLabel() = default;

CStaticLabel::~CStaticLabel()
{
    // Done here, while the members still exist for messages that arrive as the window goes.
    DestroyWindow();
}

void CStaticLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF color = m_bHighlighted ? m_HighlightedColor : m_NormalColor;
    const bool shaded = (m_bHighlighted ? m_bHighlightedShaded : m_bNormalShaded) != 0;
    if (shaded)
        FillShaded(dc, client, color);
    else
        dc.FillSolidRect(&client, color);
    // Without a font just the background is painted.
    if (!m_pFont)
        return;
    CFont* previous = dc.SelectObject(m_pFont);
    dc.SetBkMode(TRANSPARENT);
    CRect text = client;
    text.left += 10;
    // DT_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter.
    dc.DrawText(m_sText, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc.SelectObject(previous);
}
