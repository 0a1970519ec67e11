/*
 * Builds two candidate driver paths from the windir variable, reads the version resource of the
 * first candidate that yields one, and searches its product and file version texts for the
 * outdated version numbers.
 */
#include "vqlib/vqbas/config/FtdiDriver.h"

#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileVersion.h"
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

bool ReadFtdiDriverVersion(CZRFileVersionInfo& info)
{
    if (info.HasTranslations())
        info.Clear();
    for (const CString& path : {GetFtdiDriverPath(), GetFtdiFallbackDriverPath()}) {
        // The tests run from left to right: without windir both paths are empty and no file is
        // looked at, and a file whose version cannot be read passes the turn to the second path.
        if (!path.IsEmpty() && IsFile(path) && info.Read(path.GetString()))
            return true;
    }
    return false;
}

bool IsFtdiDriverOutdated()
{
    // The record of the user's language, else the first translation of the driver file.
    CZRFileVersionInfo info;
    if (!ReadFtdiDriverVersion(info))
        return false;
    const CZRFileVersion& version = info.GetDefault();
    return IsFtdiVersionOutdated(version.m_productVersion.GetString(), version.m_fileVersion.GetString());
}
