// The running processes and the modules they have loaded, as the process status interface of
// Windows lists them: process ids from /proc, and for one process the files it has mapped
// executable (its program and its shared libraries) from /proc/<pid>/maps.
// A process of another user can be examined only with the right to read its maps (root, or
// CAP_SYS_PTRACE); others are refused. Callable from any thread; the caller owns the lists.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

namespace platform {

// The ids of the system's processes, ascending, at most `room` of them. False when /proc
// cannot be read.
PLATFORM_API bool ListProcessIds(std::vector<DWORD>& ids, size_t room = 1024);
// The full paths of the modules of a process (files mapped executable), in the order they are
// mapped, each once, at most `room`. False when the process is gone or may not be examined.
PLATFORM_API bool ListProcessModules(DWORD processId, std::vector<std::string>& paths, size_t room = 1024);

}  // namespace platform
