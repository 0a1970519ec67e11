// Helpers for tests of permission failures. Tests may run as root, which reads and writes
// everything; these helpers let a test act as an ordinary user for a while (the effective
// user and group ids change, the real ones stay, so the test can switch back).
// Used on the test's own thread while no other thread of the test is running.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace kvtest {

constexpr uid_t kUnprivilegedUser = 65534;   // "nobody"
constexpr gid_t kUnprivilegedGroup = 65534;  // "nogroup"

// Gives a folder (and everything in it) to the unprivileged user when the test runs as root,
// so that code under ScopedUnprivileged can work inside it. Returns false on failure.
inline bool HandToUnprivilegedUser(const std::string& path)
{
    if (::geteuid() != 0)
        return true;
    if (::chown(path.c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
        return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
        if (::lchown(entry.path().c_str(), kUnprivilegedUser, kUnprivilegedGroup) != 0)
            return false;
    }
    return !ec;
}

// While alive, the process acts as the unprivileged user (only when it started as root).
class ScopedUnprivileged {
public:
    ScopedUnprivileged()
    {
        if (::geteuid() != 0 || ::setegid(kUnprivilegedGroup) != 0)
            return;
        if (::seteuid(kUnprivilegedUser) != 0) {
            (void)::setegid(0);
            return;
        }
        m_switched = true;
    }
    ~ScopedUnprivileged()
    {
        if (!m_switched)
            return;
        // The saved user id is still root, so both switches back are allowed.
        (void)::seteuid(0);
        (void)::setegid(0);
    }
    ScopedUnprivileged(const ScopedUnprivileged&) = delete;
    ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;

    // True when permissions now apply to the process (switched, or not root to begin with).
    bool Active() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

}  // namespace kvtest
