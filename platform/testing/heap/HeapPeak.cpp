#include "HeapPeak.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

// The size is kept in front of the block, so that delete knows what it frees.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const long long live = g_liveBytes.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = g_peakBytes.load();
    while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void CountedFree(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    g_liveBytes.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)));
    std::free(block);
}

}  // namespace

namespace kvtest {

HeapPeak::HeapPeak() : m_base(g_liveBytes.load())
{
    g_peakBytes.store(m_base);
}

long long HeapPeak::Peak() const
{
    return g_peakBytes.load() - m_base;
}

long long HeapPeak::Live() const
{
    return g_liveBytes.load() - m_base;
}

}  // namespace kvtest

// The replacements must be seen by the shared libraries (the C++ library deletes with the sized
// forms) whatever visibility the build gives, and where a sanitizer runtime defines them too.
#define KV_REPLACEMENT __attribute__((visibility("default")))

KV_REPLACEMENT void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}
KV_REPLACEMENT void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}
KV_REPLACEMENT void operator delete(void* pointer) noexcept
{
    CountedFree(pointer);
}
KV_REPLACEMENT void operator delete[](void* pointer) noexcept
{
    CountedFree(pointer);
}
KV_REPLACEMENT void operator delete(void* pointer, std::size_t) noexcept
{
    CountedFree(pointer);
}
KV_REPLACEMENT void operator delete[](void* pointer, std::size_t) noexcept
{
    CountedFree(pointer);
}
