// Lock files of named objects shared by the user's processes. Joining runs under an exclusive
// lock on the folder's guard file, so that the test "does anyone hold it?" (an exclusive
// try-lock on the name's file) and the change to a shared lock are one step for every other
// process that joins.
#include "platform/core/internal/UserNamePresence.h"

#include "platform/core/DebugOutput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::kernel {

namespace {

constexpr const char* kSubfolder = "kv-names";

void Report(const std::string& what)
{
    OutputDebugStringA(("named objects: " + what + ": " + std::strerror(errno) + "\n").c_str());
}

// A folder of our own: made with mode 0700 when missing; a folder that is not a directory
// (or is a link), belongs to another user or is open to others is refused.
bool PrivateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0077) != 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Letters, digits, '-' and '_' stay; every other byte becomes %XX.
std::string Escaped(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

UniqueFd OpenLockFile(const std::string& path)
{
    return UniqueFd(
        RetryOnEintr([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); }));
}

bool Lock(const UniqueFd& fd, int operation)
{
    return RetryOnEintr([&] { return ::flock(fd.Get(), operation); }) == 0;
}

}  // namespace

std::string UserNamePresence::Folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base;
    if (runtime != nullptr && *runtime == '/') {
        base = runtime;
    } else {
        base = "/tmp/kv-user-" + std::to_string(::geteuid());
        if (!PrivateFolder(base)) {
            Report("cannot use " + base);
            return {};
        }
    }
    const std::string folder = base + "/" + kSubfolder;
    if (!PrivateFolder(folder)) {
        Report("cannot use " + folder);
        return {};
    }
    return folder;
}

std::unique_ptr<UserNamePresence> UserNamePresence::Join(const std::string& name, bool* existedElsewhere)
{
    *existedElsewhere = false;
    const std::string folder = Folder();
    if (folder.empty())
        return nullptr;
    const UniqueFd guard = OpenLockFile(folder + "/.guard");
    if (!guard.IsValid() || !Lock(guard, LOCK_EX)) {
        Report("cannot lock " + folder + "/.guard");
        return nullptr;
    }
    UniqueFd fd = OpenLockFile(folder + "/" + Escaped(name) + ".lock");
    if (!fd.IsValid()) {
        Report("cannot open the lock file of " + name);
        return nullptr;
    }
    if (Lock(fd, LOCK_EX | LOCK_NB)) {
        // Nobody else holds the name. Other joiners wait at the guard while this lock turns shared.
        if (!Lock(fd, LOCK_SH)) {
            Report("cannot share the lock of " + name);
            return nullptr;
        }
    } else if (errno == EWOULDBLOCK) {
        *existedElsewhere = true;
        // Holders only share it, and nobody takes it exclusively without the guard we hold.
        if (!Lock(fd, LOCK_SH)) {
            Report("cannot share the lock of " + name);
            *existedElsewhere = false;
            return nullptr;
        }
    } else {
        Report("cannot lock the lock file of " + name);
        return nullptr;
    }
    return std::make_unique<UserNamePresence>(std::move(fd));
}

}  // namespace platform::kernel
