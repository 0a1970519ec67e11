// PropTree::CPropTreeItemDateTime: a property-tree item that edits a calendar date with the
// date picker. Its value is a time value (seconds since 1970), drawn in local time as
// "dd.mm.yyyy"; the picker is the item's own window, a child of the tree's list pane made at the
// first activation (calendar aligned to the right) and then shown and hidden. Losing the focus
// hides it and commits the item; committing takes the picker's time into the value.
//
// Thread: the tree's user-interface thread. Ownership: made on the heap by the tree's owner,
// owned by the tree from InsertItem on; the picker window goes with the item.
#pragma once

#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageMap.h"
#include "vqlib/vqgui/PropTreeItem.h"

#include <ctime>

namespace PropTree {

class CPropTreeItemDateTime : public CDateTimeCtrl, public CPropTreeItem {
public:
    // Posted to the picker by OnCommit; the picker answers by redrawing the tree.
    static constexpr UINT kCommitMessage = WM_USER + 2000;

    CPropTreeItemDateTime();
    ~CPropTreeItemDateTime() override;

    void DrawAttribute(CDC* pDC, const RECT& rc) override;
    // The address of the time value.
    LPARAM GetItemValue() override;
    // lParam: the address of a time value, or 0 for time value 0.
    void SetItemValue(LPARAM lParam) override;
    void OnMove() override;
    void OnCommit() override;
    void OnActivate() override;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKillFocusNotify(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnCommitMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Ends the editing: the picker hidden, the item committed once.
    void EndEditing();
    // The value rectangle one pixel wider, where the picker sits.
    CRect PickerRect() const;

    time_t m_Time = 0;
};

}  // namespace PropTree
