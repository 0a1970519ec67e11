// The standard controls: static text, buttons (push, check, radio, group box), edit fields,
// combo boxes, list boxes and scroll bars. Each is a window of a built-in class ("Static",
// "Button", "Edit", "ComboBox", "ListBox", "ScrollBar") drawn by a Qt widget; it answers
// its control messages (BM_*, EM_*, CB_*, LB_*, SBM_*) and notifies its parent with
// WM_COMMAND (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE ...) or, for scroll bars,
// WM_HSCROLL/WM_VSCROLL. The classes' methods work on the widget directly.
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8; positions inside texts (EM_SETSEL ...) count bytes.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_STATIC "Static"
#define WC_BUTTON "Button"
#define WC_EDIT "Edit"
#define WC_COMBOBOX "ComboBox"
#define WC_LISTBOX "ListBox"
#define WC_SCROLLBAR "ScrollBar"

// --- Static -----------------------------------------------------------------------------------

#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_ICON 0x00000003u
#define SS_BLACKRECT 0x00000004u
#define SS_GRAYRECT 0x00000005u
#define SS_WHITERECT 0x00000006u
#define SS_BLACKFRAME 0x00000007u
#define SS_GRAYFRAME 0x00000008u
#define SS_WHITEFRAME 0x00000009u
#define SS_SIMPLE 0x0000000Bu
#define SS_LEFTNOWORDWRAP 0x0000000Cu
#define SS_OWNERDRAW 0x0000000Du
#define SS_BITMAP 0x0000000Eu
#define SS_ETCHEDHORZ 0x00000010u
#define SS_ETCHEDVERT 0x00000011u
#define SS_ETCHEDFRAME 0x00000012u
// The types are numbers, not separate bits, so mask before comparing: (style & SS_TYPEMASK) ==
// SS_ICON. SS_ICON is 3, so a plain bit test for SS_CENTER (1) or SS_RIGHT (2) would match an icon
// too.
#define SS_TYPEMASK 0x0000001Fu
#define SS_NOPREFIX 0x00000080u
#define SS_NOTIFY 0x00000100u
#define SS_CENTERIMAGE 0x00000200u
#define SS_RIGHTJUST 0x00000400u
#define SS_SUNKEN 0x00001000u
#define SS_ENDELLIPSIS 0x00004000u
#define SS_PATHELLIPSIS 0x00008000u
// Both ellipsis bits together form a third choice, 0x4000 | 0x8000 = 0xC000. Mask with this value
// and compare; testing the SS_ENDELLIPSIS bit alone also matches word ellipsis.
#define SS_WORDELLIPSIS 0x0000C000u
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
// The IMAGE_ values go in wParam of STM_SETIMAGE and BM_SETIMAGE and tell which kind of handle
// lParam carries.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// --- Button -----------------------------------------------------------------------------------

#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_CHECKBOX 0x00000002u
#define BS_AUTOCHECKBOX 0x00000003u
#define BS_RADIOBUTTON 0x00000004u
#define BS_3STATE 0x00000005u
#define BS_AUTO3STATE 0x00000006u
#define BS_GROUPBOX 0x00000007u
#define BS_USERBUTTON 0x00000008u
#define BS_AUTORADIOBUTTON 0x00000009u
#define BS_PUSHBOX 0x0000000Au
#define BS_OWNERDRAW 0x0000000Bu
// The button kind is a number in the low four bits. BS_AUTORADIOBUTTON is 9, which contains the
// bits of BS_DEFPUSHBUTTON (1) and BS_USERBUTTON (8), so compare the masked value.
#define BS_TYPEMASK 0x0000000Fu
#define BS_LEFTTEXT 0x00000020u
#define BS_TEXT 0x00000000u
#define BS_ICON 0x00000040u
#define BS_BITMAP 0x00000080u
#define BS_LEFT 0x00000100u
#define BS_RIGHT 0x00000200u
// Left and right set together mean centred, so compare both bits as a whole; BS_VCENTER combines
// BS_TOP and BS_BOTTOM the same way.
#define BS_CENTER 0x00000300u
#define BS_TOP 0x00000400u
#define BS_BOTTOM 0x00000800u
#define BS_VCENTER 0x00000C00u
#define BS_PUSHLIKE 0x00001000u
#define BS_MULTILINE 0x00002000u
#define BS_NOTIFY 0x00004000u
#define BS_FLAT 0x00008000u

#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
// This and BST_FOCUS are bits added to the check state: a checked button held down gives 0x0005.
// Mask with 0x0003 to get the check state alone.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7

// --- Edit -------------------------------------------------------------------------------------

#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_OEMCONVERT 0x0400u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
// Same number as EM_LIMITTEXT, so a switch can have a case for only one of the two names.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5

// --- Combo box --------------------------------------------------------------------------------

#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
// The three kinds share the low two bits, and this one equals CBS_SIMPLE | CBS_DROPDOWN. Mask with
// 0x0003 and compare, or a drop-down list also passes for a simple box.
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_OWNERDRAWVARIABLE 0x0020u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_OEMCONVERT 0x0080u
#define CBS_SORT 0x0100u
#define CBS_HASSTRINGS 0x0200u
#define CBS_NOINTEGRALHEIGHT 0x0400u
#define CBS_DISABLENOSCROLL 0x0800u
#define CBS_UPPERCASE 0x2000u
#define CBS_LOWERCASE 0x4000u

#define CB_OKAY 0
// Index 0 is a valid item, so test results against CB_ERR and not against zero.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_GETDROPPEDWIDTH 0x015F

// --- List box ---------------------------------------------------------------------------------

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
// Joins list box bits with the general window styles WS_VSCROLL and WS_BORDER. Because it includes
// LBS_SORT, the order of adding does not tell an item's index; use what AddString returns.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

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

// --- Scroll bar -------------------------------------------------------------------------------

#define SBS_HORZ 0x0000u
// SBS_HORZ is zero, so the direction can only be told by testing this bit.
#define SBS_VERT 0x0001u

// --- Classes ----------------------------------------------------------------------------------

class PLATFORM_API CStatic : public CWnd {
public:
    // The default id is -1 cut to 16 bits, the customary id of static controls that nobody looks
    // up, so several may carry it. Pass a distinct id for a control that must be found by id.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // SS_BITMAP: shows a copy of the bitmap; returns the previous handle.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON icon) { return icon; }
    HICON GetIcon() const { return nullptr; }
};

class PLATFORM_API CButton : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    void SetCheck(int check);
    UINT GetState() const;  // check state, BST_PUSHED, BST_FOCUS
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    void Click();
};

// Positions are byte offsets into UTF-8 text, so a caller that counts characters has to convert:
// after one two-byte letter the next character is at 2, not 1.
class PLATFORM_API CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Byte positions; end -1 selects to the end, start -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // The low word is the start and the high word the end: 0x00050002 selects from 2 to 5. The
    // cast to short turns a high word of 0xFFFF into -1, so 0xFFFF0000 selects the whole text.
    // Positions above 32767 need the overload with two ints.
    void SetSel(DWORD selection, BOOL noScroll = FALSE) { SetSel(LOWORD(selection), static_cast<short>(HIWORD(selection)), noScroll); }
    void GetSel(int& start, int& end) const;
    // One DWORD has no room for two full int positions, so long texts need the overload with
    // references.
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    // 0: the largest limit.
    void LimitText(int maxChars = 0);
    // Goes through LimitText, so 0 again means the largest limit and not an empty field.
    void SetLimitText(UINT maxChars) { LimitText(static_cast<int>(maxChars)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    int GetLineCount() const;
    int LineIndex(int line = -1) const;
    int LineLength(int charIndex = -1) const;
    int GetLine(int line, LPTSTR buffer, int maxLength) const;
    void SetPasswordChar(TCHAR character);
    TCHAR GetPasswordChar() const;
};

// Items are addressed by zero-based index, which holds only until the list changes: after
// DeleteString(2) the former item 3 is item 2. In a CBS_SORT box AddString can move later items as
// well, so keep a lasting key in the item data rather than an index.
class PLATFORM_API CComboBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears; CB_ERR for an index out of range
    // CBS_SORT boxes insert AddString's text in order; the index of the new item.
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);  // -1 appends
    int DeleteString(UINT index);  // the remaining count, or CB_ERR
    void ResetContent();
    // The buffer comes without a size, so the caller must provide GetLBTextLen(index) + 1 bytes,
    // the extra one for the terminator. The CString overload spares the caller this.
    int GetLBText(int index, LPTSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The pointer is stored as a plain number, so the box knows nothing of the object behind it.
    // The caller keeps that object alive while the item refers to it and frees it when the item
    // goes.
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    // If GetItemData reports CB_ERR, the cast makes it a pointer with all bits set, not null, so
    // check the index first.
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    // Case-insensitive; FindString matches prefixes, FindStringExact whole texts; searches
    // start after startAfter (-1: from the top) and wrap around.
    int FindString(int startAfter, LPCTSTR text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
    BOOL SetEditSel(int start, int end);
    DWORD GetEditSel() const;
    BOOL LimitText(int maxChars);
    int SetDroppedWidth(UINT width);
    int GetDroppedWidth() const;
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    int SetExtendedUI(BOOL extended = TRUE);
    BOOL GetExtendedUI() const;
    void GetDroppedControlRect(LPRECT rect) const;
    // The four clipboard methods here are sent as window messages, while CEdit declares its own as
    // ordinary methods; code that handles WM_CLEAR, WM_COPY, WM_CUT or WM_PASTE for the box
    // therefore also meets these calls.
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};

// Follows CComboBox for the item methods, with GetText in place of GetLBText. Selection has two
// sets of calls: GetCurSel and SetCurSel for a single selection, GetSel, SetSel, GetSelCount and
// GetSelItems for LBS_MULTIPLESEL and LBS_EXTENDEDSEL boxes.
class PLATFORM_API CListBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    // As with GetLBText, the buffer must hold GetTextLen(index) + 1 bytes.
    int GetText(int index, LPTSTR text) const;
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int FindString(int startAfter, LPCTSTR text) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR text);
    // Multiple-selection boxes.
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    // maxItems is the room in items, counted in ints: ask GetSelCount first, and with 3 items
    // selected pass an array of at least 3.
    int GetSelItems(int maxItems, LPINT items) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int GetItemHeight(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetItemRect(int index, LPRECT rect) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
};

// A scroll bar that is a window of its own. Its methods forward to the global functions with
// SB_CTL, which selects the control itself and not the bars on a window's border. The leading ::
// is needed because the methods hide the global functions of the same name.
class PLATFORM_API CScrollBar : public CWnd {
public:
    static CScrollBar* PASCAL FromHandle(HWND hwnd);
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw); }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        // The global function returns the scroll position, where 0 is an ordinary value, so it is
        // not passed on as a success flag. TRUE therefore says nothing about whether the values
        // were taken.
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const
    {
        // The mask argument replaces whatever the caller put in fMask. The other fields are passed
        // on as they are, so the caller sets cbSize beforehand, and info must not be null.
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    // With a page size set, a Win32 scroll bar's position stops short of the maximum, at max -
    // page + 1: a range of 0 to 99 with a page of 10 ends at 90.
    int GetScrollLimit() const;
};
