// CAEWindow of emitbasic1: the page that shows one Osprey acoustic-emission module's signals as a
// scrolling time graph (AE, crash and voltage channel as chosen by the view), with the limit lines
// of the module's current set and the quick menu. The start-up chain, the online switch and the
// view configuration are the time-graph page base's (CTimeGraphPageWindow, start-up repeats every
// 200 ms); this page adds its channel tables (curves, titles, data rates, alarm marks), the
// current set's limit lines, the print-out and the sample telegrams, counting lost ones into the
// time axis.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "vqdlm/pageframe/emitgraph/SampleCounter.h"
#include "vqdlm/pageframe/emitgraph/TimeGraphPageWindow.h"

#include <array>

namespace EmitBasic1 {

class CAEWindow : public PageFrame::CTimeGraphPageWindow {
public:
    CAEWindow();
    ~CAEWindow() override;

    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Curves {
        int ae = 0;
        int crash = 0;
        int voltage = 0;
    };
    Curves CurvesOfChannels() const;
    void ApplyViewCurves() override;
    void ApplyCurveTitles() override;
    void ApplyDataRates(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyAlarms(int alarms) override;
    void ApplyLimits(const Devlink::CDeliveredTelegram& telegram) override;
    void OnSamples(const Devlink::CDeliveredTelegram& telegram) override;
    void ForgetCounters() override;

    std::array<PageFrame::CSampleCounter, 3> m_counters;  // per curve 1..3
};

}  // namespace EmitBasic1
