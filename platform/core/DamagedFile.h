// Keeping a file that the system refused as damaged: the file is renamed in its own folder to
// "<name>.damaged-<YYYYMMDD-HHMMSS>" (local time of the refusal), so the user still has it to
// look at or repair, and the system can write a good file under the old name. Nothing is deleted.
//
// Threads: callable from any thread; two refusals of one file in the same second get numbered
// names ("…-HHMMSS-2"). Ownership: none; the renamed file belongs to the user.
#pragma once

#include "platform/core/Export.h"

#include <string>

namespace platform {

// Renames the file as above. The new path; empty when the file could not be renamed (it is
// then left as it was).
PLATFORM_API std::string KeepDamagedFile(const std::string& path);
// Copies the file under the same kind of name and leaves it in place: for a file of which only a
// part was refused and whose other parts stay in use. The copy's path; empty when none was made.
PLATFORM_API std::string CopyDamagedFile(const std::string& path);

}  // namespace platform
