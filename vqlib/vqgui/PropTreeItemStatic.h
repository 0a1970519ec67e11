// PropTree::CPropTreeItemStatic: the read-only text property of a property tree. It shows a
// value text in grey in the value area (one centred line at the normal row height, or the text's
// own lines from the top-left corner in a taller row) and takes a new text through SetItemValue.
//
// Threads: the user-interface thread of the tree. Ownership: as every item, owned by the tree
// from InsertItem on.
#pragma once

#include "vqlib/vqgui/PropTreeItem.h"

namespace PropTree {

class CPropTreeItemStatic : public CPropTreeItem {
public:
    CPropTreeItemStatic();
    // An item with its row height, pixels (21 an ordinary row; 28 a two-line row).
    explicit CPropTreeItemStatic(LONG nHeight) : m_nHeight(nHeight) {}
    ~CPropTreeItemStatic() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    // The stored row height (display-only mode does not change it).
    LONG GetHeight() override;
    // The value text, as a pointer to its characters (valid until the text changes).
    LPARAM GetItemValue() override;
    // A non-null value is taken as a text (const char*) and shown; null is ignored.
    void SetItemValue(LPARAM lParam) override;
    void OnActivate() override;

    // Row height in pixels (21 after construction); a taller row shows several lines.
    void SetHeight(LONG nHeight) { m_nHeight = nHeight; }

protected:
    CString m_sAttribute;         // value text
    LONG m_nHeight = kRowHeight;  // row height, pixels
};

}  // namespace PropTree
