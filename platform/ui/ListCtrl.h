// The list view in report mode (CListCtrl): a window of the built-in class "SysListView32"
// drawn by a Qt widget. It notifies its parent with WM_NOTIFY (LVN_*, NM_*);
// the class's methods work on the widget directly. Items show pictures of the image lists it is
// given (LVSIL_STATE: the state picture its state bits 12-15 name, LVSIL_SMALL: its iImage, in
// column 0). With LVS_OWNERDRAWFIXED (also when set after creation) the control draws no row
// itself: it asks its parent for each visible row with WM_DRAWITEM (OwnerDraw.h, ODT_LISTVIEW,
// rcItem the row's LVIR_BOUNDS in client coordinates, a context whose coordinates are the
// control's client coordinates, prepared with the list's text and text background colours); a
// parent that leaves the message to the default handling has it drawn by the control's DrawItem.
// Groups (EnableGroupView, InsertGroup): an item names its group by iGroupId (LVIF_GROUPID);
// with the group view on, a header band (the group's header text, a rule and its task link)
// stands above the first item of each run of items of one group, and a collapsed group shows its
// band only. The bands are no items: item indices, GetItemCount, the selection and hit tests on
// items stay as they are; a hit test on a band answers -1 with LVHT_EX_GROUP_HEADER, and a click
// on a task link sends LVN_LINKCLICK (NMLVLINK, iSubItem the group id) to the parent.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

class CEdit;
class CImageList;

#define WC_LISTVIEW "SysListView32"

#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
#define LVS_LIST 0x0003u
#define LVS_TYPEMASK 0x0003u
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_SORTASCENDING 0x0010u
#define LVS_SORTDESCENDING 0x0020u
#define LVS_SHAREIMAGELISTS 0x0040u
#define LVS_NOLABELWRAP 0x0080u
#define LVS_AUTOARRANGE 0x0100u
#define LVS_EDITLABELS 0x0200u
#define LVS_OWNERDRAWFIXED 0x0400u
#define LVS_ALIGNLEFT 0x0800u
#define LVS_OWNERDATA 0x1000u
#define LVS_NOSCROLL 0x2000u
#define LVS_NOCOLUMNHEADER 0x4000u
#define LVS_NOSORTHEADER 0x8000u

#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_TRACKSELECT 0x00000008u
#define LVS_EX_HEADERDRAGDROP 0x00000010u
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_ONECLICKACTIVATE 0x00000040u
#define LVS_EX_TWOCLICKACTIVATE 0x00000080u
#define LVS_EX_FLATSB 0x00000100u
#define LVS_EX_INFOTIP 0x00000400u
#define LVS_EX_LABELTIP 0x00004000u
#define LVS_EX_DOUBLEBUFFER 0x00010000u

#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u
#define LVIF_INDENT 0x0010u
#define LVIF_GROUPID 0x0100u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
#define LVIS_OVERLAYMASK 0x0F00u
#define LVIS_STATEIMAGEMASK 0xF000u
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// iImage of an item without picture.
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)

// The image lists of a list view.
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2

#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVCF_FMT 0x0001u
#define LVCF_WIDTH 0x0002u
#define LVCF_TEXT 0x0004u
#define LVCF_SUBITEM 0x0008u
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVHT_ABOVE 0x0008u
#define LVHT_BELOW 0x0010u
#define LVHT_EX_GROUP_HEADER 0x10000000u

// Groups of items.
#define I_GROUPIDNONE (-2)  // iGroupId of an item in no group
#define LVGF_NONE 0x0000u
#define LVGF_HEADER 0x0001u
#define LVGF_FOOTER 0x0002u
#define LVGF_STATE 0x0004u
#define LVGF_ALIGN 0x0008u
#define LVGF_GROUPID 0x0010u
#define LVGF_TASK 0x0200u
#define LVGS_NORMAL 0x0000u
#define LVGS_COLLAPSED 0x0001u
#define LVGS_HIDDEN 0x0002u
#define LVGS_COLLAPSIBLE 0x0008u
#define LVGA_HEADER_LEFT 0x0001u
#define LVGA_HEADER_CENTER 0x0002u
#define LVGA_HEADER_RIGHT 0x0004u

#define LVN_FIRST KV_NM(-100)
#define LVN_ITEMCHANGING KV_NM(-100)
#define LVN_ITEMCHANGED KV_NM(-101)
#define LVN_INSERTITEM KV_NM(-102)
#define LVN_DELETEITEM KV_NM(-103)
#define LVN_DELETEALLITEMS KV_NM(-104)
#define LVN_COLUMNCLICK KV_NM(-108)
#define LVN_ITEMACTIVATE KV_NM(-114)
#define LVN_KEYDOWN KV_NM(-155)
#define LVN_LINKCLICK KV_NM(-184)
// EditLabel: LVN_BEGINLABELEDIT first (non-zero keeps the label as it is), then an edit field
// over the item's label; Return or a lost focus end it with the text, Escape without (pszText
// null): LVN_ENDLABELEDIT, where non-zero takes the text. NMLVDISPINFO with the item and its text.
#define LVN_BEGINLABELEDIT KV_NM(-105)
#define LVN_ENDLABELEDIT KV_NM(-106)

struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
    int iGroupId;  // LVIF_GROUPID: the item's group, I_GROUPIDNONE for none
};
typedef LVITEM LVITEMA;
typedef LVITEM* LPLVITEM;

struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;  // pixels
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};
typedef LVCOLUMN LVCOLUMNA;
typedef LVCOLUMN* LPLVCOLUMN;

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;  // LVIF_* of what changed
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;

// NM_CLICK, NM_DBLCLK and LVN_ITEMACTIVATE of a list view.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct NMLVDISPINFO {
    NMHDR hdr;
    LVITEM item;
};
typedef NMLVDISPINFO* LPNMLVDISPINFO;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMLVKEYDOWN* LPNMLVKEYDOWN;

// A group of items. Texts are read from the pointers on set; on get, copied into the buffers
// (cch*: their capacities, terminator included).
struct LVGROUP {
    UINT cbSize;
    UINT mask;  // LVGF_*
    LPSTR pszHeader;
    int cchHeader;
    LPSTR pszFooter;
    int cchFooter;
    int iGroupId;
    UINT stateMask;  // LVGS_* that `state` sets or reads
    UINT state;
    UINT uAlign;    // LVGA_HEADER_*
    LPSTR pszTask;  // the task link's text; empty: no link
    UINT cchTask;
};
typedef LVGROUP* PLVGROUP;

// The link of an LVN_LINKCLICK.
struct LITEM {
    UINT mask;
    int iLink;
    UINT state;
    UINT stateMask;
};

struct NMLVLINK {
    NMHDR hdr;
    LITEM link;
    int iItem;     // -1 for a group's task link
    int iSubItem;  // the group id for a group's task link
};
typedef NMLVLINK* PNMLVLINK;

class PLATFORM_API CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    DWORD SetExtendedStyle(DWORD exStyle);  // LVS_EX_*; returns the previous ones
    DWORD GetExtendedStyle() const;

    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* info);
    BOOL DeleteColumn(int column);
    BOOL SetColumnWidth(int column, int width);  // pixels, or LVSCW_AUTOSIZE(_USEHEADER)
    int GetColumnWidth(int column) const;
    BOOL GetColumn(int column, LVCOLUMN* info) const;
    BOOL SetColumn(int column, const LVCOLUMN* info);

    // Returns the index of the new item, or -1.
    // The pictures of the items (LVSIL_SMALL, LVSIL_STATE; LVSIL_NORMAL is kept for the icon
    // view, which this report view does not show). Borrowed: the list must outlive its use here.
    // Returns the previous list of that kind.
    CImageList* SetImageList(CImageList* list, int kind);
    CImageList* GetImageList(int kind) const;

    // An item inserted without LVIF_IMAGE has picture 0, as on Windows; I_IMAGENONE shows none.
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(const LVITEM* info);
    int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemText(int item, int subItem, LPTSTR text, int maxCount) const;
    BOOL SetItem(const LVITEM* info);
    BOOL GetItem(LVITEM* info) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemCount(int count) { return count >= 0; }
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    BOOL SetItemState(int item, LVITEM* info) { return SetItemState(item, info->state, info->stateMask); }
    UINT GetItemState(int item, UINT mask) const;
    // The next item after `start` (-1: from the top) with all LVNI_* state flags.
    int GetNextItem(int start, int flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int item);
    BOOL EnsureVisible(int item, BOOL partialOk);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // In client coordinates. LVIR_BOUNDS: the row over all columns; LVIR_ICON: the small picture
    // in column 0, behind the state picture (0 wide without a small image list); LVIR_LABEL: the
    // rest of column 0.
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    BOOL SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    BOOL SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    BOOL SetTextBkColor(COLORREF color);
    COLORREF GetTextBkColor() const;
    BOOL GetCheck(int item) const;
    BOOL SetCheck(int item, BOOL check = TRUE);
    BOOL RedrawItems(int first, int last);
    BOOL Update(int item);
    int GetColumnCount() const;
    // Starts renaming the item's label (see LVN_BEGINLABELEDIT); the field while it is open,
    // null when the parent refused or the item is bad.
    CEdit* EditLabel(int item);
    CEdit* GetEditControl() const;

    // Groups. EnableGroupView answers 1 when the view changed, 0 when it already was so, -1 for
    // no list. InsertGroup (index -1: the end) answers the group's index or -1 (no id, an id in
    // use); SetGroupInfo and GetGroupInfo the group id or -1; RemoveGroup the group's index or -1
    // (its items keep their group id and show in no group).
    LRESULT EnableGroupView(BOOL enable);
    BOOL IsGroupViewEnabled() const;
    LRESULT InsertGroup(int index, PLVGROUP group);
    int SetGroupInfo(int groupId, PLVGROUP group);
    int GetGroupInfo(int groupId, PLVGROUP group) const;
    LRESULT RemoveGroup(int groupId);
    void RemoveAllGroups();
    BOOL HasGroup(int groupId) const;
    int GetGroupCount() const;

    // Draws one row of an LVS_OWNERDRAWFIXED list (a parent's WM_DRAWITEM passed back); nothing
    // by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
