// Pieces the two drop-down items of the property tree (CPropTreeItemCombo, CPropTreeItemComboBox)
// share: drawing the chosen entry, placing the list window on the row, selecting by item data,
// the pointer test of auto-repeat steps and the scroll of the tree list by one line.
//
// Threads: the user-interface thread of the tree. Ownership: free functions, nothing kept.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/PropTree.h"

namespace PropTree::detail {

// Draws `text` in the tree's normal font, grey for a read-only item, single line, centred.
void DrawChoiceText(CDC* pDC, const RECT& rc, const CString& text, bool readOnly);
// Shows the list window at the value rectangle: width right − left + 1, height `extra` + row.
void PlaceChoiceList(CComboBox& list, const CRect& rc, LONG extra, bool show);
// Selects the first entry whose item data equals `value` (compared as 32-bit unsigned).
void SelectByData(CComboBox& list, LONGLONG value);
// Whether the mouse pointer lies inside the list window's client area.
bool PointerInside(CComboBox& list);
// One line of the tree list: down for VK_DOWN, up otherwise.
void ScrollTreeLine(CPropTree* pProp, UINT nChar);
// Item data of an entry (0 for -1 or an invalid entry).
LONGLONG DataOf(CComboBox& list, int index);
// True in the tree's display-only mode.
bool DisplayOnly(CPropTree* pProp);

}  // namespace PropTree::detail
