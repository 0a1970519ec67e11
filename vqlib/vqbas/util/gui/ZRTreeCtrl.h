// CZRTreeCtrl: the tree of the utility classes. Turns selection, key, double-click, right-click,
// click and expansion events into WM_USER_CTRLNOTIFY notifications for its parent, some of which
// ask the parent first (ask-before-select, a second click on the selected item, expansion), and
// finds, inserts and copies items by a path of item texts joined with a separator. An item
// dragged with the parent's consent (codes 15 to 17) is moved with its subtree below the item it
// is dropped on.
//
// UI thread only. The object belongs to its dialog or window; image lists given to it stay the
// giver's.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeCtrl.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <memory>

// Codes of the tree's notifications.
inline constexpr int kZRTreeNotifySelected = 1;        // value: new item; second value: old item
inline constexpr int kZRTreeNotifyKey = 2;             // value: selected item; key in m_nNumber1/2
inline constexpr int kZRTreeNotifyDoubleClick = 4;     // value: selected item; answer 1 keeps it as it is
inline constexpr int kZRTreeNotifyRightClick = 5;      // value: selected item or none
inline constexpr int kZRTreeNotifyBeginLabelEdit = 7;  // value: item; answer 1 allows the edit
inline constexpr int kZRTreeNotifyEndLabelEdit = 8;    // value: item; text: the new text; answer 1 takes it
inline constexpr int kZRTreeNotifyClicked = 10;        // value: selected item; answer 1 sends 11
inline constexpr int kZRTreeNotifyClickedAgain = 11;
inline constexpr int kZRTreeNotifyExpanding = 14;   // value: item; second value: the action; non-zero refuses
inline constexpr int kZRTreeNotifyBeginDrag = 15;   // value: item; non-zero starts the drag
inline constexpr int kZRTreeNotifyDropTarget = 16;  // value: target; second value: dragged item; non-zero accepts
inline constexpr int kZRTreeNotifyDrop = 17;        // value: target; second value: dragged item; non-zero moves

inline constexpr UINT_PTR kZRTreeRightClickTimer = 1234;

class CZRTreeCtrl : public CTreeCtrl {
public:
    CZRTreeCtrl();
    ~CZRTreeCtrl() override;

    // Sends the record to the parent while notification is on; the parent's answer, else 0.
    virtual LRESULT NotifyParent(CZRCtrlNotify& notify);

    // Expands the item, or else the first ancestor that can be expanded.
    void ExpandItemUp(HTREEITEM item);
    void ExpandRoot();
    // Opens the way to the item and selects it.
    BOOL ShowAndSelectItem(HTREEITEM item);
    DWORD_PTR GetSelectedTreeItemData() const;
    bool SetImageList(CImageList* list);
    // The item at `path` (texts joined with the separator, any case) among `start` and its
    // following siblings and below them; null when there is none.
    HTREEITEM FindItemByPath(HTREEITEM start, LPCTSTR path);
    // Inserts the missing items of the path and always the last one; the last inserted item.
    HTREEITEM InsertItemByPath(int image, int selectedImage, LPCTSTR path, DWORD_PTR data);
    // Copies the item with its subtree below `target` (first child when `target` is its parent).
    HTREEITEM CopyItemTo(HTREEITEM target, HTREEITEM item);
    void CopyChildren(HTREEITEM newParent, HTREEITEM source);

    int m_bNotify = 1;
    CString m_strSeparator = "\\";
    int m_bWantReturn = 0;
    int m_bWantEscape = 0;
    int m_bWantTab = 0;
    int m_bRightClickAnywhere = 0;
    int m_bAskBeforeSelect = 0;

    // While a label edit the parent allowed runs, the edit field's keys are dispatched at once
    // (Return and Escape reach the field, not the dialog).
    BOOL PreTranslateMessage(MSG* msg) override;
    bool IsEditingLabel() const { return m_bLabelEdit != 0; }

protected:
    afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnSelChanging(NMHDR* header, LRESULT* result);
    afx_msg void OnReturn(NMHDR* header, LRESULT* result);
    afx_msg void OnKeyDown(NMHDR* header, LRESULT* result);
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnClick(NMHDR* header, LRESULT* result);
    afx_msg void OnItemExpanding(NMHDR* header, LRESULT* result);
    afx_msg void OnSetFocusNotify(NMHDR* header, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
    // Dragging (ZRTreeCtrlDrag.cpp).
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT* result);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // The item under the cursor when the cursor lies inside its row; null otherwise.
    HTREEITEM ItemUnderCursor(CPoint& client) const;
    HTREEITEM InsertCopy(HTREEITEM parent, HTREEITEM after, HTREEITEM source);

    // The item under the point when the point lies inside its row; null otherwise.
    HTREEITEM ItemInRow(CPoint client) const;
    // The parent's answer to a drop-target question (code 16).
    bool AcceptsTarget(HTREEITEM target);
    void EndDragging();

    DWORD m_dwLastSelTime = 0;
    int m_bLabelEdit = 0;                       // a label edit the parent allowed is running
    HTREEITEM m_hDragItem = nullptr;            // the item being dragged, none when idle
    std::unique_ptr<CImageList> m_pDragImages;  // the drag picture, until the drop

public:
    HTREEITEM GetDraggedItem() const { return m_hDragItem; }
};
