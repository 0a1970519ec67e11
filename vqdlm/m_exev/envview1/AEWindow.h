// CAEWindow of envview1: the envelope view of one Osprey acoustic-emission module. One time graph
// shows the AE channel inside the envelope band that the module supervises: every 0x1F group
// brings a sample with its lower and upper envelope value and a flag byte
// (CAEGraph::DrawEnvelopeSample). While the measurement is stopped the operator marks an interval
// with the graph's interval tool; its accept (WM_ENVELOPECORRECT) sends the module the envelope
// correction over it. The start-up chain (status, configuration, minimum, maximum and current set)
// repeats every 200 ms until each answer arrives; every telegram is handed back with FreeBuffer.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <array>

namespace Devlink {
class CDeliveredTelegram;
}

class CAEWindow : public PageFrame::CPageWindow {
public:
    static constexpr int kCorrectionLength = 10;

    CAEWindow();
    ~CAEWindow() override;

    void SetOffline(bool offline);
    // The correction block for the interval between the two marker times (hundredths of a
    // second): 01 01, start and end shifted by the graph's oldest sample, little-endian.
    std::array<BYTE, kCorrectionLength> CorrectionBlock(WPARAM first, LPARAM second) const;

    CAEGraph& GetGraph() { return m_graph; }
    int GetStartupState() const { return m_startup.Step(); }
    int IsOnline() const { return m_online; }
    int GetReadiness() const { return m_readiness; }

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
    afx_msg LRESULT OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void OnStatus(const Devlink::CDeliveredTelegram& telegram);
    void OnEnvelopeSamples(const Devlink::CDeliveredTelegram& telegram);
    void ForgetCounter();
    void SendToModule(int command, const BYTE* data, int length) const;

    PageFrame::CRequestCycle m_startup;  // 0..5 as on the time-graph page
    int m_stopped = 0;          // 1 after the module reported its measurement stopped
    int m_repeatDirection = 0;  // 1 increment, 2 decrement (timer 2)
    int m_lastCounter = -1;     // counter of the previous sample telegram, -1 none
    int m_lastCount = -1;       // sample groups in it
    unsigned m_configWord = 0;  // lParam of the last WM_CONFIGWINDOW
    COLORREF m_activeColor = 0;
    int m_moduleAddress = -1;
    int m_online = 0;
    int m_selected = 0;
    int m_readiness = 0;  // attach, view configuration, configuration answer: samples count from 2
    COLORREF m_background = 0;
    CAEGraph m_graph;
};
