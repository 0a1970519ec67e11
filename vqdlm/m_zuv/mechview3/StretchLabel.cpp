/*
 * Draws one line of text in a font chosen anew at each paint from the label's current size.
 * SetText keeps the text and mirrors it into the window text, and OnPaint works from the kept
 * copy.
 */
#include "vqdlm/m_zuv/mechview3/StretchLabel.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <algorithm>

namespace MechView3 {

BEGIN_MESSAGE_MAP(CStretchLabel, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CStretchLabel::CStretchLabel() : m_background(::GetSysColor(COLOR_BTNFACE)) {}

CStretchLabel::~CStretchLabel()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CStretchLabel::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // This window class has no background brush, so OnPaint has to fill the whole client area
    // itself.
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(cls, "", style, rect, parent, id);
}

void CStretchLabel::SetText(const CString& text)
{
    // An equal text returns early, which spares a repaint when the same value is set again.
    if (text == m_text)
        return;
    m_text = text;
    if (GetSafeHwnd() != nullptr) {
        SetWindowText(text);
        Invalidate(TRUE);
    }
}

void CStretchLabel::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    CString text = m_text;
    text.TrimLeft(' ');
    if (text.IsEmpty())
        return;
    dc.SetBkMode(TRANSPARENT);
    dc.DPtoLP(&client);
    const int width = client.Width();
    // An eighth of the width, taken as points, is limited to one pixel less than the smaller side.
    // At 96 dpi a 111 x 15 label gives min(17, 14) = 14, and a 155 x 50 label min(25, 49) = 25.
    const int height =
        std::min(::MulDiv(width / 8, dc.GetDeviceCaps(LOGPIXELSY), 72), std::min(width, client.Height()) - 1);
    CFont font;
    font.CreateFont(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, m_face);
    CFont* previous = dc.SelectObject(&font);
    dc.DrawText(text, &client, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    dc.SelectObject(previous);
}

}  // namespace MechView3
