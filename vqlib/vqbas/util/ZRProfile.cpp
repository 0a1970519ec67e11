// INI settings through the platform's private-profile functions.
#include "vqlib/vqbas/util/ZRProfile.h"

#include "platform/core/Profile.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace {

// Reading and writing share these two names; changing either makes positions already stored
// unreachable.
constexpr const char* kProfileWindowSection = "windowPosition";
constexpr const char* kProfileWindowKey = "mainWnd";

// One "%d" of the window position at `cursor` (white space, an optional sign, digits), the cursor
// moved past it; false when there is no number or it does not fit an int.
bool ProfileScanInt(const char*& cursor, int& value)
{
    char* end = nullptr;
    const int savedErrno = errno;
    // strtoll sets ERANGE on overflow but does not clear errno on success, so an older ERANGE
    // would look like an overflow here. The caller's value is put back afterwards.
    errno = 0;
    const long long read = std::strtoll(cursor, &end, 10);
    const bool overflow = errno == ERANGE;
    errno = savedErrno;
    // "3000000000" fits a long long and is refused only by the INT_MAX test. On failure neither
    // `cursor` nor `value` has been changed.
    if (end == cursor || overflow || read < INT_MIN || read > INT_MAX)
        return false;
    cursor = end;
    value = static_cast<int>(read);
    return true;
}

}  // namespace

CZRProfile::CZRProfile(const char* iniPath) : m_path(iniPath != nullptr ? iniPath : "")
{
    // A null path or a bare file name has no folder part, so nothing is created for it. Only the
    // folder is normalized; m_path keeps the text as given.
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
    // The empty default makes a missing key and an empty value both return 0 characters, so one
    // test below covers the two cases.
    const DWORD copied =
        GetPrivateProfileString(section, key, "", buffer.data(), kZRProfileValueChars, m_path.GetString());
    if (copied > 0)
        return CString(buffer.data());
    return CString(defaultValue != nullptr ? defaultValue : "");
}

int CZRProfile::GetInt(const char* section, const char* key, int defaultValue) const
{
    // The default travels as text and comes back through atoi unchanged. A stored text that does
    // not begin with a number gives 0, not the default.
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
    // Null for section, key and value is the private-profile convention for flushing the cache; no
    // setting is changed.
    WritePrivateProfileString(nullptr, nullptr, nullptr, m_path.GetString());
}

CZRWndPosition CZRProfile::ReadWindowPosition(const CZRWndPosition& defaultPosition) const
{
    const CString defaultText = FormatString("%d %d %d %d", defaultPosition.m_nX, defaultPosition.m_nY,
                                             defaultPosition.m_nWidth, defaultPosition.m_nHeight);
    const CString text = GetString(kProfileWindowSection, kProfileWindowKey, defaultText.GetString());
    const char* cursor = text.GetString();
    int values[4] = {};
    // One unreadable number discards the whole record, so stored and default values are never
    // mixed: "10 20 300" fails at the fourth number and gives the default position.
    for (int& value : values) {
        if (!ProfileScanInt(cursor, value))
            return defaultPosition;
    }
    return CZRWndPosition(values[0], values[1], values[2], values[3]);
}

BOOL CZRProfile::WriteWindowPosition(const CZRWndPosition& position)
{
    // The order x, y, width, height must match the order in which ReadWindowPosition hands its
    // values to the constructor.
    return WriteFormat(kProfileWindowSection, kProfileWindowKey, "%d %d %d %d", position.m_nX, position.m_nY,
                       position.m_nWidth, position.m_nHeight);
}

CString GetConfiguratorIniPath(const char* directory)
{
    // A null directory gives the relative name "relaysetup.ini"; "conf" gives
    // "conf/relaysetup.ini".
    CZRPath path(directory != nullptr ? directory : "");
    return path.Append("relaysetup.ini");
}
