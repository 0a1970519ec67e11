// CAEWindow of emitbasicband: the frequency page of one Osprey acoustic-emission module. Four
// time graphs show the module's AE signal split into the LOW, MIDDLE_LOW, MIDDLE_HIGH and HIGH
// frequency bands (one 0x1F group of four levels per sample), each greyed outside the AE offset
// band of the current set. When the module stops a measurement the page recommends the band with
// the most activity and an AE offset for it (labels below the graphs); the AUTO_ADJUST key writes
// that recommendation into the module's current set. The start-up chain, the online switch and the
// quick-menu keys are the emission page base's (CEmitPageWindow, start-up repeats every 150 ms,
// the first request at the first tick); the quick-menu keys act on all four graphs.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "vqdlm/pageframe/emitgraph/BandPageLayout.h"
#include "vqdlm/pageframe/emitgraph/EmitPageWindow.h"
#include "vqdlm/pageframe/emitgraph/SampleCounter.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/timegraph/BandRecommendation.h"

#include <array>

namespace EmitBasicBand {

class CAEWindow : public PageFrame::CEmitPageWindow {
public:
    static constexpr int kBands = 4;
    static constexpr COLORREF kBandColours[kBands] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0x0000FF};

    CAEWindow();
    ~CAEWindow() override;

    // Levels, band and offset of the recorded bands (labels set); with `apply` also into the
    // stored set record. 0 when the LOW band holds no sample or no offset range gives an offset.
    int EvaluateRecommendation(bool apply);
    void FindRecommendedFrequency();
    void CalcRecommendedOffset();

    CAEGraph& GetGraph(int band) { return m_graphs[static_cast<size_t>(band)]; }
    CLabel& GetBandLabel() { return m_bandLabel; }
    CLabel& GetOffsetLabel() { return m_offsetLabel; }
    const std::array<BYTE, CQuickMenu::kRecordSize>& GetStoredSet() const { return m_setRecord; }
    int GetRecommendedBand() const { return m_band; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::span<CAEGraph> Graphs() override { return m_graphs; }
    void CreateChildren(const CRect& inner) override;
    void ShowFurtherChildren(int show) override;
    void OnWentOffline() override;
    void OnTelegram(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyConfiguration(const Devlink::CDeliveredTelegram& telegram) override;
    void ApplyRangeSet(int subCode, const Devlink::CDeliveredTelegram& telegram) override;
    void OnStartupDone() override;
    void ApplyCurrentSet(const Devlink::CDeliveredTelegram& telegram) override;
    void OnPageAction(WPARAM wParam, LPARAM lParam) override;
    void PaintOnline(CDC& dc, const CRect& client) override;
    void OnState(const Devlink::CDeliveredTelegram& telegram);
    void OnDataBlock(const Devlink::CDeliveredTelegram& telegram);
    void ResetGraphs();
    void EnableButtons(WPARAM flags);
    void SendStoredSet();

    int m_evaluationShown = 1;  // 1 while the recommendation of the last stop is on screen
    CBrush m_backBrush;
    std::array<CAEGraph, kBands> m_graphs;
    CLabel m_bandLabel;
    CLabel m_offsetLabel;
    // Frame bytes 6..24 of the last current set, byte 0 forced to 0 (the active set).
    std::array<BYTE, CQuickMenu::kRecordSize> m_setRecord{};
    int m_lastAmplification = 255;
    PageFrame::CSampleCounter m_counter;  // of the data blocks
    int m_minRange = -1;                  // offset-range indexes of the minimum and maximum set
    int m_maxRange = -1;
    int m_band = 0;                // the recommended band
    double m_lowestPercent = 0.0;  // its lowest sample in percent of 255
    TimeGraph::COffsetRecommendation m_offset;
};

}  // namespace EmitBasicBand
