// The common controls: list view in report mode (CListCtrl), tree view (CTreeCtrl), tab
// (CTabCtrl), up-down (CSpinButtonCtrl), trackbar (CSliderCtrl), progress bar
// (CProgressCtrl) and tool tips (CToolTipCtrl), with their notification records. Each is a
// window of a built-in class ("SysListView32", "SysTreeView32", "SysTabControl32",
// "msctls_updown32", "msctls_trackbar32", "msctls_progress32", "tooltips_class32") drawn
// by a Qt widget; it notifies its parent with WM_NOTIFY (an NMHDR-headed record, valid for
// the length of the call) or WM_HSCROLL/WM_VSCROLL, and the classes' methods work on the
// widget directly. Tool tips are shown by Qt when the mouse rests over a tool.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

// Gives programs the vocabulary for building and driving the common controls: style bits, item
// records, notification records and the window classes. A caller fills a record, names its valid
// fields in mask and passes it to a method; reading works the same way, with the control filling
// the fields asked for. Events travel the other way, as records that begin with an NMHDR whose
// code tells the parent which larger record it has received. A control object is constructed first
// and gets its window from Create, which comes before calls that work on items.
#define WC_LISTVIEW "SysListView32"
#define WC_TREEVIEW "SysTreeView32"
#define WC_TABCONTROL "SysTabControl32"
#define UPDOWN_CLASS "msctls_updown32"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define PROGRESS_CLASS "msctls_progress32"
#define TOOLTIPS_CLASS "tooltips_class32"

// Notification codes are negative numbers carried as UINT.
#define KV_NM(code) (static_cast<UINT>(code))

// --- Generic notifications --------------------------------------------------------------------

#define NM_FIRST KV_NM(0)
// The cast makes these large unsigned numbers: -1 becomes 0xFFFFFFFF. Compare hdr.code with the
// macros, as a test for a code below zero can't succeed on a UINT.
#define NM_OUTOFMEMORY KV_NM(-1)
// The NM_* codes are shared by the control kinds, so a parent with several controls must also look
// at the sender in the header before it casts the record.
#define NM_CLICK KV_NM(-2)
#define NM_DBLCLK KV_NM(-3)
#define NM_RETURN KV_NM(-4)
#define NM_RCLICK KV_NM(-5)
#define NM_RDBLCLK KV_NM(-6)
#define NM_SETFOCUS KV_NM(-7)
#define NM_KILLFOCUS KV_NM(-8)
#define NM_CUSTOMDRAW KV_NM(-12)
#define NM_HOVER KV_NM(-13)

// --- List view --------------------------------------------------------------------------------

#define LVS_ICON 0x0000u
#define LVS_REPORT 0x0001u
#define LVS_SMALLICON 0x0002u
#define LVS_LIST 0x0003u
// The view mode is a number in the low two bits, not a set of flags. LVS_LIST (3) contains the bit
// of LVS_REPORT (1), so mask first and compare: (style & LVS_TYPEMASK) == LVS_REPORT.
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

// These bits go to SetExtendedStyle, not into the style given to Create. The two sets overlap:
// 0x0004 is LVS_EX_CHECKBOXES here but LVS_SINGLESEL there.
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

// Bits for LVITEM::mask, and for uChanged in the notifications.
#define LVIF_TEXT 0x0001u
#define LVIF_IMAGE 0x0002u
#define LVIF_PARAM 0x0004u
#define LVIF_STATE 0x0008u
#define LVIF_INDENT 0x0010u

#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVIS_CUT 0x0004u
#define LVIS_DROPHILITED 0x0008u
// Bits 12 to 15 of the state hold a small picture number rather than four separate flags.
#define LVIS_STATEIMAGEMASK 0xF000u
// Moves a picture number into the state bits: 2 gives 0x2000 and 15 gives 0xF000. 16 would give
// 0x10000, outside LVIS_STATEIMAGEMASK.
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// Zero adds no condition to GetNextItem, while LVNI_FOCUSED | LVNI_SELECTED (0x0003) asks for an
// item that is both.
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
// Alignments are the numbers 0 to 2; LVCFMT_LEFT is zero and cannot be found with a bit test.
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
// Negative, so that the special widths cannot be mistaken for a width in pixels.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

// Chooses the part of the row measured: the code argument of GetItemRect and the area argument of
// GetSubItemRect.
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
// Equals 0x000E, so any one of the three hits passes a test with &.
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Has the same value as LVHT_ONITEMSTATEICON and so also passes a test against LVHT_ONITEM; the
// flags alone cannot tell the two cases apart.
#define LVHT_ABOVE 0x0008u
#define LVHT_BELOW 0x0010u

// Each control's own codes lie in a separate band (list -100, tree -400, tool tip -520, tab -550,
// up-down -721), so they do not collide in a parent's handler.
#define LVN_FIRST KV_NM(-100)
#define LVN_ITEMCHANGING KV_NM(-100)
#define LVN_ITEMCHANGED KV_NM(-101)
#define LVN_INSERTITEM KV_NM(-102)
#define LVN_DELETEITEM KV_NM(-103)
#define LVN_DELETEALLITEMS KV_NM(-104)
#define LVN_COLUMNCLICK KV_NM(-108)
#define LVN_ITEMACTIVATE KV_NM(-114)
#define LVN_KEYDOWN KV_NM(-155)

// Has no default values: a local record holds garbage until it is cleared, for example with {}.
// Only the fields named in mask carry meaning, and iItem and iSubItem say which cell is meant.
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Limits which bits of state count: state 0 with stateMask LVIS_SELECTED deselects an item and
    // leaves its focus alone.
    UINT stateMask;
    // The text to set or, when reading, the caller's buffer, whose size must then be in
    // cchTextMax.
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
// The same type under its ANSI name; texts are char strings under both.
typedef LVITEM LVITEMA;
typedef LVITEM* LPLVITEM;

// Works like LVITEM, but its mask takes LVCF_* bits.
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

// The caller sets pt; the hit test fills in the rest.
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;

// hdr must stay the first member, because WM_NOTIFY hands over an NMHDR pointer that the handler
// casts to this record.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Compare with uOldState to see what happened: new 0x0003 and old 0x0001 means that a focused
    // item has just been selected.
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
    // The one field added to those of NMLISTVIEW; the fields before it match that record in type
    // and order, and must go on doing so for code that reads either.
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMLVKEYDOWN* LPNMLVKEYDOWN;

// --- Tree view --------------------------------------------------------------------------------

struct KvTreeItem;
// KvTreeItem is only declared here, so callers can store, compare and pass the handle but not look
// inside it. A handle must not be used after its item is deleted.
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

// These four are marker values in the form of handles, not items, and must never be dereferenced.
// TVI_ROOT stands for a parent; the other three stand for a place among the siblings.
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
// The same bits as in the list view, so INDEXTOSTATEIMAGEMASK serves both controls.
#define TVIS_STATEIMAGEMASK 0xF000u

#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
// Equals TVE_COLLAPSE | TVE_EXPAND, so compare codes with ==; a bit test for TVE_EXPAND would also
// accept a toggle.
#define TVE_TOGGLE 0x0003u

// Relations are consecutive numbers, not bits. They are the code argument of GetNextItem, and
// Select takes TVGN_CARET or TVGN_DROPHILITE from the same set.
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
// Equals 0x0046 and leaves out the indent, the button and the space to the right: a click on the
// expand button (0x0010) does not count as a hit on the item.
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)

#define TVN_FIRST KV_NM(-400)
#define TVN_SELCHANGING KV_NM(-401)
#define TVN_SELCHANGED KV_NM(-402)
#define TVN_ITEMEXPANDING KV_NM(-405)
#define TVN_ITEMEXPANDED KV_NM(-406)
#define TVN_DELETEITEM KV_NM(-409)
#define TVN_KEYDOWN KV_NM(-412)

// hItem names the item to read or change, so it must be set before GetItem or SetItem, together
// with mask.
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
    // An existing sibling, or one of TVI_FIRST, TVI_LAST and TVI_SORT.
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

// Serves both selection and expansion, so check hdr.code before reading action: the value 1 is
// TVC_BYMOUSE for a selection but TVE_COLLAPSE for an expansion.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;  // TVC_* for selection, TVE_* for expansion
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMTVKEYDOWN* LPNMTVKEYDOWN;

// --- Tab --------------------------------------------------------------------------------------

#define TCS_BOTTOM 0x0002u
#define TCS_MULTISELECT 0x0004u
#define TCS_FLATBUTTONS 0x0008u
#define TCS_HOTTRACK 0x0040u
#define TCS_VERTICAL 0x0080u
// Zero styles are defaults and cannot be found with &; look for the absence of TCS_BUTTONS, or of
// TCS_MULTILINE in the case of TCS_SINGLELINE.
#define TCS_TABS 0x0000u
#define TCS_BUTTONS 0x0100u
#define TCS_SINGLELINE 0x0000u
#define TCS_MULTILINE 0x0200u
#define TCS_FIXEDWIDTH 0x0400u
#define TCS_RAGGEDRIGHT 0x0800u
#define TCS_FOCUSONBUTTONDOWN 0x1000u
#define TCS_OWNERDRAWFIXED 0x2000u
#define TCS_TOOLTIPS 0x4000u
#define TCS_FOCUSNEVER 0x8000u

#define TCIF_TEXT 0x0001u
#define TCIF_IMAGE 0x0002u
#define TCIF_RTLREADING 0x0004u
// Not the value used by the other controls: LVIF_PARAM and TVIF_PARAM are 0x0004, which means
// TCIF_RTLREADING here.
#define TCIF_PARAM 0x0008u
#define TCIF_STATE 0x0010u

#define TCHT_NOWHERE 0x0001u
#define TCHT_ONITEMICON 0x0002u
#define TCHT_ONITEMLABEL 0x0004u
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

#define TCN_FIRST KV_NM(-550)
#define TCN_KEYDOWN KV_NM(-550)
#define TCN_SELCHANGE KV_NM(-551)
#define TCN_SELCHANGING KV_NM(-552)

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
typedef TCITEM TCITEMA;
typedef TCITEM* LPTCITEM;

// Has no item field, unlike the list and tree records; the tab's index is what CTabCtrl::HitTest
// returns.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;

// --- Up-down, trackbar, progress --------------------------------------------------------------

#define UDS_WRAP 0x0001u
#define UDS_SETBUDDYINT 0x0002u
#define UDS_ALIGNRIGHT 0x0004u
#define UDS_ALIGNLEFT 0x0008u
#define UDS_AUTOBUDDY 0x0010u
#define UDS_ARROWKEYS 0x0020u
#define UDS_HORZ 0x0040u
#define UDS_NOTHOUSANDS 0x0080u
#define UDS_HOTTRACK 0x0100u
// 32767, the largest value a short holds, which is what SetRange takes. Wider limits need
// SetRange32.
#define UD_MAXVAL 0x7FFF
#define UD_MINVAL (-UD_MAXVAL)

#define UDN_FIRST KV_NM(-721)
#define UDN_DELTAPOS KV_NM(-722)

// UDN_DELTAPOS: the position before the step and the step; a nonzero answer cancels it.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    // Signed: iPos 5 with iDelta -1 announces a step to 4.
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;

// One stage of the speed-up while an arrow is held: after nSec seconds the step becomes nInc. The
// stages {0, 1} and {2, 5} step by 1 at first and by 5 after two seconds.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
#define TBS_HORZ 0x0000u
#define TBS_TOP 0x0004u
#define TBS_BOTTOM 0x0000u
// Shares its value with TBS_TOP; TBS_VERT decides which of the two is meant. TBS_RIGHT and
// TBS_BOTTOM are likewise both zero.
#define TBS_LEFT 0x0004u
#define TBS_RIGHT 0x0000u
#define TBS_BOTH 0x0008u
#define TBS_NOTICKS 0x0010u
#define TBS_ENABLESELRANGE 0x0020u
#define TBS_FIXEDLENGTH 0x0040u
#define TBS_NOTHUMB 0x0080u
#define TBS_TOOLTIPS 0x0100u

// These arrive as the scroll code of WM_HSCROLL or WM_VSCROLL. They are plain numbers to compare
// with ==, and TB_LINEUP is 0.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u
#define PBS_MARQUEE 0x08u

// --- Tool tips --------------------------------------------------------------------------------

#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u
#define TTS_NOANIMATE 0x10u
#define TTS_NOFADE 0x20u
#define TTS_BALLOON 0x40u

// Makes the tool's id a window handle instead of a number, which changes how uId and the
// notification's idFrom are to be read.
#define TTF_IDISHWND 0x0001u
#define TTF_CENTERTIP 0x0002u
#define TTF_SUBCLASS 0x0010u
#define TTF_TRACK 0x0020u
#define TTF_ABSOLUTE 0x0080u
#define TTF_TRANSPARENT 0x0100u

// Names the time meant by the duration argument of SetDelayTime and GetDelayTime.
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTN_FIRST KV_NM(-520)
#define TTN_GETDISPINFO KV_NM(-520)
// Another name for the same code, so a handler must not list both as separate cases of one switch.
#define TTN_NEEDTEXT TTN_GETDISPINFO
#define TTN_SHOW KV_NM(-521)
#define TTN_POP KV_NM(-522)

// The text of a tool added with LPSTR_TEXTCALLBACK is asked from its window with
// WM_NOTIFY TTN_GETDISPINFO each time the tip shows.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1)))

struct NMTTDISPINFO {
    NMHDR hdr;  // idFrom: the tool id (or the tool window with TTF_IDISHWND)
    // Text placed here must outlive the handler; a pointer to one of its local buffers would
    // dangle once it returns.
    LPSTR lpszText;
    // Room for 79 bytes and the terminator. Characters outside ASCII take several bytes in UTF-8,
    // so fewer of them fit.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
typedef NMTTDISPINFO* LPNMTTDISPINFO;
typedef NMTTDISPINFO TOOLTIPTEXT;
typedef NMTTDISPINFO* LPTOOLTIPTEXT;

struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;  // the window the tool lies in
    UINT_PTR uId;
    RECT rect;  // client coordinates of hwnd; empty: the whole window
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
typedef TOOLINFO TTTOOLINFO;
typedef TOOLINFO* LPTOOLINFO;

// --- Classes ----------------------------------------------------------------------------------

class PLATFORM_API CListCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // To add a style and be sure to keep the others, pass GetExtendedStyle() | the new bit.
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
    int InsertItem(int item, LPCTSTR text);
    int InsertItem(const LVITEM* info);
    int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
    // subItem 0 is the item's own text; 1 and above are the further columns of the row.
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    int GetItemText(int item, int subItem, LPTSTR text, int maxCount) const;
    BOOL SetItem(const LVITEM* info);
    BOOL GetItem(LVITEM* info) const;
    // Later items move up by one: after deleting 2, the former 3 is 2. A loop that deletes several
    // must run from the last index to the first.
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // Creates no rows: it merely answers whether count is not negative, and GetItemCount stays as
    // it was.
    BOOL SetItemCount(int count) { return count >= 0; }
    // An untyped number to the control. When it carries a pointer, the program must free the
    // target itself.
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    // Takes just state and stateMask from the record; its iItem and mask are ignored, and info
    // must not be null.
    BOOL SetItemState(int item, LVITEM* info) { return SetItemState(item, info->state, info->stateMask); }
    UINT GetItemState(int item, UINT mask) const;
    // The next item after `start` (-1: from the top) with all LVNI_* state flags.
    int GetNextItem(int start, int flags) const;
    POSITION GetFirstSelectedItemPosition() const;
    // Returns the item at position and moves position on; a loop starts with
    // GetFirstSelectedItemPosition and stops once position is null.
    int GetNextSelectedItem(POSITION& position) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int item);
    BOOL EnsureVisible(int item, BOOL partialOk);
    int GetTopIndex() const;
    int GetCountPerPage() const;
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
};

class PLATFORM_API CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // With the defaults the item goes to the end of the top level.
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM lParam, HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert);
    // The item's whole branch goes with it, so stored handles of its descendants become invalid
    // too.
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
    // Gives the first child; the others follow through GetNextSiblingItem until it returns null.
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
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    COLORREF SetBkColor(COLORREF color);
    COLORREF SetTextColor(COLORREF color);
};

class PLATFORM_API CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int item, LPCTSTR text);
    LONG InsertItem(int item, TCITEM* info);
    LONG InsertItem(UINT mask, int item, LPCTSTR text, int image, LPARAM lParam);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int item, TCITEM* info) const;
    BOOL SetItem(int item, TCITEM* info);
    int GetCurSel() const;
    int SetCurSel(int item);  // the previous selection, or -1; sends no notification
    int GetCurFocus() const;
    void SetCurFocus(int item);
    BOOL GetItemRect(int item, LPRECT rect) const;
    // Answers 1 whatever the style, TCS_MULTILINE included.
    int GetRowCount() const { return 1; }
    // FALSE: from the window rectangle to the display area; TRUE: the other way round.
    void AdjustRect(BOOL larger, LPRECT rect);
    int HitTest(TCHITTESTINFO* info) const;
    CSize SetItemSize(CSize size);
    // Accepts the call and ignores the size.
    void SetPadding(CSize size) { (void)size; }
    int SetMinTabWidth(int width);
};

class PLATFORM_API CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Widens both limits and uses the 32-bit path, so the two forms behave alike for values that
    // fit a short.
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    // Both limits share one 32-bit value and get 16 bits each; use the overload with references
    // for a wider range.
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
    int SetPos(int pos);  // the previous position
    int GetPos() const;   // LOWORD the position, HIWORD nonzero on error
    int SetPos32(int pos);
    // Reports failure through error, which leaves the full 32 bits for the position, unlike
    // GetPos.
    int GetPos32(LPBOOL error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    int SetBase(int base);
    UINT GetBase() const;
    BOOL SetAccel(int count, UDACCEL* accel);
    UINT GetAccel(int count, UDACCEL* accel) const;
};

class PLATFORM_API CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    void GetRange(int& minPos, int& maxPos) const;
    void SetRangeMin(int minPos, BOOL redraw = FALSE);
    void SetRangeMax(int maxPos, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int frequency);
    BOOL SetTic(int pos);
    void ClearTics(BOOL redraw = FALSE);
    UINT GetNumTics() const;
    int SetPageSize(int size);
    int GetPageSize() const;
    int SetLineSize(int size);
    int GetLineSize() const;
};

class PLATFORM_API CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Forwards to SetRange32, which remains the one place where the range is set.
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    // Advances by the amount set with SetStep, whereas OffsetPos takes its distance on each call.
    int StepIt();
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    BOOL SetMarquee(BOOL on, int intervalMs);
};

class PLATFORM_API CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // text: UTF-8, a string-table id (the UINT form) or LPSTR_TEXTCALLBACK. A NULL rectangle
    // covers the whole window.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT toolRect = nullptr, UINT_PTR toolId = 0);
    // A tool is found by its window and id together: one added with id 3 needs DelTool(wnd, 3), as
    // the default 0 names a different tool.
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(UINT textId, CWnd* wnd, UINT_PTR toolId = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR toolId = 0) const;
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    int GetToolCount() const;
    void Activate(BOOL activate);
    BOOL IsActive() const;
    // Qt follows the mouse itself; kept for code that forwards its mouse messages.
    void RelayEvent(LPMSG msg) { (void)msg; }
    void SetDelayTime(UINT delayMs);
    // Sets one time, chosen by a TTDT_* value, in milliseconds; the number of arguments selects
    // between the two overloads.
    void SetDelayTime(DWORD duration, int timeMs);
    int GetDelayTime(DWORD duration) const;
    int SetMaxTipWidth(int width);
    void Pop();
    void Update() {}
    // The tip colours are accepted and ignored here and in SetTipTextColor.
    void SetTipBkColor(COLORREF color) { (void)color; }
    void SetTipTextColor(COLORREF color) { (void)color; }
};
