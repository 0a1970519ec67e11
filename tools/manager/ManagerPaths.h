// The control-center manager's removal of the root-folder registry value. A free function without
// state; the manager calls it on its user-interface thread. (The paths of a configuration backup
// are the installation library's, InstallCheck.h.)
#pragma once

#include "vqlib/vqbas/util/ZRRegistryEx.h"

// The registry value of the installation root the manager writes beside the environment file.
inline constexpr const char* kManagerRootDirValueName = "KORVEL_ROOT_DIR";

// Deletes the value "KORVEL_ROOT_DIR" of the last key of the open chain; true on success (false
// while the chain is closed, opened for reading only, or the value is missing).
bool DeleteRootDirValue(CZRRegistryEx& registry);
