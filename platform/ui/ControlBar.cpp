/*
 * Sizes a bar from its border widths, paints its styled edges and passes the frame's idle update
 * on to the derived class. DrawBorders paints first and then narrows the caller's rectangle with
 * CalcInsideRect, so a derived bar can place its items in what remains. On idle, GetDockingFrame
 * finds the frame that becomes the command target; without one, or while the bar is hidden, no
 * item is refreshed.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/FrameWnd.h"

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() = default;

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size(m_cxLeftBorder + m_cxRightBorder, m_cyTopBorder + m_cyBottomBorder);
    if (stretch) {
        // Only the side along the edge grows: with borders of 2 pixels all round, a stretched
        // horizontal bar asks for 32767 by 4.
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int /*length*/, DWORD mode)
{
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL horizontal) const
{
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 1;
    if (horizontal) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // A vertical bar swaps the border pairs: with left 6 and top 2, rect.left moves by 2 and
        // rect.top by 6.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

void CControlBar::DrawBorders(CDC* dc, CRect& rect)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
    if (m_dwStyle & CBRS_BORDER_TOP)
        dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
    // Must follow the fills, which need the outer rectangle.
    CalcInsideRect(rect, IsHorizontal());
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    CWnd* start = GetOwner();
    if (start == nullptr)
        start = GetParent();
    for (CWnd* wnd = start; wnd != nullptr; wnd = wnd->GetParent()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(wnd->m_hWnd)))
            return frame;
    }
    return nullptr;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM /*lParam*/)
{
    if (!IsWindowVisible())
        return 0;
    if (CFrameWnd* frame = GetDockingFrame())
        OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    return 0;
}
