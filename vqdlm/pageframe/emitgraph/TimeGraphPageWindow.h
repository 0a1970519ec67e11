// CTimeGraphPageWindow: an emission page of one scrolling time graph (emitbasic1, envview1). On
// the emission page base it answers what such a page does alike: the view configuration word
// (WM_CONFIGWINDOW: scroll mode, the page's curves, the history length), colours, grid, zoom and
// scroll keys, the export of the shown channels, the measurement's stop (the graph interactive
// and scrollable) and run (the graph afresh), the time window of the current set and the quick
// menu's mask from the plant database. Samples count only once the page is attached and the
// view configuration or the configuration answer is in (readiness 2).
// A page adds its curves and titles, its data rates, alarm marks, limits and samples.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "vqdlm/pageframe/emitgraph/EmitPageWindow.h"

namespace PageFrame {

class CTimeGraphPageWindow : public CEmitPageWindow {
public:
    CAEGraph& GetGraph() { return m_graph; }
    int GetReadiness() const { return m_readiness; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnShowGrid(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportData(WPARAM wParam, LPARAM lParam);

protected:
    explicit CTimeGraphPageWindow(const Setup& setup) : CEmitPageWindow(setup) {}
    DECLARE_MESSAGE_MAP()

protected:
    // --- what a page adds --------------------------------------------------------------------------
    // Before the graph is made (OnCreate).
    virtual void PrepareGraph() {}
    // The view configuration's curves (m_configWord set).
    virtual void ApplyViewCurves() = 0;
    // The curves' titles in the current language.
    virtual void ApplyCurveTitles() = 0;
    // The configuration answer's data rates.
    virtual void ApplyDataRates(const Devlink::CDeliveredTelegram& telegram) = 0;
    // The alarm byte of a module state.
    virtual void ApplyAlarms(int alarms) = 0;
    // The current set's limit lines, before its time window.
    virtual void ApplyLimits(const Devlink::CDeliveredTelegram& /*telegram*/) {}
    // A telegram other than a module state once the start-up chain is complete.
    virtual void OnSamples(const Devlink::CDeliveredTelegram& telegram) = 0;
    // The sample counters start afresh.
    virtual void ForgetCounters() = 0;

    // --- for the page --------------------------------------------------------------------------------
    // Counters and graph afresh.
    void ResetSamples();

    CAEGraph m_graph;
    unsigned m_configWord = 0;  // lParam of the last WM_CONFIGWINDOW

private:
    std::span<CAEGraph> Graphs() override { return {&m_graph, 1}; }
    void CreateChildren(const CRect& inner) override;
    void OnWentOffline() override;
    void OnAttached() override;
    void OnTelegram(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyConfiguration(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyCurrentSet(const Devlink::CDeliveredTelegram& telegram) override;
    void PaintOverBorder(CDC& dc, const CRect& client) override;
    void OnStatus(const Devlink::CDeliveredTelegram& telegram);

    int m_stopped = 0;    // 1 after the module reported its measurement stopped
    int m_readiness = 0;  // attach, view configuration, configuration answer: samples count from 2
};

}  // namespace PageFrame
