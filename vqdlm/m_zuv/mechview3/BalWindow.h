// CBalWindow: the page window of mechview3, a balancer's unbalance and speed on one line: a sine
// symbol and the unbalance (µm/s, or nm in unit mode 1, 0 while the module holds) on the left
// half, a speed symbol and the speed on the right half, both values in labels stretched to their
// size; "MODULE_IS_OFFLINE2" while the module is not shown. It asks for state, speed and
// unbalance at attachment and at every wake, and otherwise follows the module's telegrams.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/mechview3/StretchLabel.h"
#include "vqdlm/pageframe/PageWindow.h"

class CBalWindow : public PageFrame::CPageWindow {
public:
    CBalWindow();
    ~CBalWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void AskOnce();
    void Wake();
    void ShowUnbalance();
    void DrawFrame(CDC& dc, int width, int height);
    void DrawSymbols(CDC& dc, int width, int height);

    CStretchLabel m_unbalanceLabel;
    CStretchLabel m_speedLabel;
    CFont m_boldFont;
    COLORREF m_background = 0;
    COLORREF m_activeColour = 0;
    BOOL m_shown = FALSE;
    BOOL m_active = FALSE;
    BOOL m_hold = FALSE;
    int m_speed = 0;
    int m_displayedUnbalance = 0;
    int m_rawUnbalance = 0;
    int m_unitMode = 0;
    int m_moduleAddress = 0;
};
