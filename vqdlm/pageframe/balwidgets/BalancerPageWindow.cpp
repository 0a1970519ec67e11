#include "vqdlm/pageframe/balwidgets/BalancerPageWindow.h"

#include "vqlib/vqbas/PageMessages.h"

BEGIN_MESSAGE_MAP(CBalancerPageWindow, PageFrame::CPageWindow)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
END_MESSAGE_MAP()

LRESULT CBalancerPageWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    BackgroundWindow().SetActive(m_active);
    return 1;
}

LRESULT CBalancerPageWindow::OnModuleOffline(WPARAM, LPARAM)
{
    Hide();
    return 0;
}

LRESULT CBalancerPageWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    const int mode = static_cast<int>(lParam);
    if (mode < 0 || mode == m_unitMode)
        return 0;
    BackgroundWindow().SetUnitMode(mode);
    m_unitMode = mode;
    Invalidate(TRUE);
    return 0;
}
