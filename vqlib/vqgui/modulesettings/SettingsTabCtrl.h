// ModuleSettings::CSettingsTabCtrl: the base of the tab controls of the module settings pages.
// Three tabs in Arial 14 ("SET_PARAMETER", "PARAMETER", "IDENTIFICATION_DATA", images 0 to 2),
// each with its tab dialog placed over the control above the tabs, and the soft-key steps every
// page's trees take alike. The page family adds its dialogs, its module protocol, the tab
// pictures and what each soft key means on its tabs.
// Thread: the host's user-interface thread. Owner: the settings page window.
#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/TabCtrl.h"
#include "vqlib/vqgui/PropTree.h"

namespace ModuleSettings {

class CSettingsTabDlg;

class CSettingsTabCtrl : public CTabCtrl {
public:
    static constexpr int kTabs = 3;

    // Places every tab dialog whose window exists over the client area above the tabs.
    void LayoutDialogs();

protected:
    CSettingsTabCtrl() = default;
    // The dialog of tab 0 to 2.
    virtual CSettingsTabDlg& TabDialog(int tab) const = 0;
    // The tabs' font: Arial, 14 pixels high.
    void SetTabFont();
    // The three tabs with their texts and images 0 to 2.
    void InsertTabs();
    // True while the tree has a deletion of items queued: a focus move waits for it.
    static bool IsDeletionQueued(PropTree::CPropTree& tree);
    // Opens or closes the branch of `item` (an item without children stays as it is).
    static void ToggleBranch(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item);

private:
    CFont m_font;
};

}  // namespace ModuleSettings
