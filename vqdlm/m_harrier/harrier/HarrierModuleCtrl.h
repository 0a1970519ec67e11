// CHarrierModuleCtrl: the configuration page of one Harrier module (page library "harrier",
// 560 x 336). The left half is the tab control (CHarrierTabCtrl), which is also the protocol
// client of the module; the upper right quarter a time graph of the signal source chosen in the
// set tree; the lower right quarter the help pane, which shows the help topic of the selected
// tree item 350 ms after the last selection.
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "platform/ui/HelpView.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_harrier/harrier/HarrierTabCtrl.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/settingstabs/TopicHelp.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

namespace HarrierPage {

class CHarrierModuleCtrl : public PageFrame::CPageWindow, public PropTree::CDynamicHelpIF {
public:
    static constexpr UINT kTabsID = 101;
    static constexpr UINT kHelpID = 103;
    static constexpr UINT kGraphID = 1042;
    static constexpr UINT_PTR kHelpTimer = 1;
    static constexpr UINT kHelpDelayMs = 350;
    static constexpr int kServiceLevel = 0x05000000;

    CHarrierModuleCtrl();
    ~CHarrierModuleCtrl() override;
    CHarrierModuleCtrl(const CHarrierModuleCtrl&) = delete;
    CHarrierModuleCtrl& operator=(const CHarrierModuleCtrl&) = delete;

    // Stores the topic and shows it when no other topic follows within 350 ms.
    void ShowHelp(const char* topic) override;
    // Shows the signal source of a data-block type (2 AE, 4 crash, 5 Profibus, 7 voltage; 0
    // none) and Profibus index in the graph, with the limits of the set being edited.
    void ShowSignal(int type, BYTE index);
    // The shown signal again, after a new set.
    void RefreshSignal() { ShowSignal(m_shownType, m_shownIndex); }
    void OnModuleState(const Harrier::CModuleStateResponse& state);
    void OnDataBlock(Harrier::CDataBlock& block);
    void SetAEConfiguration(const Harrier::CAEConfiguration& configuration) { m_aeConfiguration = configuration; }

    CHarrierTabCtrl& GetTabs() { return m_tabs; }
    CAEGraph& GetGraph() { return m_graph; }
    CHelpView& GetHelp() { return m_help; }
    int GetModuleAddress() const { return m_moduleAddress; }
    int IsService() const { return m_service; }
    int GetShownType() const { return m_shownType; }
    const CString& GetHelpTemplate() const { return m_topicHelp.GetTemplate(); }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTabChanged(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void PlaceLimits(const Harrier::CSignalSource& source);

    CHarrierTabCtrl m_tabs;
    PageFrame::CTopicHelp m_topicHelp;
    CHelpView m_help;
    int m_moduleAddress = -1;
    int m_service = 0;
    CAEGraph m_graph;
    int m_shownType = 0;
    int m_previousAEState = -1;
    BYTE m_shownIndex = 255;
    Harrier::CModuleStateResponse m_lastModuleState;
    Harrier::CAEConfiguration m_aeConfiguration;
};

}  // namespace HarrierPage
