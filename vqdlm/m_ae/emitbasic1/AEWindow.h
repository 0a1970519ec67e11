// CAEWindow of emitbasic1: the page that shows one Osprey acoustic-emission module's signals as a
// scrolling time graph (AE, crash and voltage channel as chosen by the view), with the limit lines
// of the module's current set and the quick menu. It registers for its module's telegrams, runs
// the start-up request chain (status, configuration, minimum, maximum and current set) on a
// 200 ms timer until each answer arrives, then draws the sample telegrams, counting lost ones
// into the time axis. Every delivered telegram is handed back with FreeBuffer.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"

namespace Devlink {
class CDeliveredTelegram;
}

// The rate of a channel from the rate byte of the configuration telegram (its high nibble).
double DecodeDataRate(int code);

class CAEWindow : public PageFrame::CPageWindow {
public:
    CAEWindow();
    ~CAEWindow() override;

    void SetOffline(bool offline);
    CAEGraph& GetGraph() { return m_graph; }
    int GetStartupState() const { return m_startup.Step(); }
    int IsOnline() const { return m_online; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnShowGrid(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportData(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Curves {
        int ae = 0;
        int crash = 0;
        int voltage = 0;
    };
    Curves CurvesOfChannels() const;
    void ApplyCurves();
    void ApplyTitles();
    void ForgetCounters();
    void OnSamples(int curve, const Devlink::CDeliveredTelegram& telegram);
    void DrawSelectionFrame(CDC& dc, bool selected);
    void SendToModule(int command, const BYTE* data, int length) const;

    // 0..5: waiting for status, configuration, min, max, current set; 5 running.
    PageFrame::CRequestCycle m_startup;
    int m_stopped = 0;             // 1 after the module reported its measurement stopped
    int m_repeatDirection = 0;     // 1 increment, 2 decrement (timer 2)
    int m_lastCounter[3] = {-1, -1, -1};  // per curve 1..3: counter of the previous sample telegram
    int m_lastCount[3] = {-1, -1, -1};    // per curve 1..3: samples in it
    unsigned m_configWord = 0;     // lParam of the last WM_CONFIGWINDOW
    COLORREF m_activeColor = 0;
    int m_moduleAddress = -1;
    int m_online = 0;
    int m_selected = 0;
    int m_readiness = 0;           // start-up inputs received (attach, configuration, rate answer)
    COLORREF m_background = 0;
    CAEGraph m_graph;
};
