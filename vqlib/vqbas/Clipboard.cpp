/*
 * Exchanges raw bytes with the system clipboard under one registered format. Initialize must come
 * first: the other operations test the format and window through IsInitialized and give up when
 * either is missing. They then hold the clipboard open through a local COpenClipboard, so an early
 * return still closes it. The bytes travel in global memory blocks, locked only while they are
 * measured or copied.
 */
#include "vqlib/vqbas/Clipboard.h"

#include "vqlib/vqbas/BaseLog.h"

#include "platform/core/GlobalMemory.h"
#include "platform/core/LastError.h"
#include "platform/core/Window.h"
#include "platform/ui/Clipboard.h"

#include <cstring>

namespace Base {

namespace {

// Holds the clipboard open for one operation.
class COpenClipboard {
public:
    explicit COpenClipboard(HWND window) : m_open(::OpenClipboard(window) != FALSE) {}
    // Closes only what this object opened; after a failed open the clipboard may be held by
    // someone else.
    ~COpenClipboard()
    {
        if (m_open)
            ::CloseClipboard();
    }
    COpenClipboard(const COpenClipboard&) = delete;
    COpenClipboard& operator=(const COpenClipboard&) = delete;
    bool IsOpen() const { return m_open; }

private:
    bool m_open;
};

}  // namespace

void CClipboard::Initialize(const char* formatName, HWND window)
{
    // A format ID of 0 marks the object as uninitialised, whether the name was missing or the
    // registration failed.
    m_FormatID = formatName != nullptr && *formatName != '\0' ? ::RegisterClipboardFormat(formatName) : 0;
    m_hClipboardWindow = window;
}

bool CClipboard::IsInitialized(bool log) const
{
    const bool window = ::IsWindow(m_hClipboardWindow) != FALSE;
    if (log && !window)
        BASE_CHECK(::IsWindow(m_hClipboardWindow), "Clipboard is not initialized, because window is invalid");
    if (log && m_FormatID == 0)
        BASE_CHECK(m_FormatID != 0, "CClipboard is not initialized no valid FormatID");
    return window && m_FormatID != 0;
}

int CClipboard::HasData() const
{
    // Passes false so that a mere query logs no failed check.
    if (!IsInitialized(false))
        return -1;
    COpenClipboard clipboard(m_hClipboardWindow);
    if (!clipboard.IsOpen())
        return -1;
    return ::IsClipboardFormatAvailable(m_FormatID) ? 1 : 0;
}

DWORD CClipboard::GetDataSize() const
{
    if (!IsInitialized(true))
        return 0;
    COpenClipboard clipboard(m_hClipboardWindow);
    if (!clipboard.IsOpen())
        return 0;
    const HANDLE data = ::GetClipboardData(m_FormatID);
    if (data == nullptr)
        return 0;
    if (::GlobalLock(data) == nullptr)
        return 0;
    const DWORD size = static_cast<DWORD>(::GlobalSize(data));
    ::GlobalUnlock(data);
    return size;
}

DWORD CClipboard::Get(BYTE* buffer, DWORD size)
{
    if (!IsInitialized(true) || buffer == nullptr)
        return 0;
    COpenClipboard clipboard(m_hClipboardWindow);
    if (!clipboard.IsOpen())
        return 0;
    const HANDLE data = ::GetClipboardData(m_FormatID);
    if (data == nullptr)
        return 0;
    const auto* source = static_cast<const BYTE*>(::GlobalLock(data));
    if (source == nullptr) {
        BASE_LOG(BASE_LEVEL_WARNING, "GlobalLock() failed: %d", static_cast<int>(::GetLastError()));
        return 0;
    }
    // GlobalSize reports the size of the block, which may be larger than the size asked for when
    // it was allocated.
    const DWORD available = static_cast<DWORD>(::GlobalSize(data));
    DWORD taken = 0;
    // Data is taken whole or not at all: 300 bytes with room for 256 copy nothing, return 0 and
    // stay on the clipboard.
    if (available > size) {
        BASE_LOG(BASE_LEVEL_WARNING, "Buffer to small there are more data in clipboard");
    } else {
        std::memcpy(buffer, source, available);
        taken = available;
    }
    ::GlobalUnlock(data);
    // Comes after the copy and the unlock, because emptying frees the block behind the handle. It
    // drops the data of other formats too.
    if (taken != 0)
        ::EmptyClipboard();
    return taken;
}

bool CClipboard::Put(const BYTE* data, DWORD size)
{
    if (!IsInitialized(true) || data == nullptr)
        return false;
    // SetClipboardData needs a movable block.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (memory == nullptr)
        return false;
    if (void* target = ::GlobalLock(memory); target != nullptr) {
        std::memcpy(target, data, size);
        ::GlobalUnlock(memory);
    }
    COpenClipboard clipboard(m_hClipboardWindow);
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only when
    // opening or placing failed.
    if (!clipboard.IsOpen() || ::SetClipboardData(m_FormatID, memory) == nullptr) {
        ::GlobalFree(memory);
        return false;
    }
    return true;
}

void CClipboard::Empty()
{
    if (!IsInitialized(false))
        return;
    COpenClipboard clipboard(m_hClipboardWindow);
    if (clipboard.IsOpen())
        ::EmptyClipboard();
}

}  // namespace Base
