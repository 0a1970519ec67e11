/*
 * Handles selection, offline and unit mode messages for balancer pages, leaving the visible effect
 * to the virtual ShowSelection, Hide and TakeUnitMode.
 */
#include "vqdlm/pageframe/balwidgets/BalancerPageWindow.h"

#include "vqlib/vqbas/PageMessages.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

BEGIN_MESSAGE_MAP(CBalancerPageWindow, PageFrame::CPageWindow)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
END_MESSAGE_MAP()

int CBalancerPageWindow::ToNanometres(int unbalance, int speed)
{
    if (speed <= 0)
        return 0;
    // For example, 50 at speed 3000 gives 1500000 / 9424.8 = 159.2, rounded to 159.
    const long long product = static_cast<long long>(unbalance) * 30000;
    return static_cast<int>(static_cast<double>(product) / (speed * kPi) + 0.5);
}

LRESULT CBalancerPageWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    ShowSelection();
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
    // The hook runs before m_unitMode changes, so an override must use its argument.
    TakeUnitMode(mode);
    m_unitMode = mode;
    Invalidate(TRUE);
    return 0;
}
