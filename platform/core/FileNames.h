// The one mapping from the Windows file names that the system stores and names
// ("cockpit.exe", "tarvos.ocx", "SysConfig.mdb", "emitbasic.dll") to the Linux files
// that stand for them. Root detection, page loading, tool starters and data sources
// all go through it, at the boundary where a file is actually opened or started.
#pragma once

#include "platform/core/Export.h"

#include <string>

namespace platform {

// "X.exe" -> "X", "X.dll"/"X.ocx" -> "X.so", "X.mdb" -> "X.db" (extensions compared
// without regard to case, the stem and any folder kept); every other name unchanged.
PLATFORM_API std::string MapSystemFileName(const std::string& windowsName);

}  // namespace platform
