// Buttons (CButton): push buttons, check boxes, radio buttons and group boxes, windows of
// the built-in class "Button" drawn by a Qt widget, and owner-drawn buttons (BS_OWNERDRAW)
// drawn on WM_DRAWITEM by their parent or their own class (DrawItem, OwnerDraw.h: ODT_BUTTON,
// rcItem the client rectangle, ODS_SELECTED while pushed, ODS_FOCUS, ODS_DISABLED). They answer
// BM_* and notify their parent with WM_COMMAND (BN_CLICKED ...). A push button with
// BS_MULTILINE wraps its text inside the button (at word boundaries; a word wider than the
// button breaks where it must), placed by BS_LEFT/BS_RIGHT/BS_CENTER and
// BS_TOP/BS_BOTTOM/BS_VCENTER (centred when none is given).
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

#define WC_BUTTON "Button"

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
#define BS_TYPEMASK 0x0000000Fu
#define BS_LEFTTEXT 0x00000020u
#define BS_TEXT 0x00000000u
#define BS_ICON 0x00000040u
#define BS_BITMAP 0x00000080u
#define BS_LEFT 0x00000100u
#define BS_RIGHT 0x00000200u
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
// The picture kinds of BM_SETIMAGE/BM_GETIMAGE (wParam), as for static controls.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// The size the button needs to show its picture and text whole (BCM_GETIDEALSIZE, lParam a SIZE*;
// a check box's or radio button's includes its mark).
#define BCM_GETIDEALSIZE 0x1601

// A push button's picture list (BCM_SETIMAGELIST, lParam a BUTTON_IMAGELIST*): one picture for
// every state, or one for all (1 normal, 2 hot, 3 pressed, 4 disabled, 5 default, 6 focused
// on a stylus; the list's first picture is the normal one, its fourth the disabled one). The
// picture stands beside the text, or alone in the middle with BUTTON_IMAGELIST_ALIGN_CENTER and
// no text; the margins are kept for the caller. A list without pictures, or none, takes the
// picture away. The caller keeps owning the list, which must live while the button shows it.
#define BCM_SETIMAGELIST 0x1602
#define BCM_GETIMAGELIST 0x1603
#define BUTTON_IMAGELIST_ALIGN_LEFT 0
#define BUTTON_IMAGELIST_ALIGN_RIGHT 1
#define BUTTON_IMAGELIST_ALIGN_TOP 2
#define BUTTON_IMAGELIST_ALIGN_BOTTOM 3
#define BUTTON_IMAGELIST_ALIGN_CENTER 4

struct BUTTON_IMAGELIST {
    HIMAGELIST himl;
    RECT margin;
    UINT uAlign;
};
using PBUTTON_IMAGELIST = BUTTON_IMAGELIST*;

class PLATFORM_API CButton : public CWnd {
public:
    ~CButton() override;  // out of line: this library holds the class's virtual table
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
    void SetCheck(int check);
    UINT GetState() const;  // check state, BST_PUSHED, BST_FOCUS
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    void Click();
    // The picture on the button (BM_SETIMAGE): a disabled button shows it greyed. With BS_ICON or
    // BS_BITMAP the button shows the picture instead of its text. Each returns the previous
    // picture of that kind; the caller keeps owning the handles (icons of LoadIcon live as long
    // as the process).
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    // BCM_SETIMAGELIST / BCM_GETIMAGELIST; FALSE without a record.
    BOOL SetImageList(PBUTTON_IMAGELIST info);
    BOOL GetImageList(PBUTTON_IMAGELIST info) const;

    // Draws a BS_OWNERDRAW button whose parent leaves WM_DRAWITEM to the default handling (the
    // record's state says ODS_SELECTED while the button is pushed); nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
