// Zeroed memory of its own for large blocks that are filled soon after they are made: every
// page of fresh memory costs a page fault when it is first written (dear in a virtual machine
// above all), and such a block is made of thousands of them. The block starts on a huge-page
// boundary, is rounded up to whole huge pages (2 MiB) and is offered to the kernel for huge
// pages (madvise MADV_HUGEPAGE: a fault per 2 MiB instead of per 4 KiB page; where transparent
// huge pages are off, ordinary pages as before). Pages never written nor populated take no memory.
// Any thread; the block belongs to its owner.
#pragma once

#include "platform/core/Export.h"

#include <cstddef>

namespace platform {

inline constexpr size_t kHugePageSize = size_t{2} << 20;

class PLATFORM_API CHugePageMemory {
public:
    // A block of at least `bytes` zeroed bytes; empty (Data() null) when the system has no
    // memory to map.
    explicit CHugePageMemory(size_t bytes);
    ~CHugePageMemory();
    CHugePageMemory(CHugePageMemory&& other) noexcept;
    CHugePageMemory& operator=(CHugePageMemory&& other) noexcept;
    CHugePageMemory(const CHugePageMemory&) = delete;
    CHugePageMemory& operator=(const CHugePageMemory&) = delete;

    void* Data() const { return m_start; }
    // The mapped length: `bytes` rounded up to whole huge pages.
    size_t Length() const { return m_length; }
    // Faults every page of the block in now, for writing, and keeps what it holds, so that its
    // first writes later do not stop their thread for a fault; one huge page at a time, so that
    // other threads of the process that map memory meanwhile wait for one page at most, not for
    // the block. False where the system cannot (kernels before 5.14: its pages then fault when
    // first written, as without the call).
    bool Populate();

    // Hands the block to the caller, who gives it back with Unmap(start, Length()); the object
    // is empty afterwards.
    void* Release();
    static void Unmap(void* start, size_t length);

private:
    void* m_start = nullptr;
    size_t m_length = 0;
};

}  // namespace platform
