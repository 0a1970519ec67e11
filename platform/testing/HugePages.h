// Whether memory may be backed by transparent huge pages, and whether its pages are resident, for
// tests of blocks that ask for them.
// Any thread.
#pragma once

#include <cstddef>

namespace kvtest {

// Whether the system gives huge pages to memory that asks for them (transparent huge pages set to
// "always" or "madvise", not "never" or absent).
bool SystemOffersHugePages();

// Whether the mapping that holds `address` may be backed by huge pages (its THPeligible line in
// /proc/self/smaps); false when the mapping is not found.
bool IsHugePageEligible(const void* address);

// How many of the pages that hold [address, address + length) are resident now (mincore), and
// how many there are; a first write to a page that is not resident takes a page fault.
struct ResidentPages {
    size_t resident = 0;
    size_t total = 0;
};
ResidentPages CountResidentPages(const void* address, size_t length);

}  // namespace kvtest
