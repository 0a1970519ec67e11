// Static text, frames, pictures (CStatic): a window of the built-in class "Static" drawn by
// a Qt widget; with SS_NOTIFY it reports clicks to its parent with WM_COMMAND. An SS_OWNERDRAW
// static (also one that gets the style after creation) draws nothing itself: it asks its parent
// with WM_DRAWITEM (OwnerDraw.h, ODT_STATIC, rcItem its client rectangle, ODS_DISABLED while
// disabled) on each paint; a parent that leaves the message to the default handling has it drawn
// by the control's DrawItem. Without SS_NOTIFY a static lets the mouse through.
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Wnd.h"

#define WC_STATIC "Static"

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
#define SS_TYPEMASK 0x0000001Fu
#define SS_NOPREFIX 0x00000080u
#define SS_NOTIFY 0x00000100u
#define SS_CENTERIMAGE 0x00000200u
#define SS_RIGHTJUST 0x00000400u
#define SS_SUNKEN 0x00001000u
#define SS_ENDELLIPSIS 0x00004000u
#define SS_PATHELLIPSIS 0x00008000u
#define SS_WORDELLIPSIS 0x0000C000u
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

class PLATFORM_API CStatic : public CWnd {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // SS_BITMAP: shows a copy of the bitmap; returns the previous handle.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    // SS_ICON: shows the icon (STM_SETICON); returns the previous one. An icon static shows no
    // text; a text "#<number>" (at creation, as a dialog template's ICON item gives it, or set
    // later) shows the icon registered under that number (platform::RegisterIconResource).
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    // Draws an SS_OWNERDRAW static (a parent's WM_DRAWITEM passed back); nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
