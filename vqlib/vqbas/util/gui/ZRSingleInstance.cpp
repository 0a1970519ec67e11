#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

#include "platform/core/Thread.h"
#include "platform/core/SharedMemory.h"
#include "platform/ui/WindowPublication.h"
#include "platform/ui/Wnd.h"

#include <cstring>

CZRSingleInstance::~CZRSingleInstance()
{
    Close();
}

int CZRSingleInstance::Create(const char* name, int activate)
{
    if (m_block != nullptr || name == nullptr || *name == '\0')
        return 0;
    HANDLE block = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockBytes, name);
    if (block == nullptr)
        return 1;  // no guard possible: the program runs without one
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        m_block = block;
        return 1;
    }
    CloseHandle(block);
    Record record;
    if (activate && ReadRecord(name, record))
        ActivateWindow(record);
    return 0;
}

bool CZRSingleInstance::ActivateWindow(const Record& record)
{
    for (const platform::PublishedWindow& window : platform::ListPublishedWindows()) {
        if (window.processId == record.processId && window.handle == record.window)
            return platform::ActivatePublishedWindow(window);
    }
    return false;
}

int CZRSingleInstance::SetWindow(const CWnd* window)
{
    if (m_block == nullptr || window == nullptr)
        return 0;
    void* view = MapViewOfFile(m_block, FILE_MAP_WRITE, 0, 0, kBlockBytes);
    if (view == nullptr)
        return 0;
    Record record;
    record.processId = static_cast<uint32_t>(GetCurrentProcessId());
    record.window = reinterpret_cast<uint64_t>(window->GetSafeHwnd());
    std::memcpy(view, &record, sizeof(record));
    UnmapViewOfFile(view);
    return 1;
}

void CZRSingleInstance::Close()
{
    if (m_block != nullptr)
        CloseHandle(m_block);
    m_block = nullptr;
}

bool CZRSingleInstance::ReadRecord(const char* name, Record& record)
{
    HANDLE block = OpenFileMapping(FILE_MAP_READ, FALSE, name);
    if (block == nullptr)
        return false;
    const void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, kBlockBytes);
    if (view != nullptr) {
        std::memcpy(&record, view, sizeof(record));
        UnmapViewOfFile(view);
    }
    CloseHandle(block);
    return view != nullptr;
}
