// ModuleSettings::CSettingsTabDlg: the base of the tab dialogs of the module settings pages. A
// child dialog made in code from its page's template, numbered with the template, filled by one
// property tree (child 100), that tells the host view (the parent of the page window above the
// tab control) which soft keys apply to the focused item. The page family adds the template's
// items, the tree's placement and what a committed edit or a focus change means.
// Thread: the host's user-interface thread. Owner: the page's tab control.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqlib/vqgui/PropTree.h"

namespace ModuleSettings {

class CSettingsTabDlg : public CDialog {
public:
    static constexpr UINT kTreeID = 100;
    // Soft-key masks of WM_ENABLEBUTTONS: every key, every key but the fifth.
    static constexpr WPARAM kAllKeys = 127;
    static constexpr WPARAM kAllButFifth = 111;

    ~CSettingsTabDlg() override;
    CSettingsTabDlg(const CSettingsTabDlg&) = delete;
    CSettingsTabDlg& operator=(const CSettingsTabDlg&) = delete;

    virtual PropTree::CPropTree& Tree() { return m_tree; }
    UINT GetTemplateId() const { return m_templateId; }

    afx_msg int OnCreate(LPCREATESTRUCT create);

protected:
    // `treeStyle` adds to WS_CHILD | WS_VISIBLE when the tree is made (OnCreate).
    CSettingsTabDlg(UINT templateId, DWORD treeStyle);
    // A tab dialog's template without items: child, 197 x 127 dialog units, "MS Shell Dlg" 8.
    static platform::DialogTemplate FrameTemplate();
    // Creates the dialog (hidden) below the tab control `parent` from `dialogTemplate`; TRUE when
    // the tree exists as well.
    BOOL CreateFromTemplate(const platform::DialogTemplate& dialogTemplate, CWnd* parent);
    // The keys of a newly focused item: every key with the fifth toggling the branch (children)
    // or the check box, else `otherMask` with `otherMode`.
    void EnableKeysFor(const PropTree::CPropTreeItem* item, WPARAM otherMask, LPARAM otherMode);
    // A message to the host view; 0 while the dialog is not below a page in a view.
    LRESULT SendToHost(UINT message, WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    UINT m_templateId;
    DWORD m_treeStyle;
    PropTree::CPropTree m_tree;
};

}  // namespace ModuleSettings
