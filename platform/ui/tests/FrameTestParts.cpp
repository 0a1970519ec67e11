/*
 * Paints the test view white and, while the test frame is being created, gives it a status bar
 * with the panes passed to its constructor.
 */
#include "FrameTestParts.h"

#include "platform/ui/DeviceContext.h"

#include <utility>

namespace uitest {

void CWhiteTestView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
}

CStatusBarTestFrame::CStatusBarTestFrame(std::vector<UINT> panes) : m_Panes(std::move(panes)) {}

BEGIN_MESSAGE_MAP(CStatusBarTestFrame, CFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

int CStatusBarTestFrame::OnCreate(LPCREATESTRUCT create)
{
    if (CFrameWnd::OnCreate(create) == -1)
        return -1;
    // If the bar or its panes fail, -1 makes the frame's creation fail too.
    return bar.Create(this) && bar.SetIndicators(m_Panes.data(), static_cast<int>(m_Panes.size())) ? 0 : -1;
}

}  // namespace uitest
