// The control-center manager's paths of a configuration backup (the six configuration files in
// the backup folder of one time stamp) and the removal of the root-folder registry value.
// Free functions without state; the manager calls them on its user-interface thread.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/util/ZRRegistryEx.h"

#include <cstdint>

// Each joins the backup folder of the time stamp (seconds since 1970, UTC; bak/<stamp> below the
// root, created when missing, see GetBackupDirectory) with its file name. GetBackupIniPath
// ("cockpit.ini") is the installation check's own (InstallCheck.h).
CString GetBackupLanguageSetCenterPath(int64_t timeStamp);  // "LanguageSetCenter.mdb"
CString GetBackupLanguageSetGagingPath(int64_t timeStamp);  // "LanguageSetGaging.mdb"
CString GetBackupPBConfigPath(int64_t timeStamp);           // "PBConfig.mdb"
CString GetBackupSysConfigPath(int64_t timeStamp);          // "SysConfig.mdb"
CString GetBackupXmlConfigPath(int64_t timeStamp);          // "cockpit.xdb"

// The registry value of the installation root the manager writes beside the environment file.
inline constexpr const char* kManagerRootDirValueName = "KORVEL_ROOT_DIR";

// Deletes the value "KORVEL_ROOT_DIR" of the last key of the open chain; true on success (false
// while the chain is closed, opened for reading only, or the value is missing).
bool DeleteRootDirValue(CZRRegistryEx& registry);
