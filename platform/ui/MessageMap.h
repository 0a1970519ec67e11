// Message maps: DECLARE_MESSAGE_MAP / BEGIN_MESSAGE_MAP / END_MESSAGE_MAP tables that route
// window messages, commands and notifications to handlers with the class library's
// signatures (OnPaint(), OnSize(UINT, int, int), OnLButtonDown(UINT, CPoint) ...). Each
// table chains to its base class's table; the first matching entry from the most derived
// class handles the message, and a handler passes a message on with Default() or by
// calling the base class's handler.
//
// An entry keeps the handler as a member-function pointer of CCmdTarget with its real
// signature erased, and an invoker that casts it back and cracks wParam/lParam; the macros
// check each handler's signature at compile time. Tables are read-only after their first
// use and may be read from any thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <bit>

class CCmdTarget;
class CWnd;
class CDC;
class CScrollBar;
class CPoint;
struct NMHDR;
class CCmdUI;
struct MINMAXINFO;

typedef void (CCmdTarget::*AFX_PMSG)();

// Marks message handlers in class declarations.
#define afx_msg

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // the message; WM_COMMAND and WM_NOTIFY entries also match nCode and nID..nLastID
    UINT nCode;
    UINT nID;
    UINT nLastID;
    // Calls the handler; false when the handler declined the message (the _EX forms).
    bool (*pfnInvoke)(CCmdTarget* target, AFX_PMSG handler, UINT message, WPARAM wParam, LPARAM lParam,
                      LRESULT* result);
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages that controls reflect to themselves (the parent's WM_COMMAND, WM_NOTIFY ...).
#define WM_REFLECT_BASE 0xBC00
// The entry of ON_WM_CTLCOLOR stands for every WM_CTLCOLOR* message.
#define WM_CTLCOLOR 0x0019

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Notification codes of the standard controls (WM_COMMAND, high word of wParam).
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3
#define CN_COMMAND 0
// The state request of a command (OnCmdMsg's extra is the CCmdUI record to fill).
#define CN_UPDATE_COMMAND_UI (-1)

// OnCmdMsg with this record only asks whether a handler exists and does not call it.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    void (CCmdTarget::*pmf)() = nullptr;
};

namespace platform::ui::msgmap {

// The invokers, one per handler signature (implemented by the window layer).
#define KV_DECLARE_INVOKER(name)                                                                                       \
    PLATFORM_API bool name(CCmdTarget* target, AFX_PMSG handler, UINT message, WPARAM wParam, LPARAM lParam,           \
                           LRESULT* result)
KV_DECLARE_INVOKER(Invoke_v_v);      // void ()
KV_DECLARE_INVOKER(Invoke_i_CS);     // int (LPCREATESTRUCT)
KV_DECLARE_INVOKER(Invoke_v_uii);    // void (UINT, int, int)           WM_SIZE
KV_DECLARE_INVOKER(Invoke_v_ii);     // void (int, int)                 WM_MOVE
KV_DECLARE_INVOKER(Invoke_b_D);      // BOOL (CDC*)                     WM_ERASEBKGND
KV_DECLARE_INVOKER(Invoke_v_uP);     // void (UINT, CPoint)             mouse, client coordinates
KV_DECLARE_INVOKER(Invoke_b_usP);    // BOOL (UINT, short, CPoint)      WM_MOUSEWHEEL, screen coordinates
KV_DECLARE_INVOKER(Invoke_v_uuu);    // void (UINT, UINT, UINT)         keys and characters
KV_DECLARE_INVOKER(Invoke_v_W);      // void (CWnd*)                    focus, capture
KV_DECLARE_INVOKER(Invoke_v_b);      // void (BOOL)                     WM_ENABLE
KV_DECLARE_INVOKER(Invoke_v_t);      // void (UINT_PTR)                 WM_TIMER
KV_DECLARE_INVOKER(Invoke_v_uuS);    // void (UINT, UINT, CScrollBar*)  WM_HSCROLL / WM_VSCROLL
KV_DECLARE_INVOKER(Invoke_b_Wuu);    // BOOL (CWnd*, UINT, UINT)        WM_SETCURSOR
KV_DECLARE_INVOKER(Invoke_u_v);      // UINT ()                         WM_GETDLGCODE
KV_DECLARE_INVOKER(Invoke_h_DWu);    // HBRUSH (CDC*, CWnd*, UINT)      WM_CTLCOLOR*
KV_DECLARE_INVOKER(Invoke_v_bu);     // void (BOOL, UINT)               WM_SHOWWINDOW
KV_DECLARE_INVOKER(Invoke_v_WP);     // void (CWnd*, CPoint)            WM_CONTEXTMENU
KV_DECLARE_INVOKER(Invoke_v_MMI);    // void (MINMAXINFO*)              WM_GETMINMAXINFO
KV_DECLARE_INVOKER(Invoke_v_uWb);    // void (UINT, CWnd*, BOOL)        WM_ACTIVATE
KV_DECLARE_INVOKER(Invoke_v_ul);     // void (UINT, LPARAM)             WM_SYSCOMMAND
KV_DECLARE_INVOKER(Invoke_l_wl);     // LRESULT (WPARAM, LPARAM)        ON_MESSAGE
KV_DECLARE_INVOKER(Invoke_v_u);      // void (UINT id)                  command ranges
KV_DECLARE_INVOKER(Invoke_v_NMpl);   // void (NMHDR*, LRESULT*)         notifications
KV_DECLARE_INVOKER(Invoke_b_NMpl);   // BOOL (NMHDR*, LRESULT*)         notifications, _EX forms
KV_DECLARE_INVOKER(Invoke_v_uNMpl);  // void (UINT id, NMHDR*, LRESULT*) notification ranges
KV_DECLARE_INVOKER(Invoke_v_uu);     // void (UINT, UINT)               reflected scrolling
KV_DECLARE_INVOKER(Invoke_h_Du);     // HBRUSH (CDC*, UINT)             reflected WM_CTLCOLOR*
KV_DECLARE_INVOKER(Invoke_v_CmdUI);  // void (CCmdUI*)                  command state, the record in lParam
#undef KV_DECLARE_INVOKER

}  // namespace platform::ui::msgmap

// The handler of `Member` with the signature Ret Args, erased to AFX_PMSG. The inner cast
// checks the signature; the outer one moves the pointer to CCmdTarget; the invoker copies
// the representation back into the same type (member-function pointers share one size).
#define KV_AFX_PFN(Ret, Args, Member)                                                                                  \
    std::bit_cast<AFX_PMSG>(                                                                                           \
        static_cast<Ret(CCmdTarget::*) Args>(static_cast<Ret(ThisClass::*) Args>(&ThisClass::Member)))

#define KV_AFX_ENTRY(message, code, id, lastId, invoker, Ret, Args, Member)                                            \
    {static_cast<UINT>(message), static_cast<UINT>(code),          static_cast<UINT>(id),                              \
     static_cast<UINT>(lastId),  &::platform::ui::msgmap::invoker, KV_AFX_PFN(Ret, Args, Member)},

// --- Tables ----------------------------------------------------------------------------------

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;                                                                  \
                                                                                                                       \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const                                                                  \
    {                                                                                                                  \
        return GetThisMessageMap();                                                                                    \
    }                                                                                                                  \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                                    \
    {                                                                                                                  \
        typedef theClass ThisClass;                                                                                    \
        typedef baseClass TheBaseClass;                                                                                \
        static_assert(sizeof(ThisClass) > 0 && sizeof(TheBaseClass) > 0, "complete classes");                          \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {
#define END_MESSAGE_MAP()                                                                                              \
    {                                                                                                                  \
        0, 0, 0, 0, nullptr, nullptr                                                                                   \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};                       \
    return &messageMap;                                                                                                \
    }

// --- Window messages -------------------------------------------------------------------------

#define ON_WM_CREATE() KV_AFX_ENTRY(WM_CREATE, 0, 0, 0, Invoke_i_CS, int, (LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() KV_AFX_ENTRY(WM_DESTROY, 0, 0, 0, Invoke_v_v, void, (), OnDestroy)
#define ON_WM_NCDESTROY() KV_AFX_ENTRY(WM_NCDESTROY, 0, 0, 0, Invoke_v_v, void, (), OnNcDestroy)
#define ON_WM_CLOSE() KV_AFX_ENTRY(WM_CLOSE, 0, 0, 0, Invoke_v_v, void, (), OnClose)
#define ON_WM_SIZE() KV_AFX_ENTRY(WM_SIZE, 0, 0, 0, Invoke_v_uii, void, (UINT, int, int), OnSize)
#define ON_WM_MOVE() KV_AFX_ENTRY(WM_MOVE, 0, 0, 0, Invoke_v_ii, void, (int, int), OnMove)
#define ON_WM_PAINT() KV_AFX_ENTRY(WM_PAINT, 0, 0, 0, Invoke_v_v, void, (), OnPaint)
#define ON_WM_ERASEBKGND() KV_AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0, Invoke_b_D, BOOL, (CDC*), OnEraseBkgnd)
#define ON_WM_SHOWWINDOW() KV_AFX_ENTRY(WM_SHOWWINDOW, 0, 0, 0, Invoke_v_bu, void, (BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() KV_AFX_ENTRY(WM_ENABLE, 0, 0, 0, Invoke_v_b, void, (BOOL), OnEnable)
#define ON_WM_TIMER() KV_AFX_ENTRY(WM_TIMER, 0, 0, 0, Invoke_v_t, void, (UINT_PTR), OnTimer)
#define ON_WM_SETFOCUS() KV_AFX_ENTRY(WM_SETFOCUS, 0, 0, 0, Invoke_v_W, void, (CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() KV_AFX_ENTRY(WM_KILLFOCUS, 0, 0, 0, Invoke_v_W, void, (CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() KV_AFX_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, Invoke_v_W, void, (CWnd*), OnCaptureChanged)
#define ON_WM_LBUTTONDOWN() KV_AFX_ENTRY(WM_LBUTTONDOWN, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() KV_AFX_ENTRY(WM_LBUTTONUP, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK()                                                                                          \
    KV_AFX_ENTRY(WM_LBUTTONDBLCLK, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() KV_AFX_ENTRY(WM_RBUTTONDOWN, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() KV_AFX_ENTRY(WM_RBUTTONUP, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK()                                                                                          \
    KV_AFX_ENTRY(WM_RBUTTONDBLCLK, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() KV_AFX_ENTRY(WM_MBUTTONDOWN, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() KV_AFX_ENTRY(WM_MBUTTONUP, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK()                                                                                          \
    KV_AFX_ENTRY(WM_MBUTTONDBLCLK, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() KV_AFX_ENTRY(WM_MOUSEMOVE, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnMouseMove)
#define ON_WM_MOUSEHOVER() KV_AFX_ENTRY(WM_MOUSEHOVER, 0, 0, 0, Invoke_v_uP, void, (UINT, CPoint), OnMouseHover)
#define ON_WM_MOUSELEAVE() KV_AFX_ENTRY(WM_MOUSELEAVE, 0, 0, 0, Invoke_v_v, void, (), OnMouseLeave)
#define ON_WM_MOUSEWHEEL() KV_AFX_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, Invoke_b_usP, BOOL, (UINT, short, CPoint), OnMouseWheel)
#define ON_WM_KEYDOWN() KV_AFX_ENTRY(WM_KEYDOWN, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() KV_AFX_ENTRY(WM_KEYUP, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnKeyUp)
#define ON_WM_SYSKEYDOWN() KV_AFX_ENTRY(WM_SYSKEYDOWN, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() KV_AFX_ENTRY(WM_SYSKEYUP, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_CHAR() KV_AFX_ENTRY(WM_CHAR, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnChar)
#define ON_WM_SYSCHAR() KV_AFX_ENTRY(WM_SYSCHAR, 0, 0, 0, Invoke_v_uuu, void, (UINT, UINT, UINT), OnSysChar)
#define ON_WM_VSCROLL() KV_AFX_ENTRY(WM_VSCROLL, 0, 0, 0, Invoke_v_uuS, void, (UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_HSCROLL() KV_AFX_ENTRY(WM_HSCROLL, 0, 0, 0, Invoke_v_uuS, void, (UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_SETCURSOR() KV_AFX_ENTRY(WM_SETCURSOR, 0, 0, 0, Invoke_b_Wuu, BOOL, (CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_GETDLGCODE() KV_AFX_ENTRY(WM_GETDLGCODE, 0, 0, 0, Invoke_u_v, UINT, (), OnGetDlgCode)
#define ON_WM_CTLCOLOR() KV_AFX_ENTRY(WM_CTLCOLOR, 0, 0, 0, Invoke_h_DWu, HBRUSH, (CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_CONTEXTMENU() KV_AFX_ENTRY(WM_CONTEXTMENU, 0, 0, 0, Invoke_v_WP, void, (CWnd*, CPoint), OnContextMenu)
#define ON_WM_GETMINMAXINFO()                                                                                          \
    KV_AFX_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, Invoke_v_MMI, void, (MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_ACTIVATE() KV_AFX_ENTRY(WM_ACTIVATE, 0, 0, 0, Invoke_v_uWb, void, (UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_SYSCOMMAND() KV_AFX_ENTRY(WM_SYSCOMMAND, 0, 0, 0, Invoke_v_ul, void, (UINT, LPARAM), OnSysCommand)
#define ON_WM_SYSCOLORCHANGE() KV_AFX_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, Invoke_v_v, void, (), OnSysColorChange)
#define ON_WM_CANCELMODE() KV_AFX_ENTRY(WM_CANCELMODE, 0, 0, 0, Invoke_v_v, void, (), OnCancelMode)

// Any message, handled by LRESULT Member(WPARAM, LPARAM).
#define ON_MESSAGE(message, Member) KV_AFX_ENTRY(message, 0, 0, 0, Invoke_l_wl, LRESULT, (WPARAM, LPARAM), Member)

// --- Commands and notifications --------------------------------------------------------------

#define ON_COMMAND(id, Member) KV_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, Invoke_v_v, void, (), Member)
// void Member(CCmdUI*): the state of command `id` (enabled, checked, text) asked for a menu
// entry, a bar button or a status pane.
#define ON_UPDATE_COMMAND_UI(id, Member)                                                                               \
    KV_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, Invoke_v_CmdUI, void, (CCmdUI*), Member)
#define ON_COMMAND_RANGE(id, lastId, Member)                                                                           \
    KV_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, lastId, Invoke_v_u, void, (UINT), Member)
#define ON_CONTROL(code, id, Member) KV_AFX_ENTRY(WM_COMMAND, code, id, id, Invoke_v_v, void, (), Member)
#define ON_CONTROL_RANGE(code, id, lastId, Member)                                                                     \
    KV_AFX_ENTRY(WM_COMMAND, code, id, lastId, Invoke_v_u, void, (UINT), Member)
#define ON_BN_CLICKED(id, Member) ON_CONTROL(BN_CLICKED, id, Member)
#define ON_BN_DOUBLECLICKED(id, Member) ON_CONTROL(BN_DOUBLECLICKED, id, Member)
#define ON_BN_SETFOCUS(id, Member) ON_CONTROL(BN_SETFOCUS, id, Member)
#define ON_BN_KILLFOCUS(id, Member) ON_CONTROL(BN_KILLFOCUS, id, Member)
#define ON_EN_CHANGE(id, Member) ON_CONTROL(EN_CHANGE, id, Member)
#define ON_EN_UPDATE(id, Member) ON_CONTROL(EN_UPDATE, id, Member)
#define ON_EN_SETFOCUS(id, Member) ON_CONTROL(EN_SETFOCUS, id, Member)
#define ON_EN_KILLFOCUS(id, Member) ON_CONTROL(EN_KILLFOCUS, id, Member)
#define ON_EN_MAXTEXT(id, Member) ON_CONTROL(EN_MAXTEXT, id, Member)
#define ON_CBN_SELCHANGE(id, Member) ON_CONTROL(CBN_SELCHANGE, id, Member)
#define ON_CBN_DBLCLK(id, Member) ON_CONTROL(CBN_DBLCLK, id, Member)
#define ON_CBN_SETFOCUS(id, Member) ON_CONTROL(CBN_SETFOCUS, id, Member)
#define ON_CBN_KILLFOCUS(id, Member) ON_CONTROL(CBN_KILLFOCUS, id, Member)
#define ON_CBN_EDITCHANGE(id, Member) ON_CONTROL(CBN_EDITCHANGE, id, Member)
#define ON_CBN_EDITUPDATE(id, Member) ON_CONTROL(CBN_EDITUPDATE, id, Member)
#define ON_CBN_DROPDOWN(id, Member) ON_CONTROL(CBN_DROPDOWN, id, Member)
#define ON_CBN_CLOSEUP(id, Member) ON_CONTROL(CBN_CLOSEUP, id, Member)
#define ON_CBN_SELENDOK(id, Member) ON_CONTROL(CBN_SELENDOK, id, Member)
#define ON_CBN_SELENDCANCEL(id, Member) ON_CONTROL(CBN_SELENDCANCEL, id, Member)
#define ON_LBN_SELCHANGE(id, Member) ON_CONTROL(LBN_SELCHANGE, id, Member)
#define ON_LBN_DBLCLK(id, Member) ON_CONTROL(LBN_DBLCLK, id, Member)
#define ON_LBN_SETFOCUS(id, Member) ON_CONTROL(LBN_SETFOCUS, id, Member)
#define ON_LBN_KILLFOCUS(id, Member) ON_CONTROL(LBN_KILLFOCUS, id, Member)
#define ON_STN_CLICKED(id, Member) ON_CONTROL(STN_CLICKED, id, Member)
#define ON_STN_DBLCLK(id, Member) ON_CONTROL(STN_DBLCLK, id, Member)

// void Member(NMHDR*, LRESULT*) for WM_NOTIFY records with this code from this control id.
#define ON_NOTIFY(code, id, Member)                                                                                    \
    KV_AFX_ENTRY(WM_NOTIFY, code, id, id, Invoke_v_NMpl, void, (NMHDR*, LRESULT*), Member)
#define ON_NOTIFY_RANGE(code, id, lastId, Member)                                                                      \
    KV_AFX_ENTRY(WM_NOTIFY, code, id, lastId, Invoke_v_uNMpl, void, (UINT, NMHDR*, LRESULT*), Member)
#define ON_NOTIFY_EX(code, id, Member)                                                                                 \
    KV_AFX_ENTRY(WM_NOTIFY, code, id, id, Invoke_b_NMpl, BOOL, (NMHDR*, LRESULT*), Member)

// Reflected to the control that sent them: a handled notification does not reach the parent
// (with the _EX form, only when the handler returns TRUE).
#define ON_NOTIFY_REFLECT(code, Member)                                                                                \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, Invoke_v_NMpl, void, (NMHDR*, LRESULT*), Member)
#define ON_NOTIFY_REFLECT_EX(code, Member)                                                                             \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, Invoke_b_NMpl, BOOL, (NMHDR*, LRESULT*), Member)
#define ON_CONTROL_REFLECT(code, Member)                                                                               \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, Invoke_v_v, void, (), Member)
#define ON_WM_HSCROLL_REFLECT()                                                                                        \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, Invoke_v_uu, void, (UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT()                                                                                        \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, Invoke_v_uu, void, (UINT, UINT), VScroll)
// HBRUSH CtlColor(CDC*, UINT ctlColor): the control's own colours; a null brush leaves the
// message to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                                       \
    KV_AFX_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, Invoke_h_Du, HBRUSH, (CDC*, UINT), CtlColor)
