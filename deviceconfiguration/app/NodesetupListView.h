// CNodesetupListView: the device list (left pane): a report list with one column "Available
// devices", single selection always shown, the list images, and the entry last selected, which
// a click into the empty part of the list selects again. Every selection change refreshes the
// document's views (GetDeviceView).
// UI thread. The view deletes itself with its window; it owns its list control and images.
#pragma once

#include "platform/ui/DocView.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CNodesetupListView : public CView {
public:
    static constexpr UINT kListId = 1;

    CNodesetupListView();
    ~CNodesetupListView() override;

    CListCtrl& GetListCtrl() { return m_List; }
    int GetRememberedEntry() const { return m_LastSelected; }
    void SetRememberedEntry(int index) { m_LastSelected = index; }
    int GetSelectedEntry() const;
    void SelectEntry(int index);
    int GetEntryImage(int index) const;
    void SetEntryImage(int index, int image);

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnSetFocus(CWnd* previous);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_List;
    CImageList m_Images;
    int m_LastSelected = 0;
    bool m_bSizedColumn = false;
    bool m_bSelecting = false;  // SelectEntry is changing the selection
};
