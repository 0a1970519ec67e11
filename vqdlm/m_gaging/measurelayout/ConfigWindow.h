// CConfigWindow: the one window of the page plug-in measurelayout, the screen-layout editor of a
// Merlin gauging module. After the attach it reads the module state, the layout block of the
// module's current screen and the basic settings (for the display unit), one request at a time,
// repeated every 500 ms until answered; it shows the block in its form (CConfigDlg) and writes the
// whole block back whenever the form changes it, once all three have arrived. It keeps the block
// as first read for the module's Restore key and reads again when the module changes its screen.
//
// Plain telegrams through the device communication library; no protocol object.
//
// Thread: the control's user-interface thread (telegrams arrive as posted messages of the device
// communication library). Owned by the page library's window list; it owns its form.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/m_gaging/measurelayout/ConfigDlg.h"
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"
#include "vqdlm/pageframe/RequestCycle.h"

class CConfigWindow : public PageFrame::CPageWindow {
public:
    // Start-up states.
    enum State { kWaitModuleState = 0, kWaitLayout = 1, kWaitBasicSettings = 2, kReady = 3 };
    static constexpr UINT_PTR kRequestTimer = 1;
    static constexpr UINT kRequestPeriodMs = 500;
    // Module actions (wParam of WM_MODULEACTION).
    static constexpr WPARAM kApply = 5;
    static constexpr WPARAM kRestore = 6;
    static constexpr WPARAM kFormCommand = 32;

    CConfigWindow();
    ~CConfigWindow() override;

    // --- What tests read -----------------------------------------------------------------------
    int GetState() const { return m_requestCycle.Step(); }
    int GetModuleAddress() const { return m_nModuleAddress; }
    bool IsSelected() const { return m_bSelected; }
    CConfigDlg& Form() { return m_Dialog; }
    const ScreenLayout::CScaleUnit& Unit() const { return m_Unit; }
    // The write payload the module is taken to hold (sub-code 0, then the block).
    const BYTE* CurrentBlock() const { return m_Current; }
    const BYTE* RestoreBlock() const { return m_Restore; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLayoutChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SendRequest(int command, int subCode);
    void SendWrite(const BYTE* payload);
    void TakeLayout(const BYTE* block, UINT length);
    void TakeBasicSettings(BYTE unit);
    void PlaceForm(int cx, int cy);
    void ShowCurrent();

    int m_nModuleAddress = -1;
    bool m_bSelected = false;
    COLORREF m_BkColor = RGB(236, 233, 216);
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    PageFrame::CRequestCycle m_requestCycle;  // the start-up: kWaitModuleState first, kReady last
    int m_nLastScreen = -1;
    // Both start as zeros: sub-code 0, then the block.
    BYTE m_Restore[ScreenLayout::kWritePayloadSize] = {};
    BYTE m_Current[ScreenLayout::kWritePayloadSize] = {};
    // Whether a layout was received (the restore copy holds the module's layout) and whether a
    // whole one was shown (the form holds it): until then nothing is written.
    bool m_bLayoutReceived = false;
    bool m_bLayoutShown = false;
    ScreenLayout::CScaleUnit m_Unit;
    CConfigDlg m_Dialog;
};
