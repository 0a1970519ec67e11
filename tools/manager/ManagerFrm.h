// CFrm: the manager's main window, of fixed size and without menu bar: a tool bar with the five
// page groups (Welcome, Serial Interfaces, Proxy Service, VOXA Support, System), a status bar
// with the date and the time, and the view of the pages. When it goes it leaves its place in
// the application's window position.
// UI thread; deletes itself with its window (CFrameWnd).
#pragma once

#include "vqlib/vqbas/util/gui/ZRCoolBar.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"
#include "vqlib/vqbas/util/gui/ZRStatusBar.h"

class CFrm : public CZRFrameWnd {
public:
    CFrm();
    ~CFrm() override;

    BOOL PreCreateWindow(CREATESTRUCT& create) override;

    CZRCoolBar& GetToolBar() { return m_wndToolBar; }
    CZRStatusBar& GetStatusBar() { return m_wndStatusBar; }
    // The program's frame ends the message loop when it has gone.
    void SetQuitWhenClosed(bool quit) { m_bQuitWhenClosed = quit; }

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnAppExit();
    afx_msg void OnUpdateDate(CCmdUI* state);
    afx_msg void OnUpdateTime(CCmdUI* state);
    DECLARE_MESSAGE_MAP()

private:
    CZRCoolBar m_wndToolBar;
    CZRStatusBar m_wndStatusBar;
    bool m_bQuitWhenClosed = false;
};
