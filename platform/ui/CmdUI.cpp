/*
 * Applies a command's state to whatever shows it, a menu item or a window, and asks a target for
 * that state. DoUpdate sends the update query with this object, on which a handler can call
 * Enable, SetCheck, SetRadio or SetText. Where both a menu and a window are set, the menu wins,
 * and an item with a submenu is left unchanged.
 */
#include "platform/ui/CmdUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

void CCmdUI::Enable(BOOL on)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu == nullptr)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther != nullptr && m_pOther->GetSafeHwnd() != nullptr) {
        if (!on && ::GetFocus() == m_pOther->m_hWnd) {
            if (CWnd* parent = m_pOther->GetParent())
                ::SetFocus(parent->m_hWnd);  // a disabled window cannot keep the focus
        }
        m_pOther->EnableWindow(on);
    }
    // Set even when nothing was changed above, so DoUpdate knows a choice was made and skips its
    // default.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check)
{
    if (m_pMenu != nullptr) {
        // The menu has two states here, so a check of 2 shows as checked, while a button receives
        // the 2 itself.
        if (m_pSubMenu == nullptr)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check != 0 ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther != nullptr && m_pOther->GetSafeHwnd() != nullptr) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check), 0);
    }
}

void CCmdUI::SetRadio(BOOL on)
{
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR text)
{
    if (m_pMenu != nullptr) {
        if (m_pSubMenu != nullptr)
            return;
        // ModifyMenu is given the item's flags anew, so the greyed, disabled and checked bits are
        // read first and passed back.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        const UINT keep = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | keep, m_nID, text);
    } else if (m_pOther != nullptr && m_pOther->GetSafeHwnd() != nullptr) {
        CString current;
        m_pOther->GetWindowText(current);
        if (current != (text != nullptr ? text : ""))
            m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler)
{
    if (m_nID == 0 || target == nullptr)
        return TRUE;  // separators and the like have no state
    m_bEnableChanged = FALSE;
    m_bContinueRouting = FALSE;
    BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (m_bContinueRouting)
        handled = FALSE;
    // When no handler answered or called Enable, the result of a CN_COMMAND query decides: nonzero
    // enables, zero disables.
    if (!handled && disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
