#include "platform/core/HugePageMemory.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace platform {

namespace {

size_t RoundUp(size_t bytes, size_t step)
{
    return (bytes + step - 1) / step * step;
}

// A mapping of `length` bytes (a multiple of kHugePageSize) that starts on a huge-page
// boundary: the kernel backs only aligned 2 MiB ranges with huge pages.
void* MapAligned(size_t length)
{
    void* mapped = ::mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = RoundUp(start, kHugePageSize);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const uintptr_t end = start + length + kHugePageSize;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    return reinterpret_cast<void*>(aligned);
}

}  // namespace

CHugePageMemory::CHugePageMemory(size_t bytes)
{
    const size_t length = RoundUp(bytes == 0 ? 1 : bytes, kHugePageSize);
    m_start = MapAligned(length);
    if (m_start == nullptr)
        return;
    m_length = length;
    ::madvise(m_start, m_length, MADV_HUGEPAGE);  // only advice: without huge pages it stays as it is
}

CHugePageMemory::~CHugePageMemory()
{
    Unmap(m_start, m_length);
}

CHugePageMemory::CHugePageMemory(CHugePageMemory&& other) noexcept
    : m_start(std::exchange(other.m_start, nullptr)), m_length(std::exchange(other.m_length, 0))
{
}

CHugePageMemory& CHugePageMemory::operator=(CHugePageMemory&& other) noexcept
{
    if (this != &other) {
        Unmap(m_start, m_length);
        m_start = std::exchange(other.m_start, nullptr);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

bool CHugePageMemory::Populate()
{
    // The kernel takes the faults (huge pages where it gives them) without writing a byte, so
    // slots in use by other threads are left alone. One call per huge page: the process's
    // address-space lock is held for the whole range of one call, and every other thread that
    // maps, unmaps or protects memory meanwhile (a thread start, a library load, a large
    // allocation) waits for it; between the pieces those threads go on.
    if (m_start == nullptr)
        return false;
    auto* const begin = static_cast<char*>(m_start);
    for (size_t offset = 0; offset < m_length; offset += kHugePageSize) {
        if (::madvise(begin + offset, kHugePageSize, MADV_POPULATE_WRITE) != 0)
            return false;
    }
    return true;
}

void* CHugePageMemory::Release()
{
    m_length = 0;
    return std::exchange(m_start, nullptr);
}

void CHugePageMemory::Unmap(void* start, size_t length)
{
    if (start != nullptr)
        ::munmap(start, length);
}

}  // namespace platform
