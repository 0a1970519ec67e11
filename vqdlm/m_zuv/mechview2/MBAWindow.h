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
#include "vqdlm/pageframe/balwidgets/CompactBalancerPage.h"
#include "vqlib/vqgui/label/Label.h"

namespace MechView2 {

class CMBAWindow : public CCompactBalancerPage {
public:
    CMBAWindow();
    ~CMBAWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelection() override { m_backgroundWnd.SetActive(m_active); }
    void TakeUnitMode(int mode) override { m_backgroundWnd.SetUnitMode(mode); }
    void ShowValues() override;
    void Hide() override;
    void ShowSpeed(int speed) override;
    void ShowUnbalance() override;

    CFont m_valueFont;
    CCompactBackgroundWnd m_backgroundWnd;
    CLabel m_unbalanceLabel;
    CLabel m_speedLabel;
};

}  // namespace MechView2
