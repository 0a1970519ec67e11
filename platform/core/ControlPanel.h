// Control-panel applet libraries: the entry point "CPlApplet" that such a library exports, its
// messages and the two inquiry records, as the applet interface defines them. An applet library
// is any shared library that exports the entry point with C linkage.
//
// Types only; the caller of an applet owns the records it passes. The records are byte-packed
// like the applet interface's own, so their sizes are those applets report (252 narrow, 476 wide).
#pragma once

#include "platform/core/Types.h"

// Messages of the applet entry point.
#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8

// The entry point: owner window, message, then two message parameters.
typedef LONG(APIENTRY* APPLET_PROC)(HWND window, UINT message, LPARAM param1, LPARAM param2);

#pragma pack(push, 1)
// Answer of CPL_INQUIRE: resource ids of icon, name and description, and the applet's datum.
struct CPLINFO {
    int idIcon;
    int idName;
    int idInfo;
    LONG_PTR lData;
};

// Answer of CPL_NEWINQUIRE; the applet sets dwSize to the size of the record it filled.
struct NEWCPLINFOA {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHelpContext;
    LONG_PTR lData;
    HICON hIcon;
    char szName[32];
    char szInfo[64];
    char szHelpFile[128];
};

struct NEWCPLINFOW {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHelpContext;
    LONG_PTR lData;
    HICON hIcon;
    WCHAR szName[32];
    WCHAR szInfo[64];
    WCHAR szHelpFile[128];
};
#pragma pack(pop)

static_assert(sizeof(NEWCPLINFOA) == 252, "narrow inquiry record as applets report it");
static_assert(sizeof(NEWCPLINFOW) == 476, "wide inquiry record as applets report it");
