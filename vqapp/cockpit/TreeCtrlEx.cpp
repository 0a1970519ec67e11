/*
 * Keeps the tick boxes of a tree consistent between parents and children. Space and clicks on a
 * box both end in ActOn, which picks the change; SetCheck then writes the item and recomputes its
 * ancestors, and SetChildrenCheck pushes the same state down to the descendants. The state lives
 * in the tree items themselves as the state picture index, so nothing has to be synchronised with
 * a second copy.
 */
#include "vqapp/cockpit/TreeCtrlEx.h"

BEGIN_MESSAGE_MAP(CTreeCtrlEx, CTreeCtrl)
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

UINT CTreeCtrlEx::GetStateIndex(HTREEITEM item) const
{
    // The picture index sits in bits 12 to 15 of the item state: 0x3000 gives 3, partly ticked.
    return GetItemState(item, TVIS_STATEIMAGEMASK) >> 12;
}

void CTreeCtrlEx::SetStateIndex(HTREEITEM item, UINT index)
{
    SetItemState(item, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
}

void CTreeCtrlEx::SetCheck(HTREEITEM item, int mode)
{
    const UINT index = GetStateIndex(item);
    UINT next = index;
    switch (mode) {
    case kTick:
        if (index == kTicked || index == kLocked)
            return;
        if (index == kUnticked || index == kPartlyTicked)
            next = kTicked;
        break;
    case kUntick:
        if (index == kUnticked || index == kPartlyTicked)
            return;
        if (index == kTicked)
            next = kUnticked;
        else if (index == kLocked)
            next = kPartlyTicked;
        break;
    case kToggle:
        if (index == kUnticked)
            next = kTicked;
        else if (index == kTicked)
            next = kUnticked;
        else if (index == kPartlyTicked)
            next = kLocked;
        else if (index == kLocked)
            next = kPartlyTicked;
        break;
    default:
        break;
    }
    SetStateIndex(item, next);
    // An item without a box keeps index 0 and ends here, so its ancestors are not recomputed.
    if (next < kUnticked || next > kLocked)
        return;
    // Bottom up, because each parent is judged by its direct children, which must be final first.
    // A parent without a box or a locked one keeps its state, but the walk goes on above it.
    for (HTREEITEM parent = GetParentItem(item); parent; parent = GetParentItem(parent)) {
        const UINT own = GetStateIndex(parent);
        if (own == kNoBox || own == kLocked)
            continue;
        // Locked children count as ticked in the first test and as not ticked in the second:
        // children 2 and 4 give ticked, 1 and 4 give unticked, 1 and 2 give partly ticked.
        SetStateIndex(parent,
                      AllChildrenTicked(parent) ? kTicked : (NoChildTicked(parent) ? kUnticked : kPartlyTicked));
    }
}

void CTreeCtrlEx::SetChildrenCheck(HTREEITEM item, UINT index)
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        SetChildrenCheck(child, index);
        const UINT own = GetStateIndex(child);
        if (own >= kUnticked && own <= kPartlyTicked)
            SetStateIndex(child, index);
    }
}

BOOL CTreeCtrlEx::AllChildrenTicked(HTREEITEM item) const
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        const UINT index = GetStateIndex(child);
        if (index != kTicked && index != kLocked)
            return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrlEx::NoChildTicked(HTREEITEM item) const
{
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        const UINT index = GetStateIndex(child);
        if (index == kTicked || index == kPartlyTicked)
            return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrlEx::AllChildrenUnavailable(HTREEITEM item) const
{
    HTREEITEM child = GetChildItem(item);
    if (!child)
        return FALSE;
    for (; child; child = GetNextSiblingItem(child)) {
        if (GetStateIndex(child) != kLocked)
            return FALSE;
    }
    return TRUE;
}

void CTreeCtrlEx::ActOn(HTREEITEM item)
{
    if (!item)
        return;
    const UINT index = GetStateIndex(item);
    if (ItemHasChildren(item)) {
        if (index == kUnticked || index == kPartlyTicked) {
            // The ancestors look no deeper than their direct children, so they are already right
            // before the descendants below this item change.
            SetCheck(item, kTick);
            SetChildrenCheck(item, kTicked);
        } else if (index == kTicked) {
            SetCheck(item, kUntick);
            SetChildrenCheck(item, kUnticked);
        }
        return;
    }
    // A locked leaf is stopped here because kToggle would turn 4 into 3.
    if (index != kLocked)
        SetCheck(item, kToggle);
}

void CTreeCtrlEx::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    // The key is not passed on, so the base class cannot act on it a second time.
    if (key == VK_SPACE) {
        ActOn(GetSelectedItem());
        return;
    }
    CTreeCtrl::OnKeyDown(key, repeatCount, flags);
}

void CTreeCtrlEx::OnLButtonDown(UINT flags, CPoint point)
{
    UINT where = 0;
    const HTREEITEM item = HitTest(point, &where);
    if (item && (where & TVHT_ONITEMSTATEICON)) {
        ActOn(item);  // the box only: the item is not selected
        return;
    }
    CTreeCtrl::OnLButtonDown(flags, point);
}
