/*
 * Runs a context menu in one blocking call from settings stored beforehand, so SetOwner must come
 * before Track. The hook goes onto the owner before tracking begins, because it takes over the
 * entries as the popup opens. The command table is kept as a bare pointer and must stay valid
 * until Track has read it.
 */
#include "vqlib/vqbas/util/gui/ZRPopupMenu.h"

#include "platform/ui/Menu.h"
#include "vqlib/vqbas/util/gui/ZRDialogRoutines.h"
#include "vqlib/vqbas/util/gui/ZRMenuHook.h"

#include <memory>

CZRPopupMenu::CZRPopupMenu(BOOL disableIfNoHandler, COLORREF mask) : m_bDisable(disableIfNoHandler), m_crMask(mask) {}

BOOL CZRPopupMenu::SetOwner(CWnd* owner, POINT position, UINT bitmapId, const UINT* commandIds, int count)
{
    if (owner == nullptr)
        return FALSE;
    m_pOwner = owner;
    m_ptPosition = position;
    m_nBitmapID = bitmapId;
    m_pCommandIDs = commandIds;
    m_nCount = count;
    return TRUE;
}

BOOL CZRPopupMenu::Track(UINT menuId, int index)
{
    if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr)
        return FALSE;  // nobody to draw the entries or receive the command
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return FALSE;
    CMenu* popup = menu.GetSubMenu(index);
    if (popup == nullptr)
        return FALSE;
    auto hook = std::make_unique<CZRMenuHook>();
    if (!hook->Create(m_pOwner))
        return FALSE;
    // The result is ignored on purpose of display only: when the images cannot be loaded, the menu
    // still opens without them.
    if (m_nBitmapID != 0 && m_pCommandIDs != nullptr && m_nCount > 0)
        hook->LoadImages(m_nBitmapID, m_pCommandIDs, m_nCount, m_crMask);
    UpdateMenuCommandUI(popup, m_pOwner, m_bDisable);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, m_ptPosition.x, m_ptPosition.y, m_pOwner);
    if (hook->IsActive())
        hook->Reset();
    hook.reset();
    menu.DestroyMenu();
    return TRUE;
}
