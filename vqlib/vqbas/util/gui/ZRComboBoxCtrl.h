// CZRComboBoxCtrl: the extended combo box of the utility classes. Reports selection changes,
// the end of an edit, the user's typing, the opening of its list and (when asked) the Return key
// to its parent with WM_USER_CTRLNOTIFY; appends the items that CB_ADDSTRING and CB_INSERTSTRING
// bring. With the free helpers for items of extended combo boxes.
//
// UI thread only. The object belongs to its dialog or window. A list lent with SetImageList
// stays the giver's; the handle the owner puts into m_hImageList is the box's and is destroyed
// with it.
#pragma once

#include "platform/ui/ComboBox.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

// Codes of the combo box's notifications.
inline constexpr int kZRComboNotifySelected = 1;   // selection or edit ended; value: index or -1
inline constexpr int kZRComboNotifyKey = 2;        // Return; key code in m_nNumber1
inline constexpr int kZRComboNotifyTyped = 21;     // the user typed into the field; value -1
inline constexpr int kZRComboNotifyDropDown = 22;  // the list opens; value: current selection

class CZRComboBoxCtrl : public CComboBoxEx {
public:
    CZRComboBoxCtrl();
    ~CZRComboBoxCtrl() override;

    void EnableNotify(int notify) { m_bNotify = notify; }
    // Selects the index brought into the items (at most the last, at least 0) and reports the
    // result (-1 for an empty box) with code 1 even when it did not change; returns it.
    int SetCurSel(int index);
    // Lends the list's pictures to the box; false without a list.
    bool SetImageList(CImageList* list);
    int GetLastSel() const { return m_nLastSel; }

    // An image list made by ImageList_Create that the box owns (null: none): the owner sets it,
    // the box's destruction destroys it.
    HIMAGELIST m_hImageList = nullptr;

    // When 1, Return in the box reports code 1 and then code 2 (key 13) before the dialog sees it.
    int m_bReturn = 0;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Sends the record to the parent when notification is on; the parent's answer, else 0.
    LRESULT NotifyParent(CZRCtrlNotify& notify);

    afx_msg void OnSelChange();
    afx_msg void OnEndEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEditChange();
    afx_msg void OnDropDown();

    DECLARE_MESSAGE_MAP()

private:
    int m_nLastSel = -1;
    int m_bNotify = 1;
};

// Appends an item: a picture index >= 0 for both the normal and the selected picture, a text
// and non-zero item data when given. The new index or -1.
int InsertComboItem(CComboBoxEx* combo, int image, LPCTSTR text, DWORD_PTR data);
// An item's data; 0 when the item cannot be read.
DWORD_PTR GetComboItemData(CComboBoxEx* combo, int index);
// A drop-down list's selected item text; otherwise (or when that is empty) the window text.
CString GetComboText(CComboBoxEx* combo);
// Deletes the items from the last to the first.
void DeleteAllComboItems(CComboBoxEx* combo);
