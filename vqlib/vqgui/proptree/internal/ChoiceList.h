// Pieces the two drop-down items of the property tree (CPropTreeItemCombo, CPropTreeItemComboBox)
// share: making the list window, drawing the chosen entry, placing the list window on the row,
// selecting by item data, taking the current entry, the pointer test and the cyclic step of
// auto-repeat steps, the arrow keys that leave the item for the tree list and the scroll of the
// tree list by one line.
//
// Threads: the user-interface thread of the tree. Ownership: free functions, nothing kept.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/PropTree.h"

namespace PropTree::detail {

// (Re)creates `list` as the drop-down list window of `item` on its tree's list pane, in the
// tree's normal font; FALSE while the item is not in a tree or when the window fails.
BOOL CreateChoiceList(CComboBox& list, const CPropTreeItem& item);
// The tree's PTN_ITEMCHANGED about `item` (nothing while the item is not in a tree).
void NotifyChanged(CPropTreeItem& item);
// Draws `item`'s `text` in the tree's normal font, grey for a read-only or stale item, single
// line, centred.
void DrawChoiceText(CDC* pDC, const RECT& rc, const CString& text, const CPropTreeItem& item);
// Shows the list window at the value rectangle: width right − left + 1, height `extra` + row.
void PlaceChoiceList(CComboBox& list, const CRect& rc, LONG extra, bool show);
// Selects the first entry whose item data equals `value` (compared as 32-bit unsigned).
void SelectByData(CComboBox& list, LONGLONG value);
// Whether the mouse pointer lies inside the list window's client area.
bool PointerInside(CComboBox& list);
// The entry one auto-repeat step from `current` among `count` entries, wrapping at both ends.
int CyclicStep(int current, int count, bool forward);
// Up and Down, and Left and Right on an item with children, end the edit (Commit) and go on to
// the tree list: a repeated key is posted to it, a single press scrolls it by one line. False,
// and nothing done, for any other key.
bool PassKeyToTree(CPropTreeItem& item, UINT nChar, UINT nRepCnt);
// One line of the tree list: down for VK_DOWN, up otherwise.
void ScrollTreeLine(CPropTree* pProp, UINT nChar);
// Item data of an entry (0 for -1 or an invalid entry).
LONGLONG DataOf(CComboBox& list, int index);
// Takes the list's current entry as the item's choice: its index and its item data.
void TakeCurrent(CComboBox& list, int& selection, LONGLONG& value);
// True in the tree's display-only mode.
bool DisplayOnly(CPropTree* pProp);

}  // namespace PropTree::detail
