// CPalomirWindow (palomirview): the page of one Palomir sensor module: the number and values of
// its active set (AE amplification, AE offset, crash amplification in three number labels), the
// assigned sensor input with its frequency range and whether that sensor is active, the sensor's
// failure state, and the live AE or crash level on an LED bar. It is a viewer: the module's soft
// keys change the values and the page learns them from the protocol's answers and indications.
// The window is also the client of the module's protocol (its second base): on attach it asks,
// one request at a time, for the active set, the AE configuration and the module state, and asks
// again after every final time-out. The module's rotate mode (WM_MODULEACTION 48) marks which
// value its rotate key adjusts.
//
// Thread: the host's user-interface thread (telegrams arrive as posted messages, the protocol's
// request timers fire on this window). Made by the library's GetWindow and deleted through
// DeleteDllWindow (or at the library's end); the host creates and destroys its system window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/bargraph/LEDBarGraph.h"
#include "vqlib/vqgui/bargraph/NumericLabel.h"
#include "vqlib/vqprt/palomir/PalomirProtocol.h"

class CPalomirWindow : public PageFrame::CPageWindow, public Palomir::CPalomirProtocol {
public:
    static constexpr UINT kBarId = 100;
    static constexpr UINT kAmplificationId = 101;
    static constexpr UINT kOffsetId = 102;
    static constexpr UINT kCrashId = 103;
    // WM_MODULEACTION code of the module's rotate mode (lParam the mode).
    static constexpr WPARAM kRotateModeAction = 48;
    // Rotate modes: the value the module's rotate key adjusts.
    enum ERotateMode { eAEAmplification = 0, eAEOffset = 1, eCrashAmplification = 2 };
    // Start-up steps: waiting for the active set, the AE configuration, the module state; done.
    enum EStartupStep { eStepActiveSet = 0, eStepAEConfiguration = 1, eStepModuleState = 2, eStepComplete = 3 };

    CPalomirWindow();
    ~CPalomirWindow() override;

    int GetStartupStep() const { return m_nStartupStep; }
    int GetRotateMode() const { return m_nRotateMode; }
    BOOL IsOnline() const { return m_bOnline; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleFrame(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // --- The protocol's callbacks ----------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Palomir::CModuleState* pModuleState) override;
    void OnActiveSetRequest(int reason, const Palomir::CSet* pSet) override;
    void OnAEConfiguration(int reason, const Palomir::CAEConfiguration* pAEConfiguration) override;
    void OnAEData(Palomir::CSampleBlock& block) override;
    void OnCrashData(Palomir::CSampleBlock& block) override;

private:
    // A failed check of the page: logged on the page's component and shown; processing goes on.
    void ReportCheck(const char* function, int line, const char* expression, const char* message) const;
    // The bar's level from one sample block.
    void ShowLevel(const Palomir::CSampleBlock& block);
    // Shows the three labels when the client's smaller side is at least the minimum side.
    void ShowLabelsBySize();
    void PaintTexts(CDC& dc, int w, int h);
    void PaintSensorBox(CDC& dc, int w, int h);

    int m_nMinimumSide = 160;  // smallest client side (pixels) for labels, captions and sensor box
    int m_nStartupStep = eStepActiveSet;
    int m_attachedModuleID = -1;  // bus address; -1 before WM_INITWINDOW
    BOOL m_bOnline = TRUE;        // FALSE after WM_MODULEOFFLINE until the next life sign
    COLORREF m_BackgroundColor = 0;
    COLORREF m_SelectedColor = 0;
    CLEDBarGraph m_LevelBar;
    CNumericLabel m_AmplificationLabel;
    CNumericLabel m_OffsetLabel;
    CNumericLabel m_CrashLabel;
    CFont m_TextFont;    // Arial 14: captions and the sensor line
    CFont m_SetFont;     // Arial 14: "SET n"
    CFont m_NumberFont;  // Arial 18 bold: the sensor number
    Palomir::CSet m_ActiveSet;
    Palomir::CAEConfiguration m_AEConfiguration;
    BOOL m_bAESensorFailure = TRUE;  // shown failed until the module says otherwise
    int m_nRotateMode = eAEAmplification;
};
