// CBalLiveWnd: the full live page of one balancer (the page windows of hydroview1 and mechview1):
// title, active set, unbalance bar with the set's limits, unbalance (µm/s, or nm in unit mode 1)
// and speed, segment column, mode picture and state symbols. The first telegram of the module
// shows the page and starts the polling timers (state, speed, unbalance, set, and for the hydro
// balancer configuration), each killed by the first answer to its request; WM_MODULEOFFLINE
// hides the page again. What differs between the balancers is a CLiveVariant.
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow (or at the library's end).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/balwidgets/BALMode.h"
#include "vqdlm/pageframe/balwidgets/BALSymbols.h"
#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"
#include "vqdlm/pageframe/balwidgets/BalancerPageWindow.h"
#include "vqdlm/pageframe/balwidgets/BarGraph.h"
#include "vqdlm/pageframe/balwidgets/SBAMode.h"
#include "vqlib/vqgui/label/Label.h"

namespace Devlink {
class CDeliveredTelegram;
}

// What one balancer's live page does its own way.
struct CLiveVariant {
    bool pollConfiguration;        // ask for the configuration and follow its chamber count
    BYTE segmentMask;              // the bits of status byte 7 that give the segment
    bool stateNineByByte7;         // states 9 and 10: inverted only with status byte 7 bit 3
    int segmentMode;               // cells at creation
    WORD segments[4];              // their pictures
    WORD modes[CBALMode::kModes];  // mode pictures, index 1 to 10
    WORD symbols[CBALSymbols::kPictures];
};

class CBalLiveWnd : public CBalancerPageWindow {
public:
    // The polling timers; each identifier is also the bit of its first answer.
    enum Timer : UINT_PTR { kStateTimer = 1, kSpeedTimer = 2, kUnbalanceTimer = 4, kSetTimer = 8, kConfigTimer = 16 };

    explicit CBalLiveWnd(const CLiveVariant& variant);
    ~CBalLiveWnd() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOther(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSelection() override { m_backgroundWnd.SetActive(m_active); }
    void TakeUnitMode(int mode) override { m_backgroundWnd.SetUnitMode(mode); }
    void Show();
    void Hide() override;
    void Send(BYTE command, bool withSubCode);
    bool FirstAnswer(UINT_PTR timer);
    void ShowUnbalance();
    void ShowSetLabel();
    void OnStatus(const Devlink::CDeliveredTelegram& telegram);
    void OnSetReply(const Devlink::CDeliveredTelegram& telegram);
    void OnConfiguration(const Devlink::CDeliveredTelegram& telegram);

    const CLiveVariant& m_variant;
    int m_moduleAddress = -1;
    int m_setNumber = -1;
    COLORREF m_background = 0;
    BOOL m_shown = FALSE;
    BOOL m_hold = FALSE;
    int m_unbalance = 0;
    int m_speed = -1;
    UINT m_answered = 0;
    CFont m_valueFont;
    CFont m_setFont;

    CBackgroundWnd m_backgroundWnd;
    CLabel m_setLabel;
    CBarGraph m_barGraph;
    CLabel m_approximation;
    CLabel m_unbalanceLabel;
    CLabel m_speedLabel;
    CSBAMode m_segments;
    CBALMode m_mode;
    CBALSymbols m_symbols;
};
