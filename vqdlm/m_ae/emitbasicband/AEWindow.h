// CAEWindow of emitbasicband: the frequency page of one Osprey acoustic-emission module. Four
// time graphs show the module's AE signal split into the LOW, MIDDLE_LOW, MIDDLE_HIGH and HIGH
// frequency bands (one 0x1F group of four levels per sample), each greyed outside the AE offset
// band of the current set. When the module stops a measurement the page recommends the band with
// the most activity and an AE offset for it (labels below the graphs); the AUTO_ADJUST key writes
// that recommendation into the module's current set. The start-up chain (status, configuration,
// minimum, maximum and current set) repeats every 150 ms until each answer arrives; every
// delivered telegram is handed back with FreeBuffer.
// Thread: the host's GUI thread. Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/RequestCycle.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/BandRecommendation.h"

#include <array>

namespace Devlink {
class CDeliveredTelegram;
}

class CAEWindow : public PageFrame::CPageWindow {
public:
    static constexpr int kBands = 4;
    static constexpr COLORREF kBandColours[kBands] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0x0000FF};

    CAEWindow();
    ~CAEWindow() override;

    void SetOffline(bool offline);
    // Levels, band and offset of the recorded bands (labels set); with `apply` also into the
    // stored set record. 0 when the LOW band holds no sample or no offset range gives an offset.
    int EvaluateRecommendation(bool apply);
    void FindRecommendedFrequency();
    void CalcRecommendedOffset();

    CAEGraph& GetGraph(int band) { return m_graphs[static_cast<size_t>(band)]; }
    CLabel& GetBandLabel() { return m_bandLabel; }
    CLabel& GetOffsetLabel() { return m_offsetLabel; }
    int GetStartupState() const { return m_startup.Step(); }
    int IsOnline() const { return m_online; }
    const std::array<BYTE, CQuickMenu::kRecordSize>& GetStoredSet() const { return m_setRecord; }
    int GetRecommendedBand() const { return m_band; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void OnState(const Devlink::CDeliveredTelegram& telegram);
    void OnDataBlock(const Devlink::CDeliveredTelegram& telegram);
    void OnCurrentSet(const Devlink::CDeliveredTelegram& telegram);
    void ResetGraphs();
    void EnableButtons(WPARAM flags);
    void SendToModule(int command, const BYTE* data, int length) const;
    void SendStoredSet();
    void DrawFrame(CDC& dc);

    int m_moduleAddress = -1;
    // 0..5: waiting for status, configuration, min, max, current set; 5 running.
    PageFrame::CRequestCycle m_startup;
    int m_online = 0;
    int m_selected = 0;
    int m_evaluationShown = 1;  // 1 while the recommendation of the last stop is on screen
    COLORREF m_background = 0;
    COLORREF m_activeColor = 0;
    CBrush m_backBrush;
    CFont m_font;
    std::array<CAEGraph, kBands> m_graphs;
    CLabel m_bandLabel;
    CLabel m_offsetLabel;
    // Frame bytes 6..24 of the last current set, byte 0 forced to 0 (the active set).
    std::array<BYTE, CQuickMenu::kRecordSize> m_setRecord{};
    int m_lastAmplification = 255;
    int m_lastCounter = -1;  // counter of the previous data block, -1 none
    int m_lastGroups = -1;   // groups in it
    int m_minRange = -1;     // offset-range indexes of the minimum and maximum set
    int m_maxRange = -1;
    int m_band = 0;                 // the recommended band
    double m_lowestPercent = 0.0;   // its lowest sample in percent of 255
    TimeGraph::COffsetRecommendation m_offset;
    int m_repeatDirection = 0;      // 1 increment, 2 decrement (timer 2)
};
