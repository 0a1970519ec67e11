#include "platform/testing/HugePages.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

bool SystemOffersHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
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
        if (fields >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= wanted && wanted < end;
            continue;
        }
        if (inside && line.rfind("THPeligible:", 0) == 0)
            return line.find('1') != std::string::npos;
    }
    return false;
}

}  // namespace kvtest
