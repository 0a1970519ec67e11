// CZRListCtrl: the report-view list of the utility classes. Makes its columns from one
// layout text (titles, alignment, widths in percent of the control's width), inserts rows
// from tab-separated texts, keeps a row selected (unless empty selections are allowed), records
// the sort column on header clicks, and reports selection, keys, activation, clicks, right
// clicks, dropped files and header clicks to its parent with WM_USER_CTRLNOTIFY. A group's task
// link collapses or expands the group by itself (link text "Show" or "Hide"), telling nobody.
//
// UI thread only. The object belongs to its dialog or window; it owns its arrow image list.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

// Codes of the list's notifications.
inline constexpr int kZRListNotifySelected = 1;        // value: new row or -1; second value: previous
inline constexpr int kZRListNotifyKey = 2;             // value: first selected row; key in m_nNumber1/2
inline constexpr int kZRListNotifyActivated = 4;       // value: first selected row; third value: sub-item
inline constexpr int kZRListNotifyRightClick = 5;      // value: first selected row or -1
inline constexpr int kZRListNotifyBeginLabelEdit = 7;  // value: first selected row; answer 1 allows the edit
inline constexpr int kZRListNotifyEndLabelEdit = 8;  // value: first selected row; text: the new text; answer 1 takes it
inline constexpr int kZRListNotifyClicked = 10;      // value: first selected row; answer 1 sends 11
inline constexpr int kZRListNotifyClickedAgain = 11;
inline constexpr int kZRListNotifyFilesDropped = 18;  // value: the drop handle
inline constexpr int kZRListNotifyColumnClick = 20;   // value and third value: the sort column

inline constexpr UINT kZRListArrowBitmap = 502;  // six 16-pixel arrows on magenta, for the owner's use
inline constexpr UINT_PTR kZRListReselectTimer = 300;

class CZRListCtrl : public CListCtrl {
public:
    CZRListCtrl();
    ~CZRListCtrl() override;

    // Sends the record to the parent while notification is on; the parent's answer, else 0.
    virtual LRESULT NotifyParent(CZRCtrlNotify& notify);

    // Columns from "[prefix#]title[@percent]" fields separated by tabs; null removes rows and
    // columns. False when the same layout is applied again (nothing changes).
    bool CreateColumns(LPCTSTR layout, int fullRow, int emptySelection);
    // The row from a tab-separated text (label, then sub-items); -1 when it was not inserted.
    int InsertRow(int index, int image, LPCTSTR text, DWORD_PTR data);
    int AppendItem(int image, LPCTSTR text, DWORD_PTR data) { return InsertRow(-1, image, text, data); }
    int GetFirstSelected() const;
    // The item data of the first selected row; 0 when no row is selected.
    DWORD_PTR GetSelectedItemData() const;
    // Selects and shows the row (kept inside the rows unless empty selections are allowed);
    // the selected index or -1.
    int SelectItem(int index);
    // Deletes the row and selects the one now at its place, or the last row.
    void DeleteItemAndSelect(int index);
    bool SetImageList(CImageList* list, int kind);

    int GetCurrentSelection() const { return m_nCurSel; }
    int GetSortColumn() const { return m_nSortColumn; }
    bool IsSortDescending() const { return m_bSortDescending != 0; }
    CImageList& GetArrowImages() { return m_arrows; }

    int m_bNotify = 1;
    bool IsEditingLabel() const { return m_bLabelEdit != 0; }

protected:
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnItemActivate(NMHDR* header, LRESULT* result);
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnSetFocusNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnAnswerZero(NMHDR* header, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLinkClick(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void DeleteRowsAndColumns();

    int m_nColumns = 0;
    CString m_strLayout;
    DWORD m_dwLastSelTime = 0;
    int m_bLabelEdit = 0;  // a label edit the parent allowed is running
    int m_bEmptySelection = 0;
    int m_nPendingDeselect = -1;
    int m_nCurSel = -1;
    int m_bSortDescending = 0;
    int m_nSortColumn = -1;
    CImageList m_arrows;
};
