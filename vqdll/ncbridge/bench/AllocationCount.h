// AllocationCount: counts the heap allocations (malloc, calloc, realloc; operator new and the C
// runtime's strings go through them) of the benchmark program while counting is on, and where
// they come from (the call stack of each allocation, grouped). AllocationCount.cpp replaces the
// C allocator's entry points, so it belongs only in a benchmark program of its own.
// Threads: allocations of every thread are counted except those of threads that excluded
// themselves (a server thread in the same process); Start, Stop and Sites on one thread.
// Owns a fixed table of call sites (no allocation while counting).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ncbench {

// One call stack that allocated, with the count; frames as "<library>+0x<offset> <symbol>".
struct AllocationSite {
    long long count = 0;
    std::vector<std::string> frames;
};

// Clears the count and the sites and starts counting.
void StartAllocationCount();
void StopAllocationCount();
// Allocations counted since the last start.
long long AllocationCount();
// The calling thread's allocations are never counted.
void ExcludeThisThreadFromAllocationCount();
// The call sites since the last start, most allocations first (call after Stop).
std::vector<AllocationSite> AllocationSites();

}  // namespace ncbench
