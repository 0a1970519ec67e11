// PropTree::CPropTreeItemComboBox: a drop-down choice of a property tree whose owner fills the
// list itself (on every activation, through CIFPropTreeItemComboBoxEvents::OnAddStringsComboBox)
// and is told about each choice (OnCommitted). Used by nodes of the set configuration; an item
// with children always shows its first entry (for example an action such as "CHANGE").
//
// Threads: the user-interface thread of the tree. Ownership: the tree owns the item from
// InsertItem on; the item owns its list window (made with CreateComboBox); the events receiver
// is the owner's and outlives the item.
#pragma once

#include "platform/ui/ComboBox.h"
#include "vqlib/vqgui/PropTreeItem.h"

namespace PropTree {

// Receiver of a combo-box item's events (the owning tree).
class CIFPropTreeItemComboBoxEvents {
public:
    // On every activation, before the field takes the focus: (re)fill or adjust the entries.
    virtual void OnAddStringsComboBox(int nIdentifier, CComboBox* pList) = 0;
    // On every commit, and when Return closes the opened list.
    virtual void OnCommitted(int nIdentifier, LONGLONG lData) = 0;

protected:
    ~CIFPropTreeItemComboBoxEvents() = default;
};

class CPropTreeItemComboBox : public CComboBox, public CPropTreeItem {
public:
    // nIdentifier: passed to the events; bShow 0: nothing is drawn in the value column.
    CPropTreeItemComboBox(int nIdentifier, BOOL bShow);
    ~CPropTreeItemComboBox() override;

    // (Re)creates the list window on the tree list; non-zero on success.
    BOOL CreateComboBox();

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnActivate() override;
    void OnIncrement() override;
    void OnDecrement() override;

    int m_nIdentifier;
    BOOL m_bShow;
    LONGLONG m_lValue = 0;                               // item data of the committed choice
    int m_nDropHeight = 100;                             // extra height of the opened list, pixels
    int m_nSelection = -1;                               // committed entry
    int m_nLastStepIndex = -1;                           // entry of the last auto-repeat step
    CIFPropTreeItemComboBoxEvents* m_pEvents = nullptr;  // not owned
    BOOL m_bOpenedByReturn = FALSE;

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSelChange();
    afx_msg void OnKillFocusReflect();
    afx_msg void OnDropDown();
    afx_msg void OnCloseUp();
    afx_msg void OnSelEndOk();
    DECLARE_MESSAGE_MAP()

private:
    bool ListExists() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void Step(bool forward);
    void Notify();
};

}  // namespace PropTree
