// CPBADialog: the base of the three tab dialogs of the pre-balancer settings page (templates 122
// set, 123 balancer configuration, 124 module settings), child dialogs made from their templates
// in code, each with one property tree (child 100) that tells the page window which help topic
// belongs to the focused item. A committed item (-1105) and a focus change (-1107) of the tree go
// to the derived dialog; the function keys F1 to F8 go on to normal dispatch.
// Thread: the host's user-interface thread. Owner: the tab control (CPBATabCtrl).
#pragma once

#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"

namespace Planebal {

#define WM_CONFIGURATIONCHANGED (WM_USER + 30)  // wParam the dialog whose tree changed
#ifndef WM_ENABLEBUTTONSEX
#define WM_ENABLEBUTTONSEX (WM_USER + 98)  // wParam key mask, lParam key states
#endif

class CPBADialog : public ModuleSettings::CSettingsTabDlg {
public:
    static constexpr UINT kSetTemplate = 122;
    static constexpr UINT kBalConfigurationTemplate = 123;
    static constexpr UINT kModuleSettingsTemplate = 124;

    explicit CPBADialog(UINT templateId);

    // The dialog's template (child, 197 x 127 dialog units, "MS Shell Dlg" 8, the set line's
    // controls on template 122).
    static platform::DialogTemplate Template(UINT templateId);
    // Creates the dialog (hidden) and its tree below `parent`.
    BOOL CreateTab(CWnd* parent);
    // Commits the focused item, clears the focus, deselects every item and redraws.
    void EndEdit();

    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChangedNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnSelectionChangedNotify(NMHDR* header, LRESULT* result);

protected:
    virtual void OnItemCommitted(PropTree::CPropTreeItem* item) = 0;
    virtual void OnFocusChanged(PropTree::CPropTreeItem* item) = 0;
    // The keys of a newly focused item: (127, 1) with children, (127, 0) with flag 4, else (111, 1).
    void EnableKeysFor(const PropTree::CPropTreeItem* item) { CSettingsTabDlg::EnableKeysFor(item, kAllButFifth, 1); }
    // The tree placed at `top` over the rest of the client area, its divider at two thirds.
    void PlaceTree(int top, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

}  // namespace Planebal
