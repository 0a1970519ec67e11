// The one mapping from the Windows file names that the system stores and names
// ("cockpit.exe", "tarvos.ocx", "SysConfig.mdb", "emitbasic.dll") to the Linux files
// that stand for them. Root detection, page loading, tool starters and data sources
// all go through it, at the boundary where a file is actually opened or started.
//
// Any thread may call it; it reads the folder of the name and changes nothing.
#pragma once

#include "platform/core/Export.h"

#include <string>

namespace platform {

// "X.exe" -> "X", "X.dll"/"X.ocx" -> "X.so", "X.mdb" -> "X.db" (extensions compared
// without regard to case, the stem and any folder kept); every other name unchanged.
//
// Letter case of a mapped name does not matter, as on the system's home platform: when the
// name has a folder ('/' or '\\') and that folder holds no file of the mapped name's exact
// spelling, the entry whose name differs from it only in letter case is returned instead
// ("ctrl/EMITBASIC1.DLL" -> "ctrl/emitbasic1.so"). Where several entries differ only in case,
// the one spelled all in lower case wins (the spelling the build gives its files), else the
// first in byte order. The folder part is returned as given. With no such entry, or for a
// bare name (the caller's search puts a folder in front first), the mapped name is returned.
PLATFORM_API std::string MapSystemFileName(const std::string& windowsName);

}  // namespace platform
