// Owner-drawn controls: the record a control hands its parent with WM_DRAWITEM when an item of it
// is to be drawn by the program (a tab of a TCS_OWNERDRAWFIXED tab control, a row of an
// LVS_OWNERDRAWFIXED list view, an SS_OWNERDRAW static), and its codes. A parent that does not
// handle WM_DRAWITEM itself passes it back to the control's own class (CWnd::OnChildNotify), whose
// DrawItem draws it (CTabCtrl, CListCtrl, CStatic).
//
// Threads: the control's UI thread; the record is valid for the length of the message. Ownership:
// the control owns the record and the context in it.
#pragma once

#include "platform/core/Types.h"

#define ODT_MENU 1u
#define ODT_LISTBOX 2u
#define ODT_COMBOBOX 3u
#define ODT_BUTTON 4u
#define ODT_STATIC 5u
#define ODT_TAB 101u
#define ODT_LISTVIEW 102u

#define ODA_DRAWENTIRE 0x0001u
#define ODA_SELECT 0x0002u
#define ODA_FOCUS 0x0004u

#define ODS_SELECTED 0x0001u
#define ODS_GRAYED 0x0002u
#define ODS_DISABLED 0x0004u
#define ODS_CHECKED 0x0008u
#define ODS_FOCUS 0x0010u

struct DRAWITEMSTRUCT {
    UINT CtlType;  // ODT_*
    UINT CtlID;
    UINT itemID;      // the item's index
    UINT itemAction;  // ODA_*
    UINT itemState;   // ODS_*
    HWND hwndItem;    // the control
    HDC hDC;          // draw here, only inside rcItem
    RECT rcItem;      // the item in the control's client coordinates
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// WM_MEASUREITEM: the owner fills in the item's size (a menu entry's in pixels).
struct MEASUREITEMSTRUCT {
    UINT CtlType;  // ODT_*
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;
