// CAEWindow of harrier_freq: the frequency page of one Harrier module, with which the operator
// sets up its acoustic-emission input. The module measures the AE level in four frequency bands
// at once and streams the four levels (diagnosis data blocks, 0x1F); the page draws one graph per
// band (LOW, MIDDLE_LOW, MIDDLE_HIGH, HIGH), greyed outside the AE offset band of the active set.
// When the AE stops, the page recommends the band with the most activity and an AE offset and
// offset range for it (labels below the graphs); the auto-setup key writes band, offset and range
// into the module's active set. Each band graph carries a quick menu of the active set, with undo.
// The start-up chain (module state, AE configuration, minimum, maximum and active set) repeats a
// request that timed out until its answer arrives; the page has no offline state.
// Telegram delivery, protocol registration and the frame colours are the Harrier pages' own
// (CHarrierPageWindow), whose graph is the LOW band's.
// Thread: the host's user-interface thread. Owner: the page library's window list
// (DeleteDllWindow).
#pragma once

#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"
#include "vqlib/vqgui/label/Label.h"
#include "vqlib/vqgui/timegraph/BandRecommendation.h"

#include <array>
#include <memory>

namespace HarrierFreq {

class CAEWindow : public CHarrierPageWindow {
public:
    static constexpr int kBands = 4;
    // LOW_FRQ, MIDDLE_LOW_FRQ, MIDDLE_HIGH_FRQ, HIGH_FRQ.
    static constexpr COLORREF kBandColours[kBands] = {0x00FFFF, 0x00FF00, 0xFFFF00, 0x0000FF};
    // The quick-menu entries of the band graphs' own quick menu.
    static constexpr DWORD kQuickMenuMask = 3271;
    // WM_ENABLEBUTTONSEX: auto setup (0x04) and undo (0x40).
    static constexpr WPARAM kAutoSetupKey = 4;
    static constexpr WPARAM kUndoKey = 64;

    CAEWindow();
    ~CAEWindow() override;
    CAEWindow(const CAEWindow&) = delete;
    CAEWindow& operator=(const CAEWindow&) = delete;

    // The band (0 LOW_FRQ .. 3 HIGH_FRQ) whose graph shows the highest level; its lowest sample in
    // percent of 255 is the level offset, its highest sample kept beside it; the band label shows
    // the band's text.
    void FindRecommendedFrequency();
    // The recommended offset and offset range for the level offset, within the minimum and maximum
    // set's AE offset ranges; the offset label shows it ("--" when no allowed range gives one).
    void SetupOffset();
    // Band and offset again; with `send` a copy of the active set with them goes to the module.
    // 0 when the LOW band holds no sample or no allowed offset range gives an offset.
    int DoAutoSetup(bool send);

    // --- state read by tests ---------------------------------------------------------------------
    CAEGraph& GetBandGraph(int band);
    CLabel& GetBandLabel() { return m_bandLabel; }
    CLabel& GetOffsetLabel() { return m_offsetLabel; }
    int GetRecommendedBand() const { return m_recommendedBand; }
    double GetRecommendedOffset() const { return m_recommendedOffset; }
    int GetOffsetRangeLimit() const { return m_offsetRangeLimit; }
    int GetOffsetRange() const { return m_offsetRange; }
    double GetLevelOffset() const { return m_levelOffset; }
    double GetHighestLevel() const { return m_highestLevel; }
    int IsFrequencyStartupDone() const { return m_frequencyStartupDone; }
    bool AreBandMenusOpen() const { return m_bandMenus != nullptr; }
    CHarrierSetConfiguration* GetBandMenu(int band) const;
    const Harrier::CSet& GetFrequencyUndoSet() const { return m_frequencyUndoSet; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNotHandled(WPARAM wParam, LPARAM lParam);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);

protected:
    void SetUpGraph() override;
    void ApplyConfiguration(const Harrier::CAEConfiguration& configuration) override;
    void ApplyActiveSet(const Harrier::CSetParams* params) override;
    void ApplyModuleState(const Harrier::CModuleStateResponse& state) override;
    void OnAEStopped() override;
    void OnAEStarted() override;

    void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;

    DECLARE_MESSAGE_MAP()

private:
    struct BandMenus;

    void ResetBands();
    // WM_ENABLEBUTTONSEX to the parent, sent at once (the auto-setup key) or posted (undo).
    void SendKeyState(WPARAM mask, LPARAM states);
    void PostUndoKeyState();
    // --- band quick menus (FrequencyQuickMenus.cpp) ------------------------------------------------
    void OpenBandMenus();
    void CloseBandMenus();
    void StepFirstMenu(int direction);
    void MoveBandFocus(bool next);

    std::array<CAEGraph, kBands - 1> m_upperBands;  // MIDDLE_LOW, MIDDLE_HIGH, HIGH (LOW: m_graph)
    CLabel m_bandLabel;
    CLabel m_offsetLabel;
    CBrush m_backBrush;
    CFont m_font;
    COLORREF m_inactive = 0xD8E9EC;
    COLORREF m_active = 0x0080FF;
    int m_recommendedBand = 0;
    double m_recommendedOffset = 0;
    int m_offsetRangeLimit = 0;
    int m_offsetRange = 0;
    bool m_offsetComputed = false;  // the last offset setup found an allowed range
    double m_levelOffset = 0;
    double m_highestLevel = 0;
    int m_frequencyStartupDone = 0;
    int m_frequencySelected = 1;
    std::unique_ptr<BandMenus> m_bandMenus;
    Harrier::CSetRange m_frequencyMinSet;
    Harrier::CSetRange m_frequencyMaxSet;
    Harrier::CSet m_frequencyUndoSet;
};

}  // namespace HarrierFreq
