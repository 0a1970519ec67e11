// Base::CClipboard: one registered clipboard format and the window that opens the clipboard for
// it. Reads the data of the format into a caller's buffer (emptying the clipboard) and puts a
// buffer there; both need the format and a live window (IsInitialized).
// UI thread only (the clipboard's thread). Owned by its window object (a member).
#pragma once

#include "platform/core/Types.h"

namespace Base {

class CClipboard {
public:
    CClipboard() = default;

    // Registers the format `formatName` (none: 0) and keeps `window` as the opening window.
    void Initialize(const char* formatName, HWND window);
    // True when the format is registered and the window is a window; with `log` a missing one is
    // logged as a failed check.
    bool IsInitialized(bool log) const;
    // 1: the clipboard holds data of the format; 0: it does not; -1: it cannot be examined (not
    // initialised, or it cannot be opened).
    int HasData() const;
    // The size of the data of the format (0: none or it cannot be read).
    DWORD GetDataSize() const;
    // Copies the data of the format into `buffer` (room `size` bytes) and empties the clipboard;
    // the number of bytes taken (0: none, or more data than room, which is logged).
    DWORD Get(BYTE* buffer, DWORD size);
    // Puts `size` bytes under the format (the clipboard is not emptied first); true when placed.
    bool Put(const BYTE* data, DWORD size);
    // Empties the clipboard when it can be opened.
    void Empty();

    UINT m_FormatID = 0;
    HWND m_hClipboardWindow = nullptr;
};

}  // namespace Base
