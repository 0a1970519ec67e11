// CStandardDataWindow of harrier001: the live signals of one Harrier module as a scrolling time
// graph of up to four curves (AE, crash, voltage, the four Profibus channels as the view chose
// them), with the limit lines, number and name of the active set, the alarm marks of the curve
// titles and the quick menu at the foot of the graph. The window is itself the module's Harrier
// protocol client: it registers for its module's telegrams, runs the start-up query chain (AE
// configuration, minimum, maximum and active set, module state) one answer after the other, and
// writes edits of the quick menu back as sets. Every delivered telegram is handed back with
// FreeBuffer.
// Thread: the host's user-interface thread (telegrams, protocol time-outs and auto-repeat
// timers all arrive there). Owner: the page library's window list (DeleteDllWindow).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqprt/harrier/Harrier.h"
#include "vqlib/vqprt/harrier/SetRange.h"

#include <memory>

class CHarrierSetConfiguration;
class CLogComponent;

// Posted to the parent: wParam the mask of the keys it speaks for, lParam their states.
#ifndef WM_ENABLEBUTTONSEX
#define WM_ENABLEBUTTONSEX (WM_USER + 98)
#endif

class CStandardDataWindow : public PageFrame::CPageWindow, public Harrier::CHarrier {
public:
    static constexpr int kGraphID = 101;
    static constexpr int kQuickMenuID = 100;
    static constexpr int kQuickMenuHeight = 17;
    static constexpr DWORD kNotifyMask =
        Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther
        | Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;
    // WM_ENABLEBUTTONSEX: the keys increment/decrement (0x01, 0x02) and undo (0x10).
    static constexpr WPARAM kKeyMask = 19;

    CStandardDataWindow();
    ~CStandardDataWindow() override;
    CStandardDataWindow(const CStandardDataWindow&) = delete;
    CStandardDataWindow& operator=(const CStandardDataWindow&) = delete;

    // --- state read by tests and the benchmark ---------------------------------------------------
    CAEGraph& GetGraph() { return m_graph; }
    int GetAttachedModuleID() const { return m_attachedModuleID; }
    int IsOnline() const { return m_online; }
    int IsStartupDone() const { return m_startupDone; }
    int GetChannelCount() const { return m_channelCount; }
    const Harrier::CSet& GetActiveSet() const { return m_activeSet; }
    const Harrier::CSet& GetUndoSet() const { return m_undoSet; }
    CHarrierSetConfiguration* GetQuickMenu() const { return m_quickMenu.get(); }
    COLORREF GetActiveFrameColor() const { return m_activeColor; }
    COLORREF GetInactiveFrameColor() const { return m_inactiveColor; }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGraphNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowGrid(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportData(WPARAM wParam, LPARAM lParam);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

    // --- protocol ----------------------------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override;
    void OnSetRequest(int reason, const Harrier::CSet* set) override;
    void OnMinSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnMaxSetValues(int reason, const Harrier::CSetRange* range) override;
    void OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration) override;
    void OnDataBlock(const Harrier::CDataBlock* block) override;

private:
    CLogComponent* Log() const;
    void ResetCurves();
    void ApplyDataRates(const Harrier::CAEConfiguration& configuration);
    void ApplyLimits(const Harrier::CSet& set);
    void LimitsOfSource(const Harrier::CSignalSource& source);
    int CurveOfBlock(const Harrier::CDataBlock& block) const;
    void DrawFrame(CDC& dc, bool selected);
    // --- quick menu (StandardDataQuickMenu.cpp) ----------------------------------------------------
    void PlaceQuickMenu();
    void OpenQuickMenu();
    void CloseQuickMenu();
    void PostKeyStates();
    void StepFocusedItem(int direction);
    void ReleaseFocusedItem();
    void MoveFocus(bool next);

    std::unique_ptr<CHarrierSetConfiguration> m_quickMenu;
    Harrier::CSetRange m_minSet;
    Harrier::CSetRange m_maxSet;
    Harrier::CSet m_activeSet;
    Harrier::CSet m_undoSet;
    int m_attachedModuleID = -1;
    int m_selected = 0;
    int m_online = 1;
    int m_startupDone = 0;
    COLORREF m_inactiveColor = 0xD8E9EC;
    COLORREF m_activeColor = 0x0080FF;
    int m_aeStoppedSeen = 0;
    CAEGraph m_graph;
    int m_channelCount = 0;
    int m_AEChannelPos = 0;
    int m_CrashChannelPos = 0;
    int m_VoltageChannelPos = 0;
    int m_Profibus1ChannelPos = 0;
    int m_Profibus2ChannelPos = 0;
    int m_Profibus3ChannelPos = 0;
    int m_Profibus4ChannelPos = 0;
    int m_historyLength = 0;
};
