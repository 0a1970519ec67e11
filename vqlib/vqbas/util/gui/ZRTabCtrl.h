// CZRTabCtrl: the tab control of the manager's view, which tells its parent what happens
// (WM_USER_CTRLNOTIFY with a CZRCtrlNotify): a selection change by the user or by SelectTab is
// code 1 with the new index and the tab's text, a key code 2 with the current index, the key
// code and the key flags, a right click code 5 with the current index (only while a tab is
// selected). WM_USER_CTRLNOTIFY that reaches the tab control from its children goes on to its
// parent unchanged. Tabs are appended with a text, a picture and item data.
//
// UI thread. Owned by its view.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/TabCtrl.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

inline constexpr int kZRTabNotifySelected = 1;
inline constexpr int kZRTabNotifyKey = 2;
inline constexpr int kZRTabNotifyRightClick = 5;
// The longest tab text GetTabText reads, in characters.
inline constexpr int kZRTabTextChars = 259;

class CZRTabCtrl : public CTabCtrl {
public:
    CZRTabCtrl();
    ~CZRTabCtrl() override;

    // Appends a tab; the picture only when the control has an image list (-1: none). The new
    // tab's index, -1 on failure.
    int AppendTab(LPCTSTR text, int image = -1, LPARAM data = 0);
    // The tab's text (at most 259 characters); empty for no such tab.
    CString GetTabText(int index) const;
    // Selects the tab and notifies the parent as a user's change does; the previous index.
    int SelectTab(int index);
    void SetTabImageList(CImageList* list) { SetImageList(list); }

    COLORREF GetBackgroundColor() const { return m_crBackground; }

    // Sends the record to the parent; its answer (0 without a parent).
    virtual LRESULT NotifyParent(CZRCtrlNotify& notify);

protected:
    afx_msg void OnSelChange(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crBackground;  // the system's window colour (no visual styles give another here)
};
