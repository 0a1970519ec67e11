// The window calls of the UI layer, shaped like the Windows user interface: showing, moving
// and sizing windows, painting (BeginPaint, GetDC, InvalidateRect ...), focus, capture and
// activation, window scroll bars, keyboard and mouse state, cursors, system metrics and the
// dialog-item helpers. Window records and messages themselves are the message core's
// (platform/core/Window.h, Messages.h).
//
// Threads: every call that touches a window's widget runs on the window's owner thread (the
// UI thread for windows with widgets); reading state (IsWindowVisible, GetWindowRect ...)
// works for windows of the calling thread. Windows on threads without a GUI application
// are headless records: they keep geometry and styles but show nothing.
// Ownership: the layer owns each window's widget; contexts from GetDC go back with ReleaseDC.
// Coordinates are pixels; client coordinates start at the client area's top-left corner.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "platform/core/Window.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Geometry.h"

#include <functional>

// --- Messages beyond the message core's list ------------------------------------------------

#define WM_QUERYENDSESSION 0x0011
#define WM_CHILDACTIVATE 0x0022
#define WM_NEXTDLGCTL 0x0028
#define WM_NOTIFYFORMAT 0x0055
#define WM_NCCALCSIZE 0x0083
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_SIZING 0x0214
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318

// Dialog messages.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_ACTIVATE wParam.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SYSCOMMAND wParam.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// WM_MOUSEACTIVATE results.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// WM_NOTIFYFORMAT results.
#define NFR_ANSI 1
#define NFR_UNICODE 2

// Hit-test codes (WM_NCHITTEST, WM_SETCURSOR).
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTSIZE 4
#define HTGROWBOX HTSIZE
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// WM_GETDLGCODE results.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ShowWindow.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// RedrawWindow.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// GetWindow.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// Scroll bars.
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002
// Messages of scroll-bar controls (the SB_CTL calls send them).
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;  // 0: no page (the thumb has its minimum size)
    int nPos;
    int nTrackPos;  // the thumb's position while it is dragged
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;   // TRUE when WM_ERASEBKGND was not handled
    RECT rcPaint;  // bounding box of the invalid part, client coordinates
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;  // ms; HOVER_DEFAULT for the system's 400 ms
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

// The header of every WM_NOTIFY record (lParam); wParam is the sender's control id.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;  // negative codes are stored as unsigned values
};
typedef NMHDR* LPNMHDR;

// --- Keys -----------------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_102 0xE2

// --- Cursors, icons, resources --------------------------------------------------------------

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif
#define MAKEINTRESOURCEA MAKEINTRESOURCE
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// --- System metrics -------------------------------------------------------------------------

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMENUSIZE 54  // a button of the menu bar
#define SM_CYMENUSIZE 55
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_MOUSEWHEELPRESENT 75
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80
#define SM_REMOTESESSION 0x1000
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME

// Wheel delta of one notch.
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(wParam) (static_cast<short>(HIWORD(wParam)))
#define GET_KEYSTATE_WPARAM(wParam) (LOWORD(wParam))

// --- Showing, moving, sizing ----------------------------------------------------------------

// Returns the previous visibility (nonzero: was visible). Sends WM_SHOWWINDOW.
PLATFORM_API BOOL ShowWindow(HWND hwnd, int command);
// Position and size: for a child window in its parent's client coordinates, for a top-level
// window in screen coordinates (its outer rectangle). Sends WM_SIZE and WM_MOVE on changes.
PLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
PLATFORM_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
PLATFORM_API BOOL BringWindowToTop(HWND hwnd);
PLATFORM_API BOOL IsWindowVisible(HWND hwnd);  // WS_VISIBLE on the window and every parent
PLATFORM_API BOOL IsIconic(HWND hwnd);
PLATFORM_API BOOL IsZoomed(HWND hwnd);
// Returns the previous state (nonzero: was disabled). Sends WM_ENABLE when it changes.
PLATFORM_API BOOL EnableWindow(HWND hwnd, BOOL enable);
PLATFORM_API BOOL IsWindowEnabled(HWND hwnd);

PLATFORM_API BOOL GetWindowRect(HWND hwnd, LPRECT rect);  // screen coordinates
PLATFORM_API BOOL GetClientRect(HWND hwnd, LPRECT rect);  // (0, 0, width, height)
PLATFORM_API BOOL ClientToScreen(HWND hwnd, LPPOINT point);
PLATFORM_API BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// From one window's client coordinates to another's (NULL: the screen); returns the
// offset as MAKELONG(dx, dy).
PLATFORM_API int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The outer rectangle a window of that style needs around the client rectangle.
PLATFORM_API BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
inline BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

PLATFORM_API HWND GetWindow(HWND hwnd, UINT command);
PLATFORM_API HWND GetTopWindow(HWND hwnd);
PLATFORM_API HWND GetAncestor(HWND hwnd, UINT flags);
PLATFORM_API HWND GetDesktopWindow();
// The deepest visible window of this process under a screen point; NULL when none.
PLATFORM_API HWND WindowFromPoint(POINT point);
PLATFORM_API HWND ChildWindowFromPoint(HWND parent, POINT point);  // client coordinates

// --- Painting -------------------------------------------------------------------------------

// NULL rect: the whole client area. erase asks for WM_ERASEBKGND before the next WM_PAINT.
PLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
PLATFORM_API BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
PLATFORM_API BOOL ValidateRect(HWND hwnd, const RECT* rect);
PLATFORM_API BOOL ValidateRgn(HWND hwnd, HRGN region);
// Sends WM_PAINT now when the window has an invalid part.
PLATFORM_API BOOL UpdateWindow(HWND hwnd);
PLATFORM_API BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
PLATFORM_API BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
PLATFORM_API int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// Validates the invalid part and gives a context clipped to it (WM_ERASEBKGND first when
// erasing was asked for).
PLATFORM_API HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
PLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A context on the client area (NULL window: the screen, which keeps nothing).
PLATFORM_API HDC GetDC(HWND hwnd);
PLATFORM_API HDC GetWindowDC(HWND hwnd);
// GetDCEx flags.
#define DCX_WINDOW 0x00000001u
#define DCX_CACHE 0x00000002u
#define DCX_CLIPCHILDREN 0x00000008u
#define DCX_CLIPSIBLINGS 0x00000010u
#define DCX_LOCKWINDOWUPDATE 0x00000400u
// Locks the updates of one window at a time for drawing that goes over everything in it, as
// tracking lines and drag outlines do; NULL unlocks. FALSE while another window is locked (or
// for NULL when none is). While locked, a context from GetDCEx with DCX_LOCKWINDOWUPDATE draws
// into an overlay above the window and all its child windows, black at first: what is drawn
// there is XORed with the window's picture (so PATINVERT and R2_NOT drawing, done twice, leave
// no trace). Unlocking removes the overlay. WindowUpdateLock.cpp.
PLATFORM_API BOOL LockWindowUpdate(HWND hwnd);
// A context on the window: with DCX_LOCKWINDOWUPDATE on the locked window, the overlay (window
// coordinates with DCX_WINDOW, else client coordinates); otherwise as GetWindowDC or GetDC.
// `clip` (may be NULL) further limits the drawing. Goes back with ReleaseDC.
PLATFORM_API HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
PLATFORM_API int ReleaseDC(HWND hwnd, HDC hdc);
// Draws the window as it is shown, its child windows included (its pending WM_PAINT runs
// first), into `hdc` with its top left corner at the context's origin: the picture of the window
// "from the screen", also when it is covered or no display exists. `flags` must be 0 (the whole
// window). FALSE for a window without a widget, an unknown context, other flags or a call off
// the UI thread (WindowImage.cpp).
PLATFORM_API BOOL PrintWindow(HWND hwnd, HDC hdcBlt, UINT flags);
// Moves the client pixels by (dx, dy) and invalidates what was uncovered.
PLATFORM_API BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect);
PLATFORM_API int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect,
                                HRGN updateRegion, LPRECT updateRect, UINT flags);

// --- Window scroll bars (WS_VSCROLL / WS_HSCROLL) and scroll-bar controls (SB_CTL) ----------

// The position is kept within [nMin, nMax - nPage + 1]. A bar is hidden while its range
// cannot scroll (shown disabled with SIF_DISABLENOSCROLL). Returns the new position.
PLATFORM_API int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
PLATFORM_API BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
PLATFORM_API int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // returns the previous position
PLATFORM_API int GetScrollPos(HWND hwnd, int bar);
PLATFORM_API BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
PLATFORM_API BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
PLATFORM_API BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
PLATFORM_API BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// --- Focus, capture, activation -------------------------------------------------------------

// Sends WM_KILLFOCUS to the old and WM_SETFOCUS to the new window; returns the old one.
PLATFORM_API HWND SetFocus(HWND hwnd);
PLATFORM_API HWND GetFocus();
// The caret of the focused edit field, in its client coordinates; FALSE (and 0, 0) when the
// focused window shows no caret.
PLATFORM_API BOOL GetCaretPos(LPPOINT point);
// Mouse messages go to the capture window until ReleaseCapture (WM_CAPTURECHANGED to the loser).
PLATFORM_API HWND SetCapture(HWND hwnd);
PLATFORM_API BOOL ReleaseCapture();
PLATFORM_API HWND GetCapture();
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API HWND SetActiveWindow(HWND hwnd);
PLATFORM_API HWND GetForegroundWindow();
PLATFORM_API BOOL SetForegroundWindow(HWND hwnd);

// --- Keyboard, mouse, cursors ---------------------------------------------------------------

// State as of the input message being handled: bit 15 down, bit 0 toggled.
PLATFORM_API SHORT GetKeyState(int virtualKey);
// State now: bit 15 down.
PLATFORM_API SHORT GetAsyncKeyState(int virtualKey);
PLATFORM_API BOOL GetCursorPos(LPPOINT point);
PLATFORM_API BOOL SetCursorPos(int x, int y);
// Confines the cursor to the screen rectangle (NULL frees it): the mouse messages the layer
// delivers, GetCursorPos and SetCursorPos keep their points inside it (right and bottom edges
// excluded). An empty rectangle confines to its top-left point. WindowUpdateLock.cpp.
PLATFORM_API BOOL ClipCursor(const RECT* rect);
// The confining rectangle, or the whole virtual screen while the cursor is free.
PLATFORM_API BOOL GetClipCursor(LPRECT rect);
// Stock cursors (IDC_*) for a NULL instance; NULL for resources the layer does not have.
PLATFORM_API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursor(instance, name);
}
PLATFORM_API HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Releases an icon that LoadImage loaded from a file; a shared icon of LoadIcon stays and the
// answer is TRUE. FALSE with ERROR_INVALID_HANDLE for anything that is no icon.
PLATFORM_API BOOL DestroyIcon(HICON icon);
// Shows the cursor over the window under the mouse (or the capture window); returns the old one.
PLATFORM_API HCURSOR SetCursor(HCURSOR cursor);
PLATFORM_API HCURSOR GetCursor();
PLATFORM_API int ShowCursor(BOOL show);
PLATFORM_API BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
PLATFORM_API UINT GetDoubleClickTime();  // ms
PLATFORM_API BOOL MessageBeep(UINT type);

// --- System ---------------------------------------------------------------------------------

PLATFORM_API int GetSystemMetrics(int index);
#define SPI_GETWORKAREA 0x0030
#define SPI_GETNONCLIENTMETRICS 0x0029
PLATFORM_API BOOL SystemParametersInfo(UINT action, UINT param, PVOID value, UINT winIni);

// --- Dialog items ---------------------------------------------------------------------------

PLATFORM_API UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount);
inline UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount)
{
    return GetDlgItemText(dialog, id, text, maxCount);
}
PLATFORM_API BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
inline BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    return SetDlgItemText(dialog, id, text);
}
// *translated (may be NULL) is FALSE when the text is no number of that kind.
PLATFORM_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
PLATFORM_API BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
PLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// The next (or previous) WS_TABSTOP control, or the next control of the same WS_GROUP group.
PLATFORM_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
PLATFORM_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
PLATFORM_API BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the default dialog font: LOWORD width, HIWORD height (pixels).
PLATFORM_API LONG GetDialogBaseUnits();

namespace platform {

// What a test program answers for GetForegroundWindow (platform/testing/ui/DialogAnswers.h).
using ForegroundWindowHook = std::function<HWND()>;

// The default handling of the UI layer for a window's messages: erasing with the class
// brush, validating on WM_PAINT, the class cursor on WM_SETCURSOR, WM_CONTEXTMENU after a
// right click, wheel and context messages passed to the parent, WM_CTLCOLOR* colours, then
// the message core's DefWindowProc. Window classes of the layer use it as their procedure.
PLATFORM_API LRESULT UiDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the deferred work of a window that was just created (showing it when it has
// WS_VISIBLE, then WM_SIZE and WM_MOVE). CWnd and the dialogs call it when CreateWindowEx
// returns; for windows made by CreateWindowEx directly it runs at the next turn of the loop.
PLATFORM_API void CompleteWindowCreation(HWND hwnd);

}  // namespace platform
