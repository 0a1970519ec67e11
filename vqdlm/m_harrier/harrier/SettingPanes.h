// The three setting panes of the Harrier module page's tab control: each a child window filled
// by one property tree. The set pane shows the set being edited through a set configuration in
// full mode, whose quick-menu marks are kept under the module's bus address; a committed change
// of any tree is posted to the tab control as WM_CONFIGURATIONCHANGED with the pane.
// Thread: the host's user-interface thread. Owner: the tab control (CHarrierTabCtrl).
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTree.h"

#include <memory>

class CHarrierSetConfiguration;

#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the pane whose tree changed

class CSettingPane : public CWnd {
public:
    CSettingPane() = default;
    ~CSettingPane() override;
    CSettingPane(const CSettingPane&) = delete;
    CSettingPane& operator=(const CSettingPane&) = delete;

    // Creates the pane (hidden) and its tree as a child filling it.
    BOOL CreatePane(CWnd* parent, UINT id);
    virtual PropTree::CPropTree& Tree() { return m_tree; }

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()

private:
    PropTree::CPropTree m_tree;
};

class CSetPane : public CSettingPane {
public:
    CSetPane();
    ~CSetPane() override;
    PropTree::CPropTree& Tree() override;
    CHarrierSetConfiguration& Configuration() { return *m_configuration; }

private:
    std::unique_ptr<CHarrierSetConfiguration> m_configuration;
};
