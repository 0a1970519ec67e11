// Win32-shaped basic types, handles, structures and constants with their Windows widths.
// DWORD, LONG, ULONG and UINT are 32-bit; WPARAM, LPARAM and LRESULT are pointer-sized.
// Narrow text (char, TCHAR) is UTF-8; WCHAR is a UTF-16 unit (char16_t), not wchar_t.
#pragma once

#include <cstddef>
#include <cstdint>

// Lets Win32-style source compile on fixed-width C++ types. The structures and macros meet in the
// message path: an MSG pairs a WM_ number with wParam and lParam, MAKEWPARAM and MAKELPARAM pack
// two 16-bit halves into those, and a WNDPROC can split them again with LOWORD, HIWORD or
// GET_X_LPARAM. Handles are bare pointers that own nothing, so copying one does not extend the
// life of what it names.
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint8_t BOOLEAN;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint64_t DWORD64;
typedef uint64_t QWORD;
// int32_t rather than long, which has 64 bits on 64-bit Linux and would change structure sizes and
// wrap-around.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char16_t WCHAR;
// One TCHAR is a byte of UTF-8, not a character, so buffer sizes in TCHARs count bytes.
typedef char TCHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef ptrdiff_t SSIZE_T;
typedef UINT_PTR WPARAM;
// Signed, unlike WPARAM: -1 stays -1 here but reads as the largest unsigned value there.
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef LONG HRESULT;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef BYTE* PBYTE;
typedef BOOL* LPBOOL;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef LONG* PLONG;
typedef UINT* LPUINT;
typedef int* LPINT;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef char16_t* LPWSTR;
typedef const char16_t* LPCWSTR;
typedef char16_t OLECHAR;
typedef const char16_t* LPCOLESTR;
typedef char16_t* LPOLESTR;

// Opaque handles. Each kind is its own type, as with STRICT on Windows.
#define KV_DECLARE_HANDLE(name)                                                                                        \
    struct name##__;                                                                                                   \
    typedef struct name##__* name
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
KV_DECLARE_HANDLE(HWND);
KV_DECLARE_HANDLE(HINSTANCE);
KV_DECLARE_HANDLE(HKEY);
KV_DECLARE_HANDLE(HMENU);
KV_DECLARE_HANDLE(HDC);
// A struct pointer like its neighbours, not void*, so an HBITMAP or HPEN needs a cast to pass as
// an HGDIOBJ.
KV_DECLARE_HANDLE(HGDIOBJ);
KV_DECLARE_HANDLE(HBITMAP);
KV_DECLARE_HANDLE(HBRUSH);
KV_DECLARE_HANDLE(HPEN);
KV_DECLARE_HANDLE(HFONT);
KV_DECLARE_HANDLE(HRGN);
KV_DECLARE_HANDLE(HPALETTE);
KV_DECLARE_HANDLE(HICON);
KV_DECLARE_HANDLE(HCURSOR);
KV_DECLARE_HANDLE(HACCEL);
KV_DECLARE_HANDLE(HHOOK);
KV_DECLARE_HANDLE(HMONITOR);
KV_DECLARE_HANDLE(HDROP);
typedef HINSTANCE HMODULE;
typedef HKEY* PHKEY;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;

#ifndef TRUE
// A BOOL can hold any non-zero int as true, so test against FALSE; comparing with TRUE misses a 2.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL

#define MAX_PATH 260
#define INFINITE 0xFFFFFFFFu
// All pointer bits set, hence not null: a plain null check does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

#define MAKEWORD(a, b)                                                                                                 \
    (static_cast<WORD>((static_cast<BYTE>((DWORD_PTR)(a)&0xff)) |                                                      \
                       (static_cast<WORD>(static_cast<BYTE>((DWORD_PTR)(b)&0xff))) << 8))
// The high half becomes a DWORD before the shift, because a WORD would promote to signed int and
// could overflow. MAKELONG(0x5678, 0x1234) gives 0x12345678; a high half from 0x8000 up gives a
// negative LONG.
#define MAKELONG(a, b)                                                                                                 \
    (static_cast<LONG>((static_cast<WORD>((DWORD_PTR)(a)&0xffff)) |                                                    \
                       (static_cast<DWORD>(static_cast<WORD>((DWORD_PTR)(b)&0xffff))) << 16))
// The C-style cast accepts both pointers and integers, which static_cast would not.
#define LOWORD(l) (static_cast<WORD>((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) (static_cast<WORD>(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) (static_cast<BYTE>((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) (static_cast<BYTE>(((DWORD_PTR)(w) >> 8) & 0xff))
// Going through DWORD stops sign extension: MAKELONG(0, 0x8000) is negative and would otherwise
// fill the upper 32 bits of a 64-bit WPARAM with ones.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELRESULT(l, h) (static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(l, h))))
// The cast to short restores the sign of coordinates left of the origin: -5 is packed as 0xFFFB,
// which LOWORD alone reads as 65531.
#define GET_X_LPARAM(lp) (static_cast<int>(static_cast<short>(LOWORD(lp))))
#define GET_Y_LPARAM(lp) (static_cast<int>(static_cast<short>(HIWORD(lp))))

// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each argument is cut to its low
// byte, so 256 becomes 0.
#define RGB(r, g, b)                                                                                                   \
    (static_cast<COLORREF>((static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8)) |                   \
                           ((static_cast<DWORD>(static_cast<BYTE>(b))) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE((static_cast<WORD>(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define S_OK (static_cast<HRESULT>(0))
#define S_FALSE (static_cast<HRESULT>(1))
// S_FALSE (1) passes too; compare with S_OK where the two must be told apart. Failure codes have
// the top bit set, which makes them negative in the signed HRESULT.
#define SUCCEEDED(hr) ((static_cast<HRESULT>(hr)) >= 0)
#define FAILED(hr) ((static_cast<HRESULT>(hr)) < 0)

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// Right and bottom edges are exclusive, as on Windows.
struct RECT {
    LONG left;
    LONG top;
    // First column outside the rectangle: left 10 and right 30 cover columns 10 to 29, and right -
    // left gives the width, 20.
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Wraps with the 32-bit tick count, so take ages by unsigned subtraction: 5 - 0xFFFFFFFB is 10
    // ms.
    DWORD time;  // GetTickCount() when the message was queued
    POINT pt;
};
typedef MSG* LPMSG;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// WM_TIMER carries this pointer in lParam, which therefore has to be pointer-sized.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID);

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_GETDLGCODE 0x0087
// Lower bound for range filters, equal to WM_KEYDOWN; the two cannot both be case labels in one
// switch.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// The high word of wParam is the signed wheel rotation and the low word the MK_ flags, so the
// rotation needs a cast to short.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_POWERBROADCAST 0x0218
#define WM_DROPFILES 0x0233  // wParam: the HDROP of the dropped files
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_THEMECHANGED 0x031A
// Numbers from here to 0x7FFF are private to a window class, so two classes may give the same
// number different meanings.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Mouse-message key flags (wParam).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// PeekMessage flags.
#define PM_NOREMOVE 0x0000
// Test this bit to tell the modes apart; PM_NOREMOVE is 0 and cannot be tested with &.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Window longs.
#define GWLP_WNDPROC (-4)
// These indexes are negative so that they cannot collide with offsets into a window's extra bytes,
// which start at 0.
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)

// Parent of message-only windows.
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3)))

// Waits.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// Equals 259, so a thread that returns 259 looks as if it were still running to code that checks
// its exit code.
#define STILL_ACTIVE 0x00000103u
// With 64 handles the signalled results WAIT_OBJECT_0 + index end at 63, below WAIT_ABANDONED_0
// (128), whose own range ends at 191, below WAIT_TIMEOUT (258).
#define MAXIMUM_WAIT_OBJECTS 64

// Timers.
#define USER_TIMER_MINIMUM 0x0000000Au
// The largest positive 32-bit signed value, about 24.8 days in milliseconds.
#define USER_TIMER_MAXIMUM 0x7FFFFFFFu

// Security attributes, taken by the Create* calls of files, folders, keys, processes and
// synchronisation objects. The layer accepts them and ignores the descriptor; inheritance
// is never granted (every descriptor the layer opens is close-on-exec).
struct SECURITY_ATTRIBUTES {
    // By Win32 convention sizeof(SECURITY_ATTRIBUTES): 24 with 64-bit pointers, as padding follows
    // both this member and the last.
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* PSECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
