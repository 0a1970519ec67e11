// CAEWindow of envview1: the envelope view of one Osprey acoustic-emission module. One time graph
// shows the AE channel inside the envelope band that the module supervises: every 0x1F group
// brings a sample with its lower and upper envelope value and a flag byte
// (CAEGraph::DrawEnvelopeSample). While the measurement is stopped the operator marks an interval
// with the graph's interval tool; its accept (WM_ENVELOPECORRECT) sends the module the envelope
// correction over it. The start-up chain, the online switch and the view configuration are the
// time-graph page base's (CTimeGraphPageWindow, start-up repeats every 200 ms; set telegrams
// bring the page online too).
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "vqdlm/pageframe/emitgraph/SampleCounter.h"
#include "vqdlm/pageframe/emitgraph/TimeGraphPageWindow.h"

#include <array>

namespace EnvView1 {

class CAEWindow : public PageFrame::CTimeGraphPageWindow {
public:
    static constexpr int kCorrectionLength = 10;

    CAEWindow();
    ~CAEWindow() override;

    // The correction block for the interval between the two marker times (hundredths of a
    // second): 01 01, start and end shifted by the graph's oldest sample, little-endian.
    std::array<BYTE, kCorrectionLength> CorrectionBlock(WPARAM first, LPARAM second) const;

    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void PrepareGraph() override;
    void ApplyViewCurves() override;
    void ApplyCurveTitles() override;
    void ApplyDataRates(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyAlarms(int alarms) override;
    void OnSamples(const Devlink::CDeliveredTelegram& telegram) override;
    void ForgetCounters() override { m_counter.Forget(); }

    PageFrame::CSampleCounter m_counter;
};

}  // namespace EnvView1
