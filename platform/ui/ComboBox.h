// Combo boxes (CComboBox): windows of the built-in class "ComboBox" drawn by a Qt widget.
// They answer CB_* and notify their parent with WM_COMMAND (CBN_SELCHANGE ...).
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"

#define WC_COMBOBOX "ComboBox"

#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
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
// lParam a COMBOBOXINFO* with cbSize set: the field's text area and its button, client coordinates.
#define CB_GETCOMBOBOXINFO 0x0164

struct COMBOBOXINFO {
    DWORD cbSize;
    RECT rcItem;    // where the selected item's text is drawn
    RECT rcButton;  // the drop-down button
    DWORD stateButton;
    HWND hwndCombo;
    HWND hwndItem;
    HWND hwndList;
};
using PCOMBOBOXINFO = COMBOBOXINFO*;

class PLATFORM_API CComboBox : public CWnd {
public:
    ~CComboBox() override;  // out of line: this library holds the class's virtual table
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);  // -1 clears; CB_ERR for an index out of range
    // CBS_SORT boxes insert AddString's text in order; the index of the new item.
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);  // -1 appends
    int DeleteString(UINT index);               // the remaining count, or CB_ERR
    void ResetContent();
    int GetLBText(int index, LPTSTR text) const;
    void GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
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
    BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const;
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};

// --- Extended combo box ---------------------------------------------------------------------------
// Windows of the built-in class "ComboBoxEx32": a combo box whose items carry a text, item data
// and the pictures of an image list the program lends it (normal and selected picture). Besides
// the combo box's messages it answers CBEM_* and sends its parent WM_NOTIFY CBEN_ENDEDIT when
// the user's edit of the field ends (focus lost, Return).

#define WC_COMBOBOXEX "ComboBoxEx32"

#define CBEM_INSERTITEM (WM_USER + 1)
#define CBEM_SETIMAGELIST (WM_USER + 2)
#define CBEM_GETIMAGELIST (WM_USER + 3)
#define CBEM_GETITEM (WM_USER + 4)
#define CBEM_SETITEM (WM_USER + 5)
#define CBEM_DELETEITEM CB_DELETESTRING
#define CBEM_HASEDITCHANGED (WM_USER + 10)

#define CBEIF_TEXT 0x00000001u
#define CBEIF_IMAGE 0x00000002u
#define CBEIF_SELECTEDIMAGE 0x00000004u
#define CBEIF_LPARAM 0x00000020u

#define CBEN_FIRST (0U - 800U)
#define CBEN_ENDEDIT (CBEN_FIRST - 5)

#define CBENF_KILLFOCUS 1
#define CBENF_RETURN 2

#define CBEMAXSTRLEN 260

struct COMBOBOXEXITEM {
    UINT mask = 0;
    INT_PTR iItem = 0;  // -1 (or the count) inserts at the end
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    int iSelectedImage = -1;
    int iOverlay = 0;
    int iIndent = 0;
    LPARAM lParam = 0;
};
typedef COMBOBOXEXITEM* PCOMBOBOXEXITEM;

struct NMCBEENDEDIT {
    NMHDR hdr{};
    BOOL fChanged = FALSE;
    int iNewSelection = -1;
    char szText[CBEMAXSTRLEN] = {};
    int iWhy = 0;
};

class PLATFORM_API CComboBoxEx : public CComboBox {
public:
    ~CComboBoxEx() override;  // out of line: this library holds the class's virtual table
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The index of the new item, or -1.
    int InsertItem(const COMBOBOXEXITEM* item);
    // The remaining count, or CB_ERR.
    int DeleteItem(int index);
    BOOL GetItem(COMBOBOXEXITEM* item);
    BOOL SetItem(const COMBOBOXEXITEM* item);
    // Lends the box the list (null: none); the previous one.
    HIMAGELIST SetImageList(HIMAGELIST list);
    HIMAGELIST GetImageList() const;
    // Whether the user changed the edit field since its last CBEN_ENDEDIT.
    BOOL HasEditChanged();
};
