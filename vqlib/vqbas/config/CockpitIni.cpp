/*
 * Reads single ini values through the profile calls; the forms without a fallback pass on the
 * key's own default.
 */
#include "vqlib/vqbas/config/CockpitIni.h"

#include "platform/core/Profile.h"

namespace CockpitIni {

namespace {

constexpr DWORD kCockpitIniTextBytes = 1301;  // 1,300 characters and the terminating zero

}  // namespace

CString ReadText(const char* iniPath, const Key& key)
{
    return ReadText(iniPath, key, key.defaultValue);
}

CString ReadText(const char* iniPath, const Key& key, const char* fallback)
{
    char buffer[kCockpitIniTextBytes] = {};
    GetPrivateProfileString(key.section, key.key, fallback, buffer, kCockpitIniTextBytes, iniPath);
    return CString(buffer);
}

int ReadNumber(const char* iniPath, const Key& key)
{
    return ReadNumber(iniPath, key, DefaultNumber(key));
}

int ReadNumber(const char* iniPath, const Key& key, int fallback)
{
    // The profile call answers an unsigned number; the cast brings a negative value such as -1
    // back.
    return static_cast<int>(GetPrivateProfileInt(key.section, key.key, fallback, iniPath));
}

}  // namespace CockpitIni
