// CTreeCtrlEx: a tree of check boxes with four states (the item's state picture index: 1 not
// ticked, 2 ticked, 3 partly ticked, 4 locked: a part the operator cannot choose; 0 no box) that keeps parents and children
// consistent. The space key acts on the selected item, a click on a box on that item (without
// selecting it); ticking a parent ticks its descendants that are not locked, and each change recomputes
// the ancestors from their direct children.
// UI thread; owned by the dialog that subclasses its tree control.
#pragma once

#include "platform/ui/TreeCtrl.h"

class CTreeCtrlEx : public CTreeCtrl {
public:
    static constexpr UINT kNoBox = 0;
    static constexpr UINT kUnticked = 1;
    static constexpr UINT kTicked = 2;
    static constexpr UINT kPartlyTicked = 3;
    static constexpr UINT kLocked = 4;  // a part the operator cannot choose
    // Modes of SetCheck.
    static constexpr int kTick = 0;
    static constexpr int kUntick = 1;
    static constexpr int kToggle = 2;

    UINT GetStateIndex(HTREEITEM item) const;
    void SetStateIndex(HTREEITEM item, UINT index);

    // Tick (an unavailable item stays), untick (an unavailable one becomes partly ticked) or
    // toggle (1 and 2, 3 and 4 swap) the item, then recompute its ancestors.
    void SetCheck(HTREEITEM item, int mode);
    // Every descendant with index 1 to 3 gets `index`; children before their parents.
    void SetChildrenCheck(HTREEITEM item, UINT index);
    // Each direct child is ticked or locked.
    BOOL AllChildrenTicked(HTREEITEM item) const;
    // No direct child is ticked or partly ticked.
    BOOL NoChildTicked(HTREEITEM item) const;
    // Each direct child is locked (false for an item without children).
    BOOL AllChildrenUnavailable(HTREEITEM item) const;
    // What the space key and a click on the box do to the item.
    void ActOn(HTREEITEM item);

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
};
