// Renaming a refused file out of the way.
#include "platform/core/DamagedFile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"

#include <ctime>

namespace platform {

std::string KeepDamagedFile(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    // MoveFile without the replace flag never overwrites an earlier kept copy.
    for (int number = 1; number <= 100; ++number) {
        const std::string target = number == 1 ? base : base + "-" + std::to_string(number);
        if (MoveFile(path.c_str(), target.c_str()))
            return target;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

}  // namespace platform
