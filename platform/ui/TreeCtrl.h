// The tree view (CTreeCtrl): a window of the built-in class "SysTreeView32" drawn by a Qt
// widget. It notifies its parent with WM_NOTIFY (TVN_*, NM_*); the
// class's methods work on the widget directly. Every item keeps a state picture index (state
// bits 12-15; a TVS_CHECKBOXES tree starts its items at 1). Without a state image list a check-box
// tree shows index 1 as an empty box, 2 ticked, 3 partly ticked and 4 as an empty box that the
// user cannot tick; with a state image list (TVSIL_STATE) the item shows picture `index` of the
// list instead (none for 0: the list's picture 0 is never shown) and HitTest reports TVHT_ONITEMSTATEICON over it. Mouse presses
// and double clicks on the items pass through the window as WM_*BUTTON* messages first, so a
// subclass can keep them from the control.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/Wnd.h"

#define WC_TREEVIEW "SysTreeView32"

struct KvTreeItem;
typedef KvTreeItem* HTREEITEM;

#define TVS_HASBUTTONS 0x0001u
#define TVS_HASLINES 0x0002u
#define TVS_LINESATROOT 0x0004u
#define TVS_EDITLABELS 0x0008u
#define TVS_DISABLEDRAGDROP 0x0010u
#define TVS_SHOWSELALWAYS 0x0020u
#define TVS_NOTOOLTIPS 0x0080u
#define TVS_CHECKBOXES 0x0100u
#define TVS_TRACKSELECT 0x0200u
#define TVS_SINGLEEXPAND 0x0400u
#define TVS_FULLROWSELECT 0x1000u
#define TVS_NOSCROLL 0x2000u
#define TVS_NOHSCROLL 0x8000u

#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(static_cast<ULONG_PTR>(-0x0FFFD)))

#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_HANDLE 0x0010u
#define TVIF_SELECTEDIMAGE 0x0020u
#define TVIF_CHILDREN 0x0040u

#define TVIS_SELECTED 0x0002u
#define TVIS_CUT 0x0004u
#define TVIS_DROPHILITED 0x0008u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u
#define TVIS_EXPANDEDONCE 0x0040u
#define TVIS_STATEIMAGEMASK 0xF000u

#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u

#define TVGN_ROOT 0x0000u
#define TVGN_NEXT 0x0001u
#define TVGN_PREVIOUS 0x0002u
#define TVGN_PARENT 0x0003u
#define TVGN_CHILD 0x0004u
#define TVGN_FIRSTVISIBLE 0x0005u
#define TVGN_NEXTVISIBLE 0x0006u
#define TVGN_PREVIOUSVISIBLE 0x0007u
#define TVGN_DROPHILITE 0x0008u
#define TVGN_CARET 0x0009u
#define TVGN_LASTVISIBLE 0x000Au

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEMINDENT 0x0008u
#define TVHT_ONITEMBUTTON 0x0010u
#define TVHT_ONITEMRIGHT 0x0020u
#define TVHT_ONITEMSTATEICON 0x0040u
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)

#define TVN_FIRST KV_NM(-400)
#define TVN_SELCHANGING KV_NM(-401)
#define TVN_SELCHANGED KV_NM(-402)
#define TVN_ITEMEXPANDING KV_NM(-405)
#define TVN_ITEMEXPANDED KV_NM(-406)
#define TVN_DELETEITEM KV_NM(-409)
#define TVN_KEYDOWN KV_NM(-412)
// A left press on an item followed by a move of the drag distance (not with TVS_DISABLEDRAGDROP):
// NMTREEVIEW with itemNew the item and ptDrag the press point (client coordinates). While the
// button stays down afterwards the moves reach the window as WM_MOUSEMOVE and leave the
// selection alone.
#define TVN_BEGINDRAG KV_NM(-407)
// EditLabel: TVN_BEGINLABELEDIT first (non-zero keeps the label as it is), then an edit field
// over the label; Return or a lost focus end it with the text, Escape without (pszText null):
// TVN_ENDLABELEDIT, where non-zero takes the text. NMTVDISPINFO with the item and its text.
#define TVN_BEGINLABELEDIT KV_NM(-410)
#define TVN_ENDLABELEDIT KV_NM(-411)

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};
typedef TVITEM TVITEMA;
typedef TVITEM* LPTVITEM;

struct TVINSERTSTRUCT {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEM item;
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
typedef TVHITTESTINFO* LPTVHITTESTINFO;

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;  // TVC_* for selection, TVE_* for expansion
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMTVKEYDOWN* LPNMTVKEYDOWN;

class CEdit;
class CImageList;

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

// WM_VSCROLL with SB_LINEUP or SB_LINEDOWN scrolls by one row.

// The state picture index in an item's state bits (as ListCtrl.h has it).
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

class PLATFORM_API CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM lParam, HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    BOOL Expand(HTREEITEM item, UINT code);
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Select(HTREEITEM item, UINT code);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL GetItem(TVITEM* info) const;
    BOOL SetItem(TVITEM* info);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
    UINT GetVisibleCount() const;
    BOOL EnsureVisible(HTREEITEM item);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    BOOL SortChildren(HTREEITEM item);
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);
    // The list is borrowed: the tree keeps copies of its pictures, so the list may go before the
    // tree. Returns the previous list of that kind. A TVSIL_NORMAL list shows each item's picture
    // (its image index) left of the text while no state list is set.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);

    // The item's picture (of the normal list) and text on the window colour, as a new list of one
    // picture that the caller deletes; null for a bad item.
    CImageList* CreateDragImage(HTREEITEM item);
    // Marks the item as a drop target (TVIS_DROPHILITED, drawn highlighted; the selection stays);
    // null takes the mark away.
    BOOL SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const;

    // Starts renaming the item (see TVN_BEGINLABELEDIT); the field while it is open, null when
    // the parent refused or the item is bad.
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const;
};
