// CAEWindow (bar graph page): the page window of emitbasic2, a fixed 75 x 150 view of one
// acoustic-emission module: its level as a smoothed vertical bar (CVertBarGraph), the caption
// "AE" on red while the module reports its alarm bit, and "OFFLINE" while the module is not heard.
// It attaches on WM_INITWINDOW (registers for the module's state and data telegrams and asks for
// the module state), and every telegram brings it online.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow and deleted through
// DeleteDllWindow (or at the library's end); the host creates and destroys its system window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_ae/emitbasic2/VertBarGraph.h"
#include "vqdlm/pageframe/PageWindow.h"

namespace EmitBasic2 {

class CAEWindow : public PageFrame::CPageWindow {
public:
    static constexpr UINT kGraphId = 101;

    CAEWindow();
    ~CAEWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Shows or hides the bar and repaints the page.
    void SetOnline(bool online);

    CFont m_CaptionFont;
    int m_nModuleAddress = 0;
    COLORREF m_InactiveColor = 0;  // also the page background
    COLORREF m_ActiveColor = 0;
    CVertBarGraph m_BarGraph;
    int m_bOnline = 0;
    int m_bNoAlarm = 1;
};

}  // namespace EmitBasic2
