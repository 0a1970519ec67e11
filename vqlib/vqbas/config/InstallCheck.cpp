/*
 * Verifies the installation tree and copies the configuration files to and from stamped backup
 * folders. One table, indexed by the ConfigurationFile value, gives each file its name and its
 * path in a backup, and both directions work through it. A backup turns a time into a folder name;
 * restoring the newest backup parses such a name back into a time and then uses the same path
 * functions. System file names are mapped to their disk names just before a file is tested, copied
 * or read.
 */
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
#include <iterator>
#include <string>

namespace {

// The backup set in its order: the name in cnf (and in a backup folder) and the file's path in
// the backup folder of a stamp.
struct InstallBackupFile {
    ConfigurationFile file;
    const char* name;
    // Calling it also creates the folder of the stamp, which a backup relies on: the folder exists
    // before the copy starts.
    CString (*backupPath)(int64_t timeStamp);
};
constexpr InstallBackupFile kInstallBackupFiles[] = {
    {ConfigurationFile::Xml, "cockpit.xdb", GetBackupXmlPath},
    {ConfigurationFile::Language, "LanguageSetCenter.mdb", GetBackupLanguageDatabasePath},
    {ConfigurationFile::GagingLanguage, "LanguageSetGaging.mdb", GetBackupGagingLanguageDatabasePath},
    {ConfigurationFile::System, "SysConfig.mdb", GetBackupSystemDatabasePath},
    {ConfigurationFile::PreBalancing, "PBConfig.mdb", GetBackupPreBalancingDatabasePath},
    {ConfigurationFile::Ini, "cockpit.ini", GetBackupIniPath},
};

// The table is indexed by the enum.
constexpr bool InstallBackupTableInOrder()
{
    for (size_t i = 0; i < std::size(kInstallBackupFiles); ++i) {
        // The first test makes a lookup by enum value hit its own row, the second holds
        // kConfigurationFiles to the same order. A table longer than that array would index past
        // its end, which a constant expression turns into a compile error.
        if (static_cast<size_t>(kInstallBackupFiles[i].file) != i ||
            kConfigurationFiles[i] != kInstallBackupFiles[i].file)
            return false;
    }
    // The loop sees just the rows that exist; equal sizes rule out a configuration file without a
    // row.
    return std::size(kInstallBackupFiles) == std::size(kConfigurationFiles);
}
static_assert(InstallBackupTableInOrder());

const InstallBackupFile& InstallBackupEntry(ConfigurationFile file)
{
    return kInstallBackupFiles[static_cast<size_t>(file)];
}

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
    // A source that cannot be read, or is larger than the limit, ends here with the target
    // untouched.
    if (result)
        result = platform::AtomicWriteFile(target.StdString(), bytes);
    if (!result)
        ::SetLastError(result.error);
    return static_cast<bool>(result);
}

}  // namespace

bool CheckInstallation(CString& message)
{
    // The root stands before its sub-folders, so the message names the topmost folder that fails.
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
    // Zero or a negative time means bak itself. For example, 1704067260 (1 January 2024, 00:01:00
    // UTC) gives the sub-folder "202400000060": year 2024, day 000, second 00060.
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

const char* GetConfigurationFileName(ConfigurationFile file)
{
    return InstallBackupEntry(file).name;
}

bool BackupConfigurationFile(ConfigurationFile file, int64_t timeStamp)
{
    const InstallBackupFile& entry = InstallBackupEntry(file);
    const CString source = InstallDiskFile(InstallJoin(GetConfigDirectory(), entry.name));
    return CopyFileChecked(source, InstallDiskFile(entry.backupPath(timeStamp)), false);
}

bool BackupConfigurationFiles(bool xml, bool language, bool gagingLanguage, bool system, bool preBalancing, bool ini)
{
    // One reading of the clock: every file of this backup goes into the same folder.
    const int64_t time = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
    // Must follow the order of the enum, because the loop picks each flag by the enum value; a
    // flag moved here would select another file.
    const bool selected[] = {xml, language, gagingLanguage, system, preBalancing, ini};
    bool all = true;
    for (const ConfigurationFile file : kConfigurationFiles) {
        // The copy stands left of && so that it still runs after an earlier failure; the other way
        // round, the first failed file would stop all later copies.
        if (selected[static_cast<size_t>(file)])
            all = BackupConfigurationFile(file, time) && all;
    }
    return all;
}

bool ParseBackupStamp(const char* name, int64_t& time)
{
    if (name == nullptr || std::strlen(name) != 12)
        return false;
    for (int i = 0; i < 12; ++i) {
        // Signs and blanks, which std::stoi would accept, are refused here, and on digits alone
        // the conversions below cannot throw. The cast is needed because isdigit is undefined for
        // negative char values.
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    const std::string text(name);
    // For example "202403243200" splits into 2024, 032 and 43200: day 32 counted from 0 is 2
    // February, and 43200 seconds are 12:00 UTC.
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
    int64_t backupTime = timeStamp;
    if (timeStamp == 0) {
        CStringList names;
        if (!ListSubdirectories(InstallJoin(GetBackupDirectory(), "*"), names, false, true))
            return false;
        // Stamps have a fixed width and run from year to second, so in name order the last one is
        // the newest. A last name that is no stamp ends the restore before any file is touched.
        if (!ParseBackupStamp(names.GetTail(), backupTime))
            return false;
    }
    const bool selected[] = {xml, language, gagingLanguage, system, preBalancing, ini};
    bool all = true;
    for (const InstallBackupFile& entry : kInstallBackupFiles) {
        if (!selected[static_cast<size_t>(entry.file)])
            continue;
        const CString source = InstallDiskFile(entry.backupPath(backupTime));
        const CString target = InstallDiskFile(InstallJoin(GetConfigDirectory(), entry.name));
        // The files are replaced one by one: a failure neither stops the later ones nor undoes the
        // earlier ones, so false can mean that part of cnf was restored.
        all = InstallReplaceFile(source, target) && all;
    }
    return all;
}
