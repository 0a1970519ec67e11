// PageFrame::CSettingsDialog: a tab dialog of a module settings page (harrier, planebal) over
// ModuleSettings::CSettingsTabDlg. Once for every family: the dialog's template (the set tab's
// set line of caption, number and up-down included), the tree over the client area with its
// divider at two thirds, the end of an edit, and the tree's notices: a committed item
// (PTN_ITEMCHANGED) and a new focused item (PTN_SELCHANGE) go to the family's hooks, which by
// default post the change to the tab control and tell the host the focused item's soft keys.
// The family gives how its dialogs differ as a Look row.
// Thread: the host's user-interface thread. Owner: the family's tab control.
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"

#ifndef WM_CONFIGURATIONCHANGED
#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the tab dialog whose tree changed
#endif

namespace PageFrame {

class CSettingsDialog : public ModuleSettings::CSettingsTabDlg {
public:
    // The set tab's template and the set line's controls on it.
    static constexpr UINT kSetTemplate = 122;
    static constexpr UINT kModuleSettingsTemplate = 124;
    static constexpr UINT kNumberID = 2001;
    static constexpr UINT kSpinID = 2002;
    static constexpr UINT kSetLineID = 2004;

    // Where the dialogs of the families differ.
    struct Look {
        DWORD treeStyle;           // added to the tree's WS_CHILD | WS_VISIBLE
        DWORD spinStyle;           // added to the set number up-down's WS_CHILD | WS_VISIBLE
        bool dividerOnEveryTab;    // every tab's tree has its divider at two thirds (else the set tab's only)
        bool passesFunctionKeys;   // F1 to F8 are the host's soft keys: the dialog does not translate them
        bool endEditAlwaysClears;  // the end of an edit clears the selection also when no item is focused
    };

    CSettingsDialog(UINT templateId, const Look& look);

    // The dialog's template (child, 197 x 127 dialog units, "MS Shell Dlg" 8, the set line's
    // controls on template 122 with the up-down's `spinStyle`).
    static platform::DialogTemplate Template(UINT templateId, DWORD spinStyle);
    // Creates the dialog (hidden) and its tree below `parent`.
    BOOL CreateTab(CWnd* parent);
    // Commits the focused item, clears the focus, deselects every item and redraws.
    void EndEdit();

    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnSelectionChangedNotify(NMHDR* header, LRESULT* result);

protected:
    // A committed edit of the tree; by default posted to the tab control.
    virtual void OnItemCommitted(PropTree::CPropTreeItem* item);
    // The tree's focus moved: by default the item's soft keys (EnableKeysFor, else every key but
    // the fifth, the fifth toggling).
    virtual void OnFocusChanged(PropTree::CPropTreeItem* item);
    // WM_CONFIGURATIONCHANGED to the tab control: posted, or sent (handled before this returns).
    void PostChange();
    void SendChange();
    // The tree placed at `top` over the rest of the client area, with its divider at two thirds
    // when `divider`.
    void PlaceTree(int top, int cx, int cy, bool divider);
    DECLARE_MESSAGE_MAP()

private:
    Look m_look;
};

}  // namespace PageFrame
