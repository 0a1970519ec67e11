// Ending edits and locking a property tree: CPropTreeItem::Commit, CPropTree::RefreshItems,
// CPropTree::SetDisabled and CPropTree::ClickTopItem (see PropTree.h and PropTreeItem.h).
#include "vqlib/vqgui/PropTree.h"

namespace PropTree {

void CPropTreeItem::Commit()
{
    m_bActivated = FALSE;
    OnCommit();
    if (!m_pProp)
        return;
    // The parent handles this notification before the refresh below uses the item again, so a
    // handler must not delete the item directly; posting WM_PROPTREE_DELETEITEM defers the
    // deletion.
    m_pProp->SendNotify(PTN_ITEMCHANGED, this);
    m_pProp->RefreshItems(this);
}

void CPropTree::RefreshItems(CPropTreeItem* pItem)
{
    if (!pItem)
        pItem = &m_Root;
    if (pItem != &m_Root)
        pItem->OnRefresh();
    for (CPropTreeItem* child = pItem->GetChild(); child; child = child->GetSibling())
        EnumItems(child, RefreshItemProc);
    if (!WindowExists())
        return;
    InvalidateTree();
    m_List.UpdateScrollbar();
    m_List.Invalidate();
}

void CPropTree::SetDisabled(BOOL bDisable)
{
    if (bDisable)
        FocusFirst();
    if (m_pFocus)
        m_pFocus->Commit();
    const bool disable = bDisable != FALSE;
    // Compared before DisableInput overwrites both flags. A repeated call with the same state
    // still commits the focused item but skips the repaint below.
    const bool changed = (m_bDisableInput != FALSE) != disable || (m_bGreyed != FALSE) != disable;
    DisableInput(bDisable);
    if (!WindowExists())
        return;
    if (const HWND parent = ::GetParent(m_hWnd))
        ::EnableWindow(parent, bDisable ? FALSE : TRUE);
    if (changed)
        Invalidate();
}

void CPropTree::ClickTopItem()
{
    if (!::IsWindow(m_List.GetSafeHwnd()))
        return;
    // Painting first rebuilds the chain of visible items, so the click meets the current rows; the
    // posted messages are handled only after this method has returned.
    m_List.PaintNow();
    const LPARAM topLeft = MAKELPARAM(1, 1);
    m_List.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, topLeft);
    m_List.PostMessage(WM_LBUTTONUP, MK_LBUTTON, topLeft);
}

}  // namespace PropTree
