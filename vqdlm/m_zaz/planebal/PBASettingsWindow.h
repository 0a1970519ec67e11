// CPBASettingsWindow: the settings page of one Wren pre-balancer module (page library
// "planebal", 600 x 440). Left the tab control (CPBATabCtrl), which is also the module's protocol
// object and loads and edits the module's sets and configurations; upper right the Wren view with
// the module's state, set, speed and unbalance amplitude; lower right the help pane, which shows
// the help page of the focused item once no other focus change follows within 350 ms. It passes
// the module's telegrams to the protocol, the soft-key actions to the tab control and shows the
// module offline when the bus says so. A lower access level than the attach's rebuilds the trees
// at that level.
// Thread: the host's user-interface thread. Owner: the page library's window list.
#pragma once

#include "platform/ui/HelpView.h"
#include "vqdlm/m_zaz/planebal/PBATabCtrl.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqdlm/pageframe/settingstabs/TopicHelp.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/wren/WrenView.h"

namespace Planebal {

class CPBASettingsWindow : public PageFrame::CPageWindow, public PropTree::CDynamicHelpIF, public CPBAViewLink {
public:
    static constexpr UINT kTabsID = 101;
    static constexpr UINT kViewID = 102;
    static constexpr UINT kBrowserID = 103;
    static constexpr UINT_PTR kHelpTimer = 1;
    static constexpr UINT kHelpDelayMs = 350;
    // The telegrams the page asks for: WM_USER+11 to WM_USER+16.
    static constexpr DWORD kNotifyMask = 0x3F0;

    CPBASettingsWindow();
    ~CPBASettingsWindow() override;
    CPBASettingsWindow(const CPBASettingsWindow&) = delete;
    CPBASettingsWindow& operator=(const CPBASettingsWindow&) = delete;

    // Stores the topic; its page shows when no other topic follows within 350 ms.
    void ShowHelp(const char* topic) override;

    CPBATabCtrl& GetTabs() { return m_tabs; }
    CWrenView& GetView() { return m_view; }
    CWebBrowser2& GetBrowser() { return m_browser; }
    int GetModuleAddress() const { return m_moduleAddress; }
    const CString& GetHelpFormat() const { return m_topicHelp.GetTemplate(); }

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnAccessLevelChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTabChanged(NMHDR* header, LRESULT* result);

protected:
    void ShowModuleState(const Wren::CModuleStateResponse& state) override { m_view.SetModuleState(state); }
    void ShowSet(const Wren::CSet& set) override { m_view.SetSet(set); }
    void ShowRPMData(UINT plane, WORD rpm) override { m_view.SetRPMData(plane, rpm); }
    void ShowUnbalanceAmplitude(UINT plane, WORD amplitude) override { m_view.SetUnbalanceAmplitude(plane, amplitude); }
    DECLARE_MESSAGE_MAP()

private:
    CPBATabCtrl m_tabs;
    PageFrame::CTopicHelp m_topicHelp;
    CWrenView m_view;
    CWebBrowser2 m_browser;
    int m_moduleAddress = -1;
};

}  // namespace Planebal
