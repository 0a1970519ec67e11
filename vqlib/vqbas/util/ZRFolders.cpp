/*
 * Composes and tests path texts, locates the user's and system's folders, and generates names for
 * files. Folder lookups take an environment variable, a fixed Linux path or a platform call, and
 * answer with an empty value when nothing is known. The two mount queries first resolve links and
 * then read the mount table anew, so they see the mounts of that moment. Name generators come in
 * pairs, where the form without a time passes the current one to the form that does the work.
 * Results are returned by value, while the current folder and the C library's random sequence are
 * state shared by the whole process.
 */
#include "vqlib/vqbas/util/ZRFolders.h"

#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRFileTreeDrives.h"
#include "vqlib/vqbas/util/ZRFormat.h"
#include "vqlib/vqbas/util/ZRRandom.h"
#include "vqlib/vqbas/util/ZRString.h"

#include "platform/core/Environment.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Library.h"
#include "platform/core/Time.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Bytes of a name formatted by MakeFormattedTimeName, with the terminating zero.
constexpr size_t kFormattedNameBytes = 128;
// Longest current-folder path read, in bytes (Linux's PATH_MAX).
constexpr DWORD kMaxFolderPathBytes = 4096;

int64_t Now()
{
    return static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
}

CString EnvOrEmpty(const char* name)
{
    return CString(platform::GetEnv(name).value_or(std::string()));
}

// An unset variable and one set to nothing look the same to the callers, so both lead to their
// fallbacks.
std::string NonEmptyEnv(const char* name)
{
    const std::optional<std::string> value = platform::GetEnv(name);
    return value ? *value : std::string();
}

std::string Home()
{
    return NonEmptyEnv("HOME");
}

// The user's folders of the XDG base-directory rules.
std::string ConfigHome()
{
    // The variable wins over the home folder: with HOME=/home/u and no XDG_CONFIG_HOME the result
    // is "/home/u/.config". With neither set it stays empty, which Below turns into an empty path.
    std::string config = NonEmptyEnv("XDG_CONFIG_HOME");
    if (config.empty() && !Home().empty())
        config = Home() + "/.config";
    return config;
}

std::string DataHome()
{
    std::string data = NonEmptyEnv("XDG_DATA_HOME");
    if (data.empty() && !Home().empty())
        data = Home() + "/.local/share";
    return data;
}

// "<base><rest>", or "" when the base is unknown.
CZRPath Below(const std::string& base, const char* rest)
{
    // Without this test an unknown home would turn "/Desktop" into a folder directly under the
    // root.
    if (base.empty())
        return CZRPath();
    return CZRPath(base + rest);
}

// The absolute path with every existing link resolved, as the mount table names mounts.
CZRPath PhysicalPath(const char* path)
{
    // The path is made absolute before links are resolved. The target need not exist:
    // weakly_canonical resolves the leading part that does and keeps the rest. If resolving fails,
    // the unresolved absolute path is still returned.
    const CZRPath full = CZRPath(path).GetFullPath();
    if (full.IsEmpty())
        return full;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(full.GetString(), error);
    return error ? full : CZRPath(resolved.string());
}

// The colon is missing from this set because IsValidPath judges it by its position.
bool HasInvalidPathCharacter(const CString& text)
{
    return text.FindOneOf("*?\"<>|") >= 0;
}

}  // namespace

// --- further operations on paths ---------------------------------------------------------------

CZRPath GetNormalizedPath(const char* path)
{
    return CZRPath(path);
}

CZRPath AppendedPath(const CZRPath& path, const char* part)
{
    CZRPath copy(path);
    return copy.Append(part);
}

// The path is rebuilt from folder, title and new extension, and assigned only at the end, after
// the last read of the old value. Leading dots of the extension are dropped first, so "log" and
// ".log" both turn "/a/b.txt" into "/a/b.log".
void SetPathExtension(CZRPath& path, const char* extension)
{
    CZRPath result = path.GetDirectory();
    result.Append(path.GetFileTitle());
    const CString rest = CString(extension).TrimLeft('.');
    if (!rest.IsEmpty())
        result.AppendExtension(rest);
    path = result;
}

CZRPath MakePathWithExtension(const char* path, const char* extension)
{
    CZRPath result(path);
    SetPathExtension(result, extension);
    return result;
}

CZRPath GetPathDrive(const char* /*path*/)
{
    return CZRPath();
}

CZRPath GetPathWithoutDrive(const char* path)
{
    CString rest = CZRPath(path);
    // Every leading slash goes, so a network path loses both: "//srv/share" becomes "srv/share".
    rest.TrimLeft('/');
    return CZRPath(rest);
}

bool IsNetworkPath(const char* path)
{
    const CZRPath normal(path);
    if (normal.Left(2) == "//")
        return true;
    // The upper bound keeps a "://" deep inside a path from passing as a URL scheme: "https" puts
    // it at 5, while "some/long/dir" would put it at 13.
    const int scheme = normal.Find("://");
    return scheme >= 0 && scheme <= 9;
}

CZRPath GetServerName(const char* path)
{
    const CZRPath normal(path);
    if (normal.Left(2) != "//")
        return CZRPath();
    // The search starts behind the two leading slashes. In "//srv/share" it finds the slash at 5,
    // and Mid(2, 3) yields "srv".
    const int end = normal.Find('/', 2);
    if (end < 0)
        return CZRPath();
    return CZRPath(normal.Mid(2, end - 2));
}

bool DeleteFiles(const char* directory, const char* pattern, int toRecycleBin)
{
    const CZRPath folder(directory);
    CStringList names;
    if (!GetFileList(AppendedPath(folder, pattern), names))
        return true;
    // GetNext moves the position on, so the loop has no step of its own. The names are listed
    // before the first deletion, and files already deleted stay deleted when a later one fails.
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CZRPath file = AppendedPath(folder, names.GetNext(pos));
        if (IsFile(file) && !DeleteFileEx(file, toRecycleBin != 0))
            return false;
    }
    return true;
}

bool MovePath(const char* source, const char* target)
{
    return MoveFile(source, target) != FALSE;
}

// --- tests of path texts ------------------------------------------------------------------------

bool IsDrivePath(const CString& text)
{
    if (text.IsEmpty())
        return false;
    CZRPath normal(text);
    // Upper case lets one range test cover "c" and "C". Each later character is looked at only if
    // the length allows it: "C:" passes at length 2, "C:x" fails on its third character.
    normal.MakeUpper();
    const int length = normal.GetLength();
    const char first = normal[0];
    if (first < 'A' || first > 'Z')
        return false;
    if (length > 1 && normal[1] != ':')
        return false;
    return length <= 2 || normal[2] == '/';
}

bool IsValidPath(const CString& text)
{
    if (text.IsEmpty())
        return false;
    const CZRPath normal(text);
    if (HasInvalidPathCharacter(normal))
        return false;
    const int length = normal.GetLength();
    if (length == 1)
        return normal[0] != ':';
    // "C:" passes here and ":C" does not; the third character is read only for longer texts.
    if (length == 2)
        return normal[0] != ':';
    if (length > 2) {
        if (normal[0] == ':')
            return false;
        if (normal[1] == ':' && normal[2] != '/')
            return false;
    }
    return true;
}

bool IsValidFileName(const CString& text)
{
    // The raw text is tested, not its normal form, so that backslashes are still found as they
    // were given.
    return !text.IsEmpty() && text.FindOneOf("\\/:*?\"<>|") < 0;
}

bool IsNetworkDrive(const char* path)
{
    // Links must be resolved before the lookup, because the table matches by mount point. A link
    // /home/u/data to /mnt/share would otherwise be judged by the file system that holds /home/u.
    const CZRPath full = PhysicalPath(path);
    CZRMountTable mounts;
    return !full.IsEmpty() && mounts.Read() && mounts.IsOnNetwork(full);
}

CZRPath GetUNCPath(const char* path)
{
    const CZRPath full = PhysicalPath(path);
    CZRMountTable mounts;
    if (!full.IsEmpty() && mounts.Read()) {
        CZRPath remote = mounts.GetRemotePath(full);
        if (!remote.IsEmpty())
            return remote;
    }
    // The fallback is built from the path as given, not from its resolved form, so links stay in
    // it.
    return CZRPath(path);
}

// --- standard folders ---------------------------------------------------------------------------

CZRPath GetWindowsDirectoryPath()
{
    return CZRPath();
}

CZRPath GetTempDirectoryPath()
{
    char buffer[kMaxFolderPathBytes];
    const DWORD length = GetTempPath(sizeof buffer, buffer);
    // A length equal to the buffer size leaves no room for the terminating zero, so it counts as a
    // failure just like 0.
    if (length == 0 || length >= sizeof buffer)
        return CZRPath();
    return CZRPath(buffer);
}

CString GetWinDirPath()
{
    return EnvOrEmpty("WINDIR");
}

CString GetProgramFilesPath()
{
    const CString value = EnvOrEmpty("PROGRAMFILES");
    return value.IsEmpty() ? CString("/opt") : value;
}

CString GetUserProfilePath()
{
    const CString value = EnvOrEmpty("USERPROFILE");
    return value.IsEmpty() ? CString(Home()) : value;
}

CString GetAppDataPath()
{
    const CString value = EnvOrEmpty("APPDATA");
    return value.IsEmpty() ? CString(ConfigHome()) : value;
}

CString GetCommonProgramFilesPath()
{
    return EnvOrEmpty("COMMONPROGRAMFILES");
}

CString GetSystemRootPath()
{
    return EnvOrEmpty("SYSTEMROOT");
}

CZRPath GetExecutablePath()
{
    return CZRPath(platform::ExecutablePath());
}

CZRPath GetModuleName(HINSTANCE module)
{
    const std::string file = platform::ModuleFileName(module);
    return file.empty() ? CZRPath() : CZRPath(CZRPath(file).GetFileName());
}

CZRPath GetModuleTitle(HINSTANCE module)
{
    const std::string file = platform::ModuleFileName(module);
    return file.empty() ? CZRPath() : CZRPath(CZRPath(file).GetFileTitle());
}

CZRPath GetModuleExtension(HINSTANCE module)
{
    const std::string file = platform::ModuleFileName(module);
    return file.empty() ? CZRPath() : CZRPath(CZRPath(file).GetExtension());
}

CZRPath GetSpecialFolderPath(int csidl)
{
    // Clearing the high byte leaves the bare folder number: CSIDL_FLAG_CREATE with CSIDL_APPDATA,
    // 0x801A, becomes 0x001A.
    switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return Below(Home(), "/Desktop");
    case CSIDL_PERSONAL:
        return Below(Home(), "/Documents");
    case CSIDL_PROGRAMS:
        return Below(DataHome(), "/applications");
    case CSIDL_COMMON_PROGRAMS:
        return CZRPath("/usr/share/applications");
    case CSIDL_STARTUP:
        return Below(ConfigHome(), "/autostart");
    case CSIDL_COMMON_STARTUP:
        return CZRPath("/etc/xdg/autostart");
    case CSIDL_FONTS:
        return CZRPath("/usr/local/share/fonts");
    case CSIDL_APPDATA:
        // The empty rest yields the base folder itself, and still an empty path when the base is
        // unknown.
        return Below(ConfigHome(), "");
    case CSIDL_LOCAL_APPDATA:
        return Below(DataHome(), "");
    case CSIDL_COMMON_APPDATA:
        return CZRPath("/var/lib");
    case CSIDL_SYSTEM:
        return GetSystemDirectoryPath();
    case CSIDL_PROGRAM_FILES:
        return CZRPath("/opt");
    case CSIDL_PROFILE:
        return Below(Home(), "");
    default:
        return CZRPath();
    }
}

CZRPath GetCurrentDirectoryPath()
{
    char buffer[kMaxFolderPathBytes];
    const DWORD length = GetCurrentDirectory(sizeof buffer, buffer);
    if (length == 0 || length >= sizeof buffer)
        return CZRPath();
    return CZRPath(buffer);
}

bool SetCurrentDirectoryPath(const char* path)
{
    // The change affects relative paths in all threads of the process. A null path is refused
    // before the system is asked.
    return path != nullptr && SetCurrentDirectory(path) != FALSE;
}

// --- generated names --------------------------------------------------------------------------

CZRPath MakeTimeStampNameNow(int withYear)
{
    return CZRPath(MakeTimeStampName(Now(), withYear != 0));
}

CZRPath MakeRandomTimeStampName(int64_t time, int dash, int withYear)
{
    CString name = MakeTimeStampName(time, withYear != 0);
    if (dash != 0)
        name += '-';
    name += MakeRandomLetters();
    return CZRPath(name);
}

CZRPath MakeRandomTimeStampName(int dash, int withYear)
{
    return MakeRandomTimeStampName(Now(), dash, withYear);
}

CZRPath MakeFormattedTimeName(int64_t time, const char* format)
{
    if (format == nullptr)
        return CZRPath();
    const auto seconds = static_cast<time_t>(time);
    struct tm local {};
    // localtime_r fills the caller's own structure instead of the C library's shared one, so that
    // concurrent calls do not overwrite each other's time.
    if (localtime_r(&seconds, &local) == nullptr)
        return CZRPath();
    char buffer[kFormattedNameBytes];
    const size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    // strftime returns 0 both when the text does not fit and when it is empty, and the buffer may
    // not be used after an overflow; both cases give an empty name.
    if (length == 0)
        return CZRPath();
    return CZRPath(CString(buffer, static_cast<int>(length)));
}

CZRPath MakeFormattedTimeName(const char* format)
{
    return MakeFormattedTimeName(Now(), format);
}

// The prefix appears only in the returned name, which has neither folder nor extension; the file
// in the temporary folder always starts with "TMP". For "TMP1A2B.tmp" and the prefix "log", the
// title without its first three characters gives "log1A2B".
CZRPath MakeTempFileName(const char* prefix)
{
    const CString start(prefix);
    const CZRPath folder = GetTempDirectoryPath();
    char created[MAX_PATH] = {};
    if (!folder.IsEmpty() && GetTempFileName(folder, "TMP", 0, created) != 0) {
        // "TMP<hex>.tmp": the hex part names the file that now holds the name.
        const CString title = CZRPath(created).GetFileTitle();
        return CZRPath(start + title.Mid(3));
    }
    // No file could be made: two values of a generator of our own, seeded with the time (the C
    // library's sequence of other callers stays undisturbed).
    CZRRandomizer random(static_cast<int>(Now()));
    // Two statements fix the order of the draws, which the evaluation order of function arguments
    // would leave open.
    const int first = random.Next();
    const int second = random.Next();
    // The widths are minimums, so larger values make a longer name: second 0x1F and first 0x0A
    // give "001F0A". Unlike the branch above, no file holds this name.
    return CZRPath(start + FormatString("%04X%02X", static_cast<unsigned>(second), static_cast<unsigned>(first)));
}

CZRPath MakeRandomLetters()
{
    // The fourth element stays zero and ends the text. The remainder lies in 0 to 25, so 27 gives
    // 1 and thus "B".
    char letters[4] = {};
    for (int i = 0; i < 3; ++i)
        letters[i] = static_cast<char>('A' + std::rand() % 26);
    return CZRPath(letters);
}

CZRPath MakeGuidName(int withDashes)
{
    return CZRPath(MakeGuidString(withDashes));
}
