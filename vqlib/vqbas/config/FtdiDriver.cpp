#include "vqlib/vqbas/config/FtdiDriver.h"

#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstring>

namespace {

CString FtdiBelowWindir(const char* part)
{
    const CString windir = GetEnvironmentText("windir");
    if (windir.IsEmpty())
        return CString();
    return CZRPath(windir).Append(part);
}

}  // namespace

CString GetFtdiDriverPath()
{
    return FtdiBelowWindir("system32/drivers/ftser2k.sys");
}

CString GetFtdiFallbackDriverPath()
{
    return FtdiBelowWindir("system/ftserial.sys");
}

bool IsFtdiVersionOutdated(const char* productVersion, const char* fileVersion)
{
    for (const char* text : {productVersion, fileVersion}) {
        if (text == nullptr)
            continue;
        if (std::strstr(text, "1.9.6.1") != nullptr || std::strstr(text, "2.0.0.1") != nullptr)
            return true;
    }
    return false;
}

bool IsFtdiDriverOutdated()
{
    for (const CString& path : {GetFtdiDriverPath(), GetFtdiFallbackDriverPath()}) {
        if (!IsFile(path))
            continue;
        // Seam: the file's version resource is read here with the utility classes' file-version
        // reader (CZRFileVersionInfo) and judged by IsFtdiVersionOutdated; until it is carried, a
        // driver file counts as one without version information.
    }
    return false;
}
