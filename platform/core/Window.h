// Window records and window classes of the message core.
//
// An HWND is a handle into a process-wide registry of window records; a handle carries a
// generation, so a handle of a destroyed window stays invalid even when its slot is reused.
// A record belongs to the thread that created it: its messages are handled there and only
// that thread may destroy it. Reading a record (IsWindow, GetWindowLongPtr, GetParent ...)
// works from any thread.
// Visible windows get their widget from a backend installed by the UI layer
// (platform::SetWindowBackend); without one, and for message-only windows (parent
// HWND_MESSAGE), a window is a headless record. Window classes are process-wide and keyed by
// name (case-insensitive); the module handle of a class is kept but not part of its key.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

// Extended window styles.
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000004u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_ACCEPTFILES 0x00000010u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_MDICHILD 0x00000040u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTEXTHELP 0x00000400u
#define WS_EX_RIGHT 0x00001000u
#define WS_EX_LEFT 0x00000000u
#define WS_EX_RTLREADING 0x00002000u
#define WS_EX_LTRREADING 0x00000000u
#define WS_EX_LEFTSCROLLBAR 0x00004000u
#define WS_EX_RIGHTSCROLLBAR 0x00000000u
#define WS_EX_CONTROLPARENT 0x00010000u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_APPWINDOW 0x00040000u
#define WS_EX_LAYERED 0x00080000u
#define WS_EX_NOACTIVATE 0x08000000u
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles.
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#define CS_OWNDC 0x0020u
#define CS_CLASSDC 0x0040u
#define CS_PARENTDC 0x0080u
#define CS_NOCLOSE 0x0200u
#define CS_SAVEBITS 0x0800u
#define CS_GLOBALCLASS 0x4000u

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// A class name given as an atom (RegisterClass's return value) instead of a string.
#ifndef MAKEINTATOM
#define MAKEINTATOM(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;  // bytes of class extra memory (kept, zeroed)
    int cbWndExtra;  // bytes of per-window extra memory, read with Get/SetWindowLongPtr(index >= 0)
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
typedef WNDCLASS WNDCLASSA;
typedef WNDCLASS* PWNDCLASS;
typedef WNDCLASS* LPWNDCLASS;

struct WNDCLASSEX {
    UINT cbSize;  // sizeof(WNDCLASSEX)
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};
typedef WNDCLASSEX WNDCLASSEXA;
typedef WNDCLASSEX* PWNDCLASSEX;
typedef WNDCLASSEX* LPWNDCLASSEX;

// What WM_NCCREATE and WM_CREATE receive in lParam: the arguments of CreateWindowEx.
struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT CREATESTRUCTA;
typedef CREATESTRUCT* LPCREATESTRUCT;

typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);

// Window classes. The class name is unique in the process (case-insensitive);
// 0 + ERROR_CLASS_ALREADY_EXISTS for a second registration of a name.
PLATFORM_API ATOM RegisterClass(const WNDCLASS* wndClass);
PLATFORM_API ATOM RegisterClassEx(const WNDCLASSEX* wndClass);
// FALSE + ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while windows of it exist.
PLATFORM_API BOOL UnregisterClass(LPCSTR className, HINSTANCE hInstance);
PLATFORM_API BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR className, WNDCLASS* wndClass);
PLATFORM_API BOOL GetClassInfoEx(HINSTANCE hInstance, LPCSTR className, WNDCLASSEX* wndClass);

// Creates a window record owned by the calling thread and calls its class's procedure with
// WM_NCCREATE then WM_CREATE (lParam: CREATESTRUCT*). FALSE from WM_NCCREATE or -1 from
// WM_CREATE fails the creation (NULL) and the record is destroyed. For a WS_CHILD window
// `menu` is its control id and `parent` its parent; for a top-level window `parent` is its
// owner. Parent HWND_MESSAGE makes a message-only window (never enumerated, no widget).
PLATFORM_API HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                                 int width, int height, HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param);
inline HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, hInstance, param);
}

// Owner thread only (else FALSE + ERROR_ACCESS_DENIED). Sends WM_DESTROY (children still
// exist then), destroys the child windows and the windows it owns, sends WM_NCDESTROY,
// kills the window's timers and removes the record. Posted messages still queued for it
// are dropped; threads waiting in SendMessage to it get 0.
PLATFORM_API BOOL DestroyWindow(HWND hwnd);
PLATFORM_API BOOL IsWindow(HWND hwnd);
// TRUE when `child` is a descendant (through WS_CHILD links) of `parent`.
PLATFORM_API BOOL IsChild(HWND parent, HWND child);

// Default handling: WM_NCCREATE -> TRUE; WM_GETTEXT/WM_SETTEXT/WM_GETTEXTLENGTH on the
// record's text (UTF-8); WM_CLOSE -> DestroyWindow; everything else 0.
PLATFORM_API LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure saved when subclassing (a NULL procedure gives 0).
PLATFORM_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GWLP_WNDPROC (subclassing), GWLP_USERDATA, GWLP_ID, GWL_STYLE, GWL_EXSTYLE,
// GWLP_HINSTANCE, GWLP_HWNDPARENT (parent of a child window, owner of a top-level window)
// and byte offsets >= 0 into the class's cbWndExtra memory. Set returns the previous value.
// 0 + ERROR_INVALID_WINDOW_HANDLE / ERROR_INVALID_PARAMETER (bad index) on failure.
PLATFORM_API LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
PLATFORM_API LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
PLATFORM_API LONG GetWindowLong(HWND hwnd, int index);
PLATFORM_API LONG SetWindowLong(HWND hwnd, int index, LONG value);

// The parent of a WS_CHILD window, the owner of a WS_POPUP window, otherwise NULL.
PLATFORM_API HWND GetParent(HWND hwnd);
// Moves a child window below another window of the same thread: it keeps its position (now
// in the new parent's client coordinates), comes first among the new parent's children (top
// of their z-order), leaves the old parent's children and is destroyed with the new parent.
// Returns the old parent. NULL on failure: ERROR_INVALID_WINDOW_HANDLE for a dead handle,
// ERROR_ACCESS_DENIED when either window belongs to another thread, ERROR_INVALID_PARAMETER
// when the new parent is the window itself or one of its descendants, ERROR_NOT_SUPPORTED
// for a window without WS_CHILD, for the desktop (NULL) and across message-only windows.
PLATFORM_API HWND SetParent(HWND child, HWND newParent);

// Window text, UTF-8. Get/Set go through WM_GETTEXT/WM_SETTEXT (sent to the window).
// GetWindowTextA returns the number of bytes copied (without the terminator); the copy is
// cut at a character boundary to fit `maxCount` bytes including the terminator.
PLATFORM_API int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
PLATFORM_API int GetWindowTextLengthA(HWND hwnd);
PLATFORM_API BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
inline int GetWindowText(HWND hwnd, LPSTR text, int maxCount)
{
    return GetWindowTextA(hwnd, text, maxCount);
}
inline int GetWindowTextLength(HWND hwnd)
{
    return GetWindowTextLengthA(hwnd);
}
inline BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    return SetWindowTextA(hwnd, text);
}

// Control id of a child window (0 for a top-level window or on failure).
PLATFORM_API int GetDlgCtrlID(HWND hwnd);
// The first child of `dialog` with that control id; NULL + ERROR_NOT_FOUND when none.
PLATFORM_API HWND GetDlgItem(HWND dialog, int id);

// The owner thread's id (GetCurrentThreadId of that thread); *processId gets getpid().
PLATFORM_API DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// Top-level windows that are not message-only, newest first. A window destroyed during the
// enumeration is skipped. Returns FALSE when the callback stopped the enumeration.
PLATFORM_API BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// Descendants of `parent` depth-first in creation order (parent NULL: as EnumWindows).
PLATFORM_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// Top-level windows (message-only ones excluded) owned by that thread.
PLATFORM_API BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
// First top-level non-message window whose class and title match (case-insensitive,
// NULL matches any); NULL when none.
PLATFORM_API HWND FindWindow(LPCSTR className, LPCSTR windowName);
inline HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    return FindWindow(className, windowName);
}
// Copies the class name; returns the bytes copied without the terminator, 0 on failure.
PLATFORM_API int GetClassName(HWND hwnd, LPSTR className, int maxCount);
inline int GetClassNameA(HWND hwnd, LPSTR className, int maxCount)
{
    return GetClassName(hwnd, className, maxCount);
}

namespace platform {

// What the UI layer provides so that visible windows get widgets. All calls come on the
// window's owner thread. The backend is not owned by the message core and must outlive
// every window created while it is installed.
class IWindowBackend {
public:
    virtual ~IWindowBackend() = default;

    // A non-message window record exists (handle valid, text and styles set) and WM_NCCREATE
    // comes next. Returning false fails CreateWindowEx before any message is sent.
    virtual bool OnCreate(HWND hwnd, const CREATESTRUCT& create) = 0;
    // After WM_NCDESTROY; the record is still valid during the call and removed right after.
    virtual void OnDestroy(HWND hwnd) = 0;
    // DefWindowProc stored a new text (WM_SETTEXT).
    virtual void OnTextChanged(HWND hwnd, const char* text)
    {
        (void)hwnd;
        (void)text;
    }
    // SetWindowLongPtr changed GWL_STYLE or GWL_EXSTYLE (index tells which).
    virtual void OnStyleChanged(HWND hwnd, int index, DWORD oldStyle, DWORD newStyle)
    {
        (void)hwnd;
        (void)index;
        (void)oldStyle;
        (void)newStyle;
    }
    // SetWindowLongPtr(GWLP_HWNDPARENT) changed the owner of a top-level window.
    virtual void OnOwnerChanged(HWND hwnd, HWND newOwner)
    {
        (void)hwnd;
        (void)newOwner;
    }
    // SetParent linked a child window below `newParent` (the records say so already).
    virtual void OnParentChanged(HWND hwnd, HWND oldParent, HWND newParent)
    {
        (void)hwnd;
        (void)oldParent;
        (void)newParent;
    }
};

// Installs the backend for windows created from now on; returns the previous one.
// nullptr uninstalls (new windows are headless records).
PLATFORM_API IWindowBackend* SetWindowBackend(IWindowBackend* backend);
PLATFORM_API IWindowBackend* GetWindowBackend();

// One pointer per window for the backend (its widget); not owned. nullptr when unset or
// for a dead handle.
PLATFORM_API void* GetWindowBackendData(HWND hwnd);
PLATFORM_API bool SetWindowBackendData(HWND hwnd, void* data);

// True for a live window created with parent HWND_MESSAGE (or below one).
PLATFORM_API bool IsMessageOnlyWindow(HWND hwnd);

}  // namespace platform
