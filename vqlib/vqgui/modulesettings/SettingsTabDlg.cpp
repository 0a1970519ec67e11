/*
 * Creates a tab dialog with its property tree and reports soft-key states up to the host view.
 * CreateFromTemplate creates the window, which runs OnCreate, and that in turn creates the tree
 * through the virtual Tree(), so a derived dialog can supply another tree.
 */
#include "vqlib/vqgui/modulesettings/SettingsTabDlg.h"

#include "vqlib/vqbas/PageMessages.h"

BEGIN_MESSAGE_MAP(ModuleSettings::CSettingsTabDlg, CDialog)
ON_WM_CREATE()
END_MESSAGE_MAP()

namespace ModuleSettings {

CSettingsTabDlg::CSettingsTabDlg(UINT templateId, DWORD treeStyle) : m_templateId(templateId), m_treeStyle(treeStyle) {}

CSettingsTabDlg::~CSettingsTabDlg()
{
    // Destroyed here because m_tree is still alive in the destructor's body, while its child
    // window goes down with the dialog.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

platform::DialogTemplate CSettingsTabDlg::FrameTemplate()
{
    platform::DialogTemplate t;
    t.cx = 197;
    t.cy = 127;
    t.style = DS_SETFONT | WS_CHILD;
    t.fontName = "MS Shell Dlg";
    t.fontPoints = 8;
    return t;
}

BOOL CSettingsTabDlg::CreateFromTemplate(const platform::DialogTemplate& dialogTemplate, CWnd* parent)
{
    // The template is handed over directly: its number is the page's own, not the process's.
    if (!CreateIndirect(dialogTemplate, parent))
        return FALSE;
    SetDlgCtrlID(static_cast<int>(m_templateId));
    return Tree().GetSafeHwnd() != nullptr;
}

int CSettingsTabDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    // Returning -1 makes the window's creation fail, so no dialog stays without its tree.
    return Tree().Create(WS_CHILD | WS_VISIBLE | m_treeStyle, client, this, kTreeID) ? 0 : -1;
}

void CSettingsTabDlg::EnableKeysFor(const PropTree::CPropTreeItem* item, WPARAM otherMask, LPARAM otherMode)
{
    // Children are tested before the check box, so a check box with children counts as a branch
    // and gets mode 1.
    if (item->GetChild() != nullptr)
        SendToHost(WM_ENABLEBUTTONS, kAllKeys, 1);
    else if (item->IsCheckBox())
        SendToHost(WM_ENABLEBUTTONS, kAllKeys, 0);
    else
        SendToHost(WM_ENABLEBUTTONS, otherMask, otherMode);
}

LRESULT CSettingsTabDlg::SendToHost(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* tabs = GetParent();
    CWnd* page = tabs != nullptr ? tabs->GetParent() : nullptr;
    CWnd* host = page != nullptr ? page->GetParent() : nullptr;
    return host != nullptr ? host->SendMessage(message, wParam, lParam) : 0;
}

}  // namespace ModuleSettings
