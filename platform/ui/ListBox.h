// List boxes (CListBox): windows of the built-in class "ListBox" drawn by a Qt widget.
// They answer LB_* and notify their parent with WM_COMMAND (LBN_SELCHANGE ...).
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_LISTBOX "ListBox"

// Each style is one bit in the low 16 bits, so styles can be combined with one another and with
// the WS_ window styles, which use the high bits.
#define LBS_NOTIFY 0x0001u
#define LBS_SORT 0x0002u
#define LBS_NOREDRAW 0x0004u
#define LBS_MULTIPLESEL 0x0008u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_OWNERDRAWVARIABLE 0x0020u
#define LBS_HASSTRINGS 0x0040u
#define LBS_USETABSTOPS 0x0080u
#define LBS_NOINTEGRALHEIGHT 0x0100u
#define LBS_MULTICOLUMN 0x0200u
#define LBS_WANTKEYBOARDINPUT 0x0400u
#define LBS_EXTENDEDSEL 0x0800u
#define LBS_DISABLENOSCROLL 0x1000u
#define LBS_NODATA 0x2000u
#define LBS_NOSEL 0x4000u
// Includes two window styles besides the list box ones, so it gives a border and a vertical scroll
// bar too.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
// Errors are negative so that they can't be mistaken for an index or a count. Compare with LB_ERR
// rather than testing for zero, since 0 is also the first item's index.
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// These are the numbers Windows uses for its list box messages, gaps included, so a new message
// should take its Windows number rather than the next free one.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2

class PLATFORM_API CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    // The index is unsigned, so passing -1 (an LB_ERR from GetCurSel, say) turns into 4294967295;
    // check it first.
    int DeleteString(UINT index);
    void ResetContent();
    // No buffer size is passed, so the caller must provide room for the text and its terminating
    // zero. GetTextLen gives the length to allocate for.
    int GetText(int index, LPTSTR text) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // Uses the same single value per item as SetItemData, so each overwrites the other. The list
    // receives only a number, and whatever the pointer refers to stays the caller's to free.
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int FindString(int startAfter, LPCTSTR text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    // Multiple-selection boxes.
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    // `items` must have room for `maxItems` ints.
    int GetSelItems(int maxItems, LPINT items) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, LPRECT rect) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
};
