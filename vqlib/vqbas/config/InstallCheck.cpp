#include "vqlib/vqbas/config/InstallCheck.h"

#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// The backup set in its order: the name in cnf (and in a backup folder).
constexpr const char* kInstallBackupNames[6] = {"cockpit.xdb",    "LanguageSetCenter.mdb", "LanguageSetGaging.mdb",
                                                "SysConfig.mdb",  "PBConfig.mdb",          "cockpit.ini"};

// Largest configuration file a restore reads, in bytes: the databases stay far below it.
constexpr size_t kInstallRestoreMaxBytes = size_t{1} << 30;

// The file that stands for a system file name on disk.
CString InstallDiskFile(const CString& path)
{
    return CString(platform::MapSystemFileName(path.StdString()).c_str());
}

CString InstallJoin(const CString& folder, const char* name)
{
    return CZRPath(folder).Append(name);
}

// Replaces the target with the source's bytes only when they were written whole (temporary file
// beside the target, renamed over it); otherwise the target keeps its content.
bool InstallReplaceFile(const CString& source, const CString& target)
{
    std::string bytes;
    platform::FileResult result = platform::ReadWholeFile(source.StdString(), bytes, kInstallRestoreMaxBytes);
    if (result)
        result = platform::AtomicWriteFile(target.StdString(), bytes);
    if (!result)
        ::SetLastError(result.error);
    return static_cast<bool>(result);
}

}  // namespace

bool CheckInstallation(CString& message)
{
    const CString folders[] = {GetRootDirectoryPath(), GetConfigDirectory(), GetLogDirectory(), GetControlDirectory(),
                               GetHelpDirectory()};
    for (const CString& folder : folders) {
        EnsureDirectory(folder);
        if (!IsDirectory(folder)) {
            message = "missing directory " + folder;
            return false;
        }
    }
    const CString files[] = {GetXmlDatabasePath(),          GetLanguageDatabasePath(), GetGagingLanguageDatabasePath(),
                             GetPreBalancingDatabasePath(), GetSystemDatabasePath(),   GetIniFilePath()};
    for (const CString& file : files) {
        const CString onDisk = InstallDiskFile(file);
        if (!IsFile(onDisk)) {
            message = "missing file " + onDisk;
            return false;
        }
    }
    return true;
}

CString GetBackupDirectory(int64_t timeStamp)
{
    CString folder = GetBackupDirectory();
    if (timeStamp > 0)
        folder = InstallJoin(folder, MakeTimeStampName(timeStamp, true));
    EnsureDirectory(folder);
    return folder;
}

CString GetBackupXmlPath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "cockpit.xdb");
}

CString GetBackupLanguageDatabasePath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "LanguageSetCenter.mdb");
}

CString GetBackupGagingLanguageDatabasePath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "LanguageSetGaging.mdb");
}

CString GetBackupPreBalancingDatabasePath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "PBConfig.mdb");
}

CString GetBackupSystemDatabasePath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "SysConfig.mdb");
}

CString GetBackupIniPath(int64_t timeStamp)
{
    return InstallJoin(GetBackupDirectory(timeStamp), "cockpit.ini");
}

bool BackupConfigurationFiles(bool xml, bool language, bool gagingLanguage, bool system, bool preBalancing, bool ini)
{
    // One reading of the clock: every file of this backup goes into the same folder.
    const int64_t time = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
    const bool selected[6] = {xml, language, gagingLanguage, system, preBalancing, ini};
    bool all = true;
    for (int i = 0; i < 6; ++i) {
        if (!selected[i])
            continue;
        const CString source = InstallDiskFile(InstallJoin(GetConfigDirectory(), kInstallBackupNames[i]));
        const CString target = InstallDiskFile(InstallJoin(GetBackupDirectory(time), kInstallBackupNames[i]));
        all = CopyFileChecked(source, target, false) && all;
    }
    return all;
}

bool ParseBackupStamp(const char* name, int64_t& time)
{
    if (name == nullptr || std::strlen(name) != 12)
        return false;
    for (int i = 0; i < 12; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    const std::string text(name);
    const int year = std::stoi(text.substr(0, 4));
    const int day = std::stoi(text.substr(4, 3));
    const int seconds = std::stoi(text.substr(7, 5));
    // The stamp is UTC whatever the machine's time zone.
    time = MakeTimeFromStamp(year, day, seconds, true);
    return true;
}

bool RestoreConfigurationFiles(int64_t timeStamp, bool xml, bool language, bool gagingLanguage, bool system,
                               bool preBalancing, bool ini)
{
    CString backupFolder;
    if (timeStamp == 0) {
        CStringList names;
        if (!ListSubdirectories(InstallJoin(GetBackupDirectory(), "*"), names, false, true))
            return false;
        int64_t newest = 0;
        if (!ParseBackupStamp(names.GetTail(), newest))
            return false;
        backupFolder = GetBackupDirectory(newest);
    } else {
        backupFolder = GetBackupDirectory(timeStamp);
    }
    const bool selected[6] = {xml, language, gagingLanguage, system, preBalancing, ini};
    bool all = true;
    for (int i = 0; i < 6; ++i) {
        if (!selected[i])
            continue;
        const CString source = InstallDiskFile(InstallJoin(backupFolder, kInstallBackupNames[i]));
        const CString target = InstallDiskFile(InstallJoin(GetConfigDirectory(), kInstallBackupNames[i]));
        all = InstallReplaceFile(source, target) && all;
    }
    return all;
}
