// The tab control (CTabCtrl): a window of the built-in class "SysTabControl32" drawn by a Qt
// widget. It notifies its parent with WM_NOTIFY (TCN_SELCHANGING,
// TCN_SELCHANGE ...); the class's methods work on the widget directly. With TCS_OWNERDRAWFIXED
// (also when set after creation) the control draws the tab outlines and its parent draws each
// tab's inside on WM_DRAWITEM (OwnerDraw.h); a parent that leaves the message to the default
// handling has it drawn by the control's DrawItem.
//
// Threads: UI thread. Ownership: as CWnd. Texts are UTF-8.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

class CImageList;

#define WC_TABCONTROL "SysTabControl32"

#define TCS_BOTTOM 0x0002u
#define TCS_MULTISELECT 0x0004u
#define TCS_FLATBUTTONS 0x0008u
#define TCS_HOTTRACK 0x0040u
#define TCS_VERTICAL 0x0080u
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
#define TCIF_PARAM 0x0008u
#define TCIF_STATE 0x0010u

#define TCHT_NOWHERE 0x0001u
#define TCHT_ONITEMICON 0x0002u
#define TCHT_ONITEMLABEL 0x0004u
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

// wParam TRUE: from the display area to the window rectangle; FALSE: the other way round.
// lParam: the RECT, changed in place.
#define TCM_ADJUSTRECT 0x1328

#define TCN_FIRST KV_NM(-550)
#define TCN_KEYDOWN KV_NM(-550)
#define TCN_SELCHANGE KV_NM(-551)
#define TCN_SELCHANGING KV_NM(-552)

// TCN_KEYDOWN: a key pressed while the tab control has the focus.
struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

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

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
typedef TCHITTESTINFO* LPTCHITTESTINFO;

class PLATFORM_API CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int item, LPCTSTR text);
    LONG InsertItem(int item, TCITEM* info);
    LONG InsertItem(UINT mask, int item, LPCTSTR text, int image, LPARAM lParam);
    // The pictures that TCIF_IMAGE indexes name (borrowed: the list must outlive its use here);
    // returns the previous list.
    CImageList* SetImageList(CImageList* list);
    CImageList* GetImageList() const;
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
    int GetRowCount() const { return 1; }
    // FALSE: from the window rectangle to the display area; TRUE: the other way round.
    void AdjustRect(BOOL larger, LPRECT rect);
    int HitTest(TCHITTESTINFO* info) const;
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size) { (void)size; }
    int SetMinTabWidth(int width);
    // Draws one owner-drawn tab (a parent's WM_DRAWITEM passed back); nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
