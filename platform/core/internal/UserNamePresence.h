// The presence of a named object across the user's processes: while a process holds a
// UserNamePresence for a name, every other process that joins the same name learns that it
// existed already. It rests on a shared flock on a lock file in the user's runtime folder
// ($XDG_RUNTIME_DIR, else a private per-user folder of mode 0700), so it ends with the
// holding process, also when that process dies.
// Internal to platform_core; any thread; each object is owned by the kernel object it serves.
#pragma once

#include "platform/core/internal/KernelObjectPosix.h"

#include <memory>
#include <string>

namespace platform::kernel {

class UserNamePresence {
public:
    // Joins `name` (any text; it is escaped for the file name). *existedElsewhere tells
    // whether another process held it at that moment. NULL when the runtime folder or the
    // lock file cannot be used (the reason goes to the debug output).
    static std::unique_ptr<UserNamePresence> Join(const std::string& name, bool* existedElsewhere);

    // The folder the lock files live in; empty when none is usable.
    static std::string Folder();

    explicit UserNamePresence(UniqueFd fd) : m_fd(std::move(fd)) {}
    UserNamePresence(const UserNamePresence&) = delete;
    UserNamePresence& operator=(const UserNamePresence&) = delete;

private:
    UniqueFd m_fd;  // holds the shared lock; closing it leaves the name
};

}  // namespace platform::kernel
