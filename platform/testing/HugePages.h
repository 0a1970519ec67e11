// Whether memory may be backed by transparent huge pages, for tests of blocks that ask for them.
// Any thread.
#pragma once

namespace kvtest {

// Whether the system gives huge pages to memory that asks for them (transparent huge pages set to
// "always" or "madvise", not "never" or absent).
bool SystemOffersHugePages();

// Whether the mapping that holds `address` may be backed by huge pages (its THPeligible line in
// /proc/self/smaps); false when the mapping is not found.
bool IsHugePageEligible(const void* address);

}  // namespace kvtest
