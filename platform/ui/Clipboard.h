// The clipboard with the Win32 shapes over the desktop's clipboard: formats registered by name
// (each carried as a MIME type of its own), opening and closing by a window, emptying, and data
// handed over in global memory blocks (platform/core/GlobalMemory.h).
// UI thread only (the thread of the Qt application). The clipboard is held open by one window
// at a time; blocks given with SetClipboardData belong to the clipboard from then on, blocks
// returned by GetClipboardData belong to it too and stay valid until CloseClipboard.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/GlobalMemory.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// Plain text (UTF-8), shared with the desktop's own text on the clipboard.
#ifndef CF_TEXT
#define CF_TEXT 1
#endif

// The same number for the same name (letter case ignored), 0xC000..0xFFFF; 0 +
// ERROR_INVALID_PARAMETER for an empty name or NULL.
PLATFORM_API UINT RegisterClipboardFormatA(LPCSTR name);
inline UINT RegisterClipboardFormat(LPCSTR name)
{
    return RegisterClipboardFormatA(name);
}

// FALSE + ERROR_ACCESS_DENIED while another window holds the clipboard open. owner may be NULL.
PLATFORM_API BOOL OpenClipboard(HWND owner);
// FALSE + ERROR_CLIPBOARD_NOT_OPEN when it was not open.
PLATFORM_API BOOL CloseClipboard();
// Clears the clipboard and makes the opening window its owner. Needs the clipboard open.
PLATFORM_API BOOL EmptyClipboard();
// Puts a copy of the block's bytes on the clipboard under the format and takes the block over
// (the caller must not free it). Returns the block, or NULL (ERROR_CLIPBOARD_NOT_OPEN,
// ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER for a format that was not registered).
PLATFORM_API HANDLE SetClipboardData(UINT format, HANDLE data);
// A block with the clipboard's bytes of the format, or NULL (ERROR_CLIPBOARD_NOT_OPEN, or
// ERROR_NOT_FOUND when the format is not there). The caller must not free it.
PLATFORM_API HANDLE GetClipboardData(UINT format);
// Whether the clipboard holds the format now; the clipboard need not be open.
PLATFORM_API BOOL IsClipboardFormatAvailable(UINT format);
