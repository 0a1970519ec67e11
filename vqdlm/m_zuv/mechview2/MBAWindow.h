// CMBAWindow: the page window of mechview2, the compact live page of a balancer: unbalance (µm/s,
// or nm in unit mode 1, 0 while the module holds) and speed on a small background. It asks for
// state, speed and unbalance at attachment and at every wake, and otherwise follows the module's
// telegrams; WM_MODULEOFFLINE hides the values. It prints a picture of itself.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/mechview2/CompactBackgroundWnd.h"
#include "vqdlm/pageframe/balwidgets/BalancerPageWindow.h"
#include "vqlib/vqgui/label/Label.h"

class CMBAWindow : public CBalancerPageWindow {
public:
    CMBAWindow();
    ~CMBAWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void AskOnce();
    CBackgroundWnd& BackgroundWindow() override { return m_backgroundWnd; }
    void Show();
    void Hide() override;
    void ShowUnbalance();

    int m_moduleAddress = -1;
    BOOL m_shown = FALSE;
    BOOL m_hold = FALSE;
    int m_speed = -1;
    int m_rawUnbalance = 0;
    int m_displayedUnbalance = 0;
    CFont m_valueFont;
    CCompactBackgroundWnd m_backgroundWnd;
    CLabel m_unbalanceLabel;
    CLabel m_speedLabel;
};
