// INI settings through the platform's private-profile functions.
#include "vqlib/vqbas/util/ZRProfile.h"

#include "platform/core/Profile.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

CZRProfile::CZRProfile(const char* iniPath) : m_path(iniPath != nullptr ? iniPath : "")
{
    const CZRPath directory = CZRPath(m_path).GetDirectory();
    if (!directory.IsEmpty())
        EnsureDirectory(directory.GetString());
}

CZRProfile::~CZRProfile()
{
    Flush();
}

CString CZRProfile::GetString(const char* section, const char* key, const char* defaultValue) const
{
    std::vector<char> buffer(kZRProfileValueChars, '\0');
    const DWORD copied = GetPrivateProfileString(section, key, "", buffer.data(), kZRProfileValueChars, m_path.GetString());
    if (copied > 0)
        return CString(buffer.data());
    return CString(defaultValue != nullptr ? defaultValue : "");
}

int CZRProfile::GetInt(const char* section, const char* key, int defaultValue) const
{
    const CString defaultText = FormatString("%d", defaultValue);
    return std::atoi(GetString(section, key, defaultText.GetString()).GetString());
}

BOOL CZRProfile::WriteString(const char* section, const char* key, const char* value)
{
    return WritePrivateProfileString(section, key, value, m_path.GetString());
}

BOOL CZRProfile::WriteInt(const char* section, const char* key, int value)
{
    return WriteFormat(section, key, "%d", value);
}

BOOL CZRProfile::WriteFormat(const char* section, const char* key, const char* format, ...)
{
    if (format == nullptr)
        return WriteString(section, key, nullptr);
    va_list args;
    va_start(args, format);
    const CString value = FormatStringV(format, args);
    va_end(args);
    return WriteString(section, key, value.GetString());
}

void CZRProfile::Flush()
{
    WritePrivateProfileString(nullptr, nullptr, nullptr, m_path.GetString());
}
