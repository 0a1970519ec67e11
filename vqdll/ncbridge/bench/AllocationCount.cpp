/*
 * Counts the calls of malloc, calloc and realloc in the whole process and groups them by call
 * stack. The replacements at the end pass through AllocRecord before they go on to the C library;
 * it does nothing until StartAllocationCount has cleared the old results and set the flag. Stop
 * the count before reading AllocationSites, which walks the table without taking its lock.
 */
#include "AllocationCount.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>

// The C library's own entry points behind the replaced ones.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

namespace {

constexpr int kAllocFrames = 24;  // frames kept per call stack
// These are AllocRecord and the replacement that called it. Both are noinline, since an inlined
// one would shift the stack and cost a frame of the caller.
constexpr int kAllocSkip = 2;     // the counter's own frames
constexpr int kAllocSiteSlots = 2048;

// A count of 0 marks a free slot. The table is static and of fixed size, so recording needs no
// heap.
struct AllocSiteSlot {
    void* frames[kAllocFrames];
    int depth;
    long long count;
};

std::atomic<bool> g_allocCounting{false};
std::atomic<long long> g_allocCount{0};
std::atomic_flag g_allocSitesLock = ATOMIC_FLAG_INIT;
AllocSiteSlot g_allocSites[kAllocSiteSlots];
long long g_allocSitesLost = 0;  // stacks that found no free slot
thread_local bool t_allocExcluded = false;
thread_local bool t_allocInside = false;  // the counter's own work allocates nothing counted

size_t AllocStackHash(void* const* frames, int depth)
{
    size_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
        hash = (hash ^ reinterpret_cast<size_t>(frames[i])) * 1099511628211ull;
    return hash;
}

__attribute__((noinline)) void AllocRecord()
{
    if (!g_allocCounting.load(std::memory_order_relaxed) || t_allocExcluded || t_allocInside)
        return;
    // backtrace may allocate and so come back here; the flag ends that inner call at once, which
    // prevents endless recursion.
    t_allocInside = true;
    g_allocCount.fetch_add(1, std::memory_order_relaxed);
    void* frames[kAllocFrames + kAllocSkip];
    const int total = backtrace(frames, kAllocFrames + kAllocSkip);
    // A full walk of 26 frames leaves 24, and one of a single frame leaves 0 rather than -1.
    const int depth = std::max(0, total - kAllocSkip);
    void* const* stack = frames + kAllocSkip;
    while (g_allocSitesLock.test_and_set(std::memory_order_acquire)) {
    }
    size_t slot = AllocStackHash(stack, depth) % kAllocSiteSlots;
    bool stored = false;
    // Linear probing: slot 2047 is followed by slot 0. Slots are not freed during a count, so a
    // stack not met before the first free slot is new and takes it. After 2048 probes without a
    // place the stack is lost, though g_allocCount has counted it.
    for (int probe = 0; probe < kAllocSiteSlots && !stored; ++probe, slot = (slot + 1) % kAllocSiteSlots) {
        AllocSiteSlot& site = g_allocSites[slot];
        if (site.count == 0) {
            std::memcpy(site.frames, stack, sizeof(void*) * static_cast<size_t>(depth));
            site.depth = depth;
            site.count = 1;
            stored = true;
        } else if (site.depth == depth &&
                   std::memcmp(site.frames, stack, sizeof(void*) * static_cast<size_t>(depth)) == 0) {
            ++site.count;
            stored = true;
        }
    }
    if (!stored)
        ++g_allocSitesLost;
    g_allocSitesLock.clear(std::memory_order_release);
    t_allocInside = false;
}

std::string AllocFrameText(void* address)
{
    Dl_info info{};
    char text[512];
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        std::snprintf(text, sizeof(text), "%p", address);
        return text;
    }
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* library = slash != nullptr ? slash + 1 : info.dli_fname;
    // The offset in the file (for addr2line), less one: the return address follows the call.
    const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
    std::snprintf(text, sizeof(text), "%s+0x%lx %s", library, static_cast<unsigned long>(offset),
                  info.dli_sname != nullptr ? info.dli_sname : "?");
    return text;
}

}  // namespace

namespace ncbench {

void StartAllocationCount()
{
    // The first stack walk loads the unwinder (and allocates): done here, uncounted.
    t_allocInside = true;
    void* warm[4];
    backtrace(warm, 4);
    t_allocInside = false;
    while (g_allocSitesLock.test_and_set(std::memory_order_acquire)) {
    }
    std::memset(g_allocSites, 0, sizeof(g_allocSites));
    g_allocSitesLost = 0;
    g_allocSitesLock.clear(std::memory_order_release);
    g_allocCount.store(0);
    // Set last, so that counting starts on an empty table and a zero count.
    g_allocCounting.store(true);
}

void StopAllocationCount()
{
    // Count and table stay as they are, ready to be read, until the next start clears them.
    g_allocCounting.store(false);
}

long long AllocationCount()
{
    return g_allocCount.load();
}

void ExcludeThisThreadFromAllocationCount()
{
    // Holds for the calling thread until it ends; nothing here sets it back.
    t_allocExcluded = true;
}

std::vector<AllocationSite> AllocationSites()
{
    std::vector<AllocationSite> sites;
    for (const AllocSiteSlot& slot : g_allocSites) {
        if (slot.count == 0)
            continue;
        AllocationSite site;
        site.count = slot.count;
        for (int i = 0; i < slot.depth; ++i)
            site.frames.push_back(AllocFrameText(slot.frames[i]));
        sites.push_back(std::move(site));
    }
    // The lost calls become one entry, which is sorted by its count like the others.
    if (g_allocSitesLost > 0)
        sites.push_back(AllocationSite{g_allocSitesLost, {"(stacks beyond the table)"}});
    std::sort(sites.begin(), sites.end(),
              [](const AllocationSite& a, const AllocationSite& b) { return a.count > b.count; });
    return sites;
}

}  // namespace ncbench

// The replacements: the executable's definitions take the place of the C library's for every
// shared library of the process.
#define NCBENCH_REPLACEMENT extern "C" __attribute__((visibility("default"))) __attribute__((noinline))

// Counts calls, not bytes or live blocks. free needs no replacement, because the memory still
// comes from the C library's own heap.
NCBENCH_REPLACEMENT void* malloc(size_t size) noexcept
{
    AllocRecord();
    return __libc_malloc(size);
}

NCBENCH_REPLACEMENT void* calloc(size_t count, size_t size) noexcept
{
    AllocRecord();
    return __libc_calloc(count, size);
}

NCBENCH_REPLACEMENT void* realloc(void* pointer, size_t size) noexcept
{
    // One call counts as one, whether the block moves, grows in place or is new because the
    // pointer is null.
    AllocRecord();
    return __libc_realloc(pointer, size);
}
