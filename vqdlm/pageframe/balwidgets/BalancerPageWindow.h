// CBalancerPageWindow: what the balancers' live pages answer alike (the full live page CBalLiveWnd
// of hydroview1 and mechview1, and the compact pages of mechview2 and mechview3): the selection
// mark, WM_MODULEOFFLINE, on which the page hides its values, and the view configuration's unit
// mode (0 velocity, 1 displacement), after which the page is drawn again. A page shows the
// selection mark (ShowSelection), takes the unit mode where it draws it elsewhere (TakeUnitMode)
// and gives its Hide.
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "vqdlm/pageframe/PageWindow.h"

class CBalancerPageWindow : public PageFrame::CPageWindow {
public:
    // Velocity in µm/s to displacement in nm at a speed in 1/min (0 at a speed of 0 or less).
    static int ToNanometres(int unbalance, int speed);

protected:
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // The selection mark m_active changed.
    virtual void ShowSelection() = 0;
    // The unit mode becomes `mode` (m_unitMode still the old one).
    virtual void TakeUnitMode(int /*mode*/) {}
    // The values hidden (offline).
    virtual void Hide() = 0;

    BOOL m_active = FALSE;
    int m_unitMode = 0;
};
