// PropTree::CPropTreeItemFileDialog: a property-tree item that edits a file path: while active, an
// in-place window over the value area holds an edit field with the path and a "..." button that
// opens a file dialog (on the button's press). A chosen file replaces the path; either way the
// next drawing reopens the edit field, because the dialog took the focus and the item was
// committed meanwhile. Losing the edit field's focus commits the item. The owner reads and
// assigns the path (m_sPath) directly.
//
// Threads: the user-interface thread of the tree. Ownership: the tree owns the item from
// InsertItem on; the item owns its in-place window with the edit field and the button.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/PropTreeItem.h"
#include "vqlib/vqgui/proptree/ButtonHelper.h"
#include "vqlib/vqgui/proptree/EditHelper.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

namespace PropTree {

class CPropTreeItemFileDialog : public CWnd,
                                public CPropTreeItem,
                                public CEditHelperEvents,
                                public CButtonHelperEvents {
public:
    static constexpr UINT kWindowId = 1;

    CPropTreeItemFileDialog();
    ~CPropTreeItemFileDialog() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    void OnCommit() override;
    void OnActivate() override;

    void OnEditKillFocus() override;
    void OnEditChanged() override;
    void OnEditKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnEditKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnButtonClicked() override;

    BOOL IsEditing() const { return m_bEditing; }
    CEdit& GetEditField() { return m_EditField; }
    CButton& GetButton() { return m_Button; }

    CString m_sPath;  // the value

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    bool WindowExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    // Puts the path into the edit field, focuses it and selects all of it.
    void StartEditing();

    BOOL m_bEditing = FALSE;     // the in-place window is active
    BOOL m_bReactivate = FALSE;  // the file dialog was used: the next drawing reopens the field
    CRect m_rcValue;             // value rectangle as last drawn
    CEditHelper m_EditField;
    CButtonHelper m_Button;
};

}  // namespace PropTree
