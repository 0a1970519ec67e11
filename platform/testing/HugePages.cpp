/*
 * Answers from the kernel's own view at the time of each call: two functions parse sysfs and
 * procfs text, where an unreadable file gives false, and the third asks mincore.
 */
#include "platform/testing/HugePages.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace kvtest {

bool SystemOffersHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    // The active setting is the bracketed word, as in "always [madvise] never".
    return std::getline(setting, line) && line.find("[never]") == std::string::npos &&
           line.find('[') != std::string::npos;
}

bool IsHugePageEligible(const void* address)
{
    const auto wanted = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        // A mapping's first line: "start-end perms offset dev inode [path]", in hex.
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        // Attribute lines fail this test: "AnonHugePages:" yields 0xA, then 'n' where the dash
        // belongs.
        if (fields >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= wanted && wanted < end;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return line.find('1') != std::string::npos;
    }
    return false;
}

ResidentPages CountResidentPages(const void* address, size_t length)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // Widens the range to whole pages, as mincore needs an aligned start: with 4096-byte pages,
    // address 8190 and length 4 give 4096 to 12288, two pages.
    const uintptr_t start = reinterpret_cast<uintptr_t>(address) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(address) + length + page - 1) / page * page;
    std::vector<unsigned char> states((end - start) / page);
    ResidentPages pages;
    pages.total = states.size();
    if (::mincore(reinterpret_cast<void*>(start), end - start, states.data()) != 0)
        return pages;
    // Only the low bit tells residency; the others are reserved.
    for (const unsigned char state : states)
        pages.resident += state & 1u;
    return pages;
}

}  // namespace kvtest
