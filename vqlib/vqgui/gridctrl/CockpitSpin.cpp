// CCockpitSpin: press, release, pointer and focus reports to the page.
#include "vqlib/vqgui/gridctrl/CockpitSpin.h"

#include "vqlib/vqgui/gridctrl/GridMessages.h"

// Wraps the Windows up-down control so that a press, release, drag or focus change becomes a
// message to the target through Tell. Until a target with a window is set, normally by CreateSpin,
// Tell sends nothing and returns 0.
BEGIN_MESSAGE_MAP(CCockpitSpin, CSpinButtonCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL CCockpitSpin::CreateSpin(DWORD /*style*/, const RECT& rect, CWnd* parent, UINT id, int row, CWnd* target)
{
    const BOOL created = Create(WS_CHILD | UDS_ARROWKEYS | UDS_WRAP, rect, parent, id);
    // Set after Create, so messages that arrive during the first creation are not passed on; both
    // are set even when creation fails.
    m_target = target;
    m_row = static_cast<int16_t>(row);
    return created;
}

LRESULT CCockpitSpin::Tell(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return m_target && m_target->m_hWnd ? m_target->SendMessage(message, wParam, lParam) : 0;
}

void CCockpitSpin::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    Default();
    CRect upper;
    // A client height of 21 gives an upper half of y 0 to 9, since PtInRect leaves out the bottom
    // edge; y = 10 counts as down.
    GetClientRect(&upper);
    upper.bottom /= 2;
    const LPARAM grid = reinterpret_cast<LPARAM>(GetParent());
    Tell(upper.PtInRect(point) ? WM_SPINUP : WM_SPINDOWN, static_cast<WPARAM>(m_row), grid);
}

void CCockpitSpin::OnLButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    Default();
    Tell(WM_SPINRELEASE, 0, 0);
}

void CCockpitSpin::OnMouseMove(UINT flags, CPoint point)
{
    if (flags & MK_LBUTTON) {
        CRect client;
        GetClientRect(&client);
        const bool inside = point.x > 0 && point.x <= client.right && point.y > 0 && point.y <= client.bottom;
        Tell(inside ? WM_SPININSIDE : WM_SPINOUTSIDE, static_cast<WPARAM>(m_row), 1);
    }
    Default();
}

void CCockpitSpin::OnSetFocus(CWnd* oldWnd)
{
    CSpinButtonCtrl::OnSetFocus(oldWnd);
    Tell(WM_SPININSIDE, static_cast<WPARAM>(m_row), 1);
}

void CCockpitSpin::OnKillFocus(CWnd* /*newWnd*/)
{
    Default();
    Tell(WM_SPINOUTSIDE, static_cast<WPARAM>(m_row), 1);
}
