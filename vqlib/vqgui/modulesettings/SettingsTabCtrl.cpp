/*
 * Lays out the tab dialogs of a settings page and gives their trees shared helpers for soft keys.
 * The derived control supplies the dialogs through TabDialog, and LayoutDialogs passes over those
 * whose window does not exist yet, so it can run before all are created.
 */
#include "vqlib/vqgui/modulesettings/SettingsTabCtrl.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"

#include <cstdio>

namespace ModuleSettings {

void CSettingsTabCtrl::LayoutDialogs()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    for (int tab = 0; tab < kTabs; ++tab) {
        CSettingsTabDlg& dialog = TabDialog(tab);
        if (dialog.GetSafeHwnd() == nullptr)
            continue;
        CRect item;
        GetItemRect(tab, &item);
        // The tab's own height is taken off the bottom: a client of 200 x 150 with tabs 20 high
        // gives a dialog of 195 x 123 at 2, 2.
        dialog.MoveWindow(client.left + 2, client.top + 2, client.Width() - 5, client.Height() - 7 - item.Height());
    }
}

void CSettingsTabCtrl::SetTabFont()
{
    LOGFONT font{};
    font.lfHeight = 14;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
    m_font.CreateFontIndirect(&font);
    SetFont(&m_font, TRUE);
}

void CSettingsTabCtrl::InsertTabs()
{
    const char* const texts[kTabs] = {"SET_PARAMETER", "PARAMETER", "IDENTIFICATION_DATA"};
    for (int tab = 0; tab < kTabs; ++tab)
        InsertItem(TCIF_TEXT | TCIF_IMAGE, tab, GetText(texts[tab]), tab, 0);
}

bool CSettingsTabCtrl::IsDeletionQueued(PropTree::CPropTree& tree)
{
    MSG queued{};
    // PM_NOREMOVE leaves the deletion in the queue, so the tree still receives it.
    return tree.GetSafeHwnd() != nullptr && ::PeekMessage(&queued, tree.GetSafeHwnd(), WM_PROPTREE_DELETEITEM,
                                                          WM_PROPTREE_DELETEITEM, PM_NOREMOVE | PM_NOYIELD);
}

void CSettingsTabCtrl::ToggleBranch(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item)
{
    if (item == nullptr || item->GetChild() == nullptr)
        return;
    item->Expand(!item->IsExpanded());
    tree.UpdateLayout();
    tree.InvalidateTree();
}

}  // namespace ModuleSettings
