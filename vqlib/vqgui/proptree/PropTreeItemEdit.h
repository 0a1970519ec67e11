// PropTree::CPropTreeItemEdit: a property-tree item whose value is a text typed in place (for
// example the name of a set). The text can stand for an integer or a floating-point number, and
// can be drawn masked as a password. Up / Down in the field commit it and move the tree's focus,
// Return commits it and keeps the focus, and losing the focus commits it.
//
// Threads: the user-interface thread of the tree. Ownership: the tree owns the item from
// InsertItem on; the item owns its edit window (created at the first activation).
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Edit.h"
#include "vqlib/vqgui/PropTreeItem.h"

namespace PropTree {

class CPropTreeItemEdit : public CEdit, public CPropTreeItem {
public:
    // How GetItemValue / SetItemValue read the value.
    enum EValueFormat : int {
        ValueAsText = 0,    // LPARAM: address of a NUL-terminated text
        ValueAsNumber = 1,  // LPARAM: the integer itself
        ValueAsFloat = 2,   // LPARAM: address of a float
    };

    CPropTreeItemEdit();
    ~CPropTreeItemEdit() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    // Text: the address of the text; number: the text read as a decimal integer (0 without one);
    // float: the address of m_fValue, read from the text with "%f" (unchanged without a number).
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnActivate() override;

    CString m_sEdit;              // the value as text
    float m_fValue = 0.0f;        // the value of float format
    int m_nFormat = ValueAsText;  // EValueFormat
    BOOL m_bPassword = FALSE;     // draws and edits the text masked with '*'

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocusReflect();
    DECLARE_MESSAGE_MAP()

private:
    bool EditExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void InvalidateList();
};

}  // namespace PropTree
