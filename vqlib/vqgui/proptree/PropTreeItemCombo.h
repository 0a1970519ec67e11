// PropTree::CPropTreeItemCombo: a drop-down choice of a property tree whose entries carry their
// running index as item data, so that one list of texts can serve several items that each take
// only an index range of it (first..last; entries missing at the end are filled with "<n>"
// placeholders when the list opens). The owner creates the list window with CreateComboBox after
// inserting the item, feeds the texts with AddString and reads the chosen item data.
//
// Threads: the user-interface thread of the tree. Ownership: the tree owns the item from
// InsertItem on; the item owns its list window.
#pragma once

#include "platform/ui/ComboBox.h"
#include "vqlib/vqgui/PropTreeItem.h"

namespace PropTree {

class CPropTreeItemCombo : public CComboBox, public CPropTreeItem {
public:
    // Running indexes first..last are taken; last 0xFFFFFFFF: no upper bound, no placeholders.
    CPropTreeItemCombo(DWORD nFirstIndex, DWORD nLastIndex);
    ~CPropTreeItemCombo() override;

    // (Re)creates the list window on the tree list; non-zero on success.
    BOOL CreateComboBox();
    // Adds the text when the running index is within first..last (item data = the running
    // index); the entry's index, or -1. The running index grows in every case.
    int AddString(LPCTSTR text);
    // Selects the entry of running index `index` (placeholders first); the list's answer.
    int SetCurSel(int index);
    // Item data of the current entry (entry 0 when none is current).
    DWORD_PTR GetCurSelData();
    // Adds "<n>" entries until the list holds last − first + 1 entries.
    void AddPlaceholders();

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    LPARAM GetItemValue() override;
    void SetItemValue(LPARAM lParam) override;
    void OnMove() override;
    void OnRefresh() override;
    void OnCommit() override;
    void OnActivate() override;
    void OnIncrement() override;
    void OnDecrement() override;

    LONGLONG m_lValue = 0;    // item data of the committed choice
    int m_nDropHeight = 100;  // extra height of the opened list, pixels
    int m_nSelection = -1;    // committed entry of the list window
    DWORD m_nFirstIndex;
    DWORD m_nLastIndex;              // 0xFFFFFFFF: no upper bound
    DWORD m_nRunningIndex = 0;       // counts every AddString
    BOOL m_bOpenedByReturn = FALSE;  // the list was opened by Return or an auto-repeat step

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
    void InvalidateList();
    void Notify();
};

}  // namespace PropTree
