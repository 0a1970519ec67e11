// CBalancerPageWindow: what the balancers' live pages answer alike (the full live page CBalLiveWnd
// of hydroview1 and mechview1, and mechview2's compact page): the selection mark, handed to the
// page's background window; WM_MODULEOFFLINE, on which the page hides its values; and the view
// configuration's unit mode (0 velocity, 1 displacement), handed to the background window and
// drawn again. A page gives its background window and its Hide.
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"

class CBalancerPageWindow : public PageFrame::CPageWindow {
protected:
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    virtual CBackgroundWnd& BackgroundWindow() = 0;
    // The values hidden (offline).
    virtual void Hide() = 0;

    BOOL m_active = FALSE;
    int m_unitMode = 0;
};
