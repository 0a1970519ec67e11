// Renaming a refused file out of the way.
#include "platform/core/DamagedFile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"

#include <ctime>

namespace platform {

namespace {

// Puts the file under "<path>.damaged-<stamp>[-n]" with `place` (which must not overwrite an
// existing file); the name taken, or empty.
template <typename Place>
std::string PlaceBesideItself(const std::string& path, Place place)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    for (int number = 1; number <= 100; ++number) {
        const std::string target = number == 1 ? base : base + "-" + std::to_string(number);
        if (place(path.c_str(), target.c_str()))
            return target;
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return {};
    }
    return {};
}

}  // namespace

std::string KeepDamagedFile(const std::string& path)
{
    // MoveFile without the replace flag never overwrites an earlier kept copy.
    return PlaceBesideItself(path, [](const char* from, const char* to) { return MoveFile(from, to) != FALSE; });
}

std::string CopyDamagedFile(const std::string& path)
{
    return PlaceBesideItself(path, [](const char* from, const char* to) { return CopyFile(from, to, TRUE) != FALSE; });
}

}  // namespace platform
