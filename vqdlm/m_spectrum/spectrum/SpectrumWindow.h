// CSpectrumWindow (Spectrum, file spectrum.so): the spectrum page of a hydro balancer, opened by
// the module on its special-functions screen. The operator chooses a start and a stop speed
// (CSpectrumDlg; the module's soft keys reach it as WM_GRAPHNAVIGATE 64, 79 and 80). When the
// module reports its spectrum mode (state code 8, entered by its own start key), the page sweeps
// the speed of the module's current set from the start to the stop speed in steps of 5 1/min,
// two 25 ms ticks a step (write the speed, then take the amplitude that came meanwhile), and draws
// amplitude over speed (CSpectrumGraph). Past the stop speed it asks the module, every tick, to
// return to state 1. Before that it reads the module's minimum, current and maximum sets and one
// amplitude (the query cycle, repeated every 100 ms until answered). Closing writes the module's
// current set back as it was received, and only once it was received. WM_PRINTVIEW prints it.
//
// Thread: the host's user-interface thread; the lock guards the sweep state between the handlers.
// Made by the library's GetWindow and deleted through DeleteDllWindow (or at the library's end);
// the host creates and destroys its system window. The page owns its dialog, graph and fonts.
#pragma once

#include "platform/core/Sync.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "vqdlm/m_spectrum/spectrum/SpectrumDlg.h"
#include "vqdlm/m_spectrum/spectrum/SpectrumGraph.h"
#include "vqdlm/pageframe/PageWindow.h"

#include <array>

class CSpectrumWindow : public PageFrame::CPageWindow {
public:
    static constexpr UINT kGraphId = 101;
    // WM_GRAPHNAVIGATE codes of the module's soft keys.
    static constexpr WPARAM kStepUp = 64;
    static constexpr WPARAM kStepDown = 79;
    static constexpr WPARAM kNextRow = 80;
    // Key flags posted with WM_ENABLEBUTTONS.
    static constexpr BYTE kKeysOffline = 128;
    static constexpr BYTE kKeysSweeping = 192;
    static constexpr BYTE kKeysAll = 255;
    static constexpr int kSetBytes = 23;

    // Sweep states.
    enum EState {
        eWaitState = 0,      // waiting for a module-state telegram
        eWaitMinimum = 1,    // for the minimum set
        eWaitCurrent = 2,    // for the current set
        eWaitMaximum = 3,    // for the maximum set
        eWaitAmplitude = 4,  // for an amplitude
        eReady = 5,
        eStepDue = 6,
        ePaused = 7,
        eWaitStepAmplitude = 8,
    };

    CSpectrumWindow();
    ~CSpectrumWindow() override;

    // The graph's point under the cursor (x and y -1: none); both readouts are redrawn.
    void SetCursorValues(const CListValue& point);
    // Shows the page offline (graph and dialog hidden) or brings it online (query cycle).
    void SetOffline(bool offline);

    int GetState() const { return m_nState; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    using SetBlock = std::array<BYTE, kSetBytes>;

    // Stores the flags and posts them to the parent unless the module reports its keys locked.
    void PostKeyFlags(BYTE flags);
    void SendSweepSpeed();
    void SendLeaveSpectrumMode();
    // The query cycle's request of the state (timer 1).
    void SendQuery();
    // One tick of the sweep (timer 3).
    void SweepStep();
    // The set changed on the module: ends a sweep (any byte other than 2 to 4 that is not 0xFF).
    void CompareSet(const SetBlock& received);
    // The closing telegrams: leave the spectrum mode during a sweep, write the received set back.
    void SendClosingTelegrams();

    CCriticalSection m_Lock;
    CFont m_TextFont;   // Arial 12: axis texts and readouts
    CFont m_TitleFont;  // the default GUI font at 16, bold: the title and the offline text
    BOOL m_bOnline = TRUE;
    COLORREF m_BackgroundColor = 0;
    COLORREF m_SelectedColor = 0;
    int m_nModuleAddress = 0;
    CSpectrumDlg m_Dialog;
    CSpectrumGraph m_Graph;
    int m_nState = eWaitState;
    int m_nLastStateCode = 0;          // module state code of the previous state telegram
    SetBlock m_WorkingSet{};           // what the sweep writes: bytes 3-4 the speed
    SetBlock m_SavedSet{};             // the module's current set as last received
    bool m_bSavedSetReceived = false;  // m_SavedSet holds a set the module sent
    BYTE m_KeyFlags = 0xFF;
    BOOL m_bKeysLocked = FALSE;
    int m_nMinimumSpeed = 450;    // 1/min, from the minimum set
    int m_nMaximumSpeed = 30000;  // 1/min, from the maximum set
    int m_nStartSpeed = 0;        // 1/min, from the dialog at the sweep start
    int m_nStopSpeed = 5000;
    int m_nSweepSpeed = 450;    // 1/min, of the current step
    int m_nAmplitudeTop = 100;  // µm/s at the top of the amplitude axis
    int m_nAmplitude = 0;       // µm/s, the last one received
    CListValue m_CursorPoint;   // x and y -1: no readout
    CRect m_SpeedReadout;
    CRect m_AmplitudeReadout;
};
