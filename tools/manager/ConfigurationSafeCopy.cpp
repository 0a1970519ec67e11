/*
 * Snapshots the configuration before an import and undoes the import's writes from that snapshot.
 * Save builds one list of paths, the fixed configuration files followed by the log settings files
 * found at that moment, and records an entry for each in m_entries. Restore walks those entries
 * and then lists the log folder a second time to find newcomers. The entries are held in memory,
 * so both calls have to be made on the same object, Save first.
 */
#include "tools/manager/ConfigurationSafeCopy.h"

#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// The databases may be large; the store and the INI file are small.
constexpr size_t kSafeCopyMaxBytes = size_t{1} << 30;
constexpr char kLogSettingsPattern[] = "xdb_*.xdb";

// The copies lie side by side in one folder under their last path part: "/a/cnf/x.ini" becomes
// "x.ini".
std::string SafeCopyBaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The log settings files in the log folder now, as paths.
std::vector<std::string> SafeCopyLogSettingsFiles()
{
    std::vector<std::string> files;
    CStringList names;
    ListFiles(CZRPath(GetLogDirectory()).Append(kLogSettingsPattern).GetString(), names, 0, 1);
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
        files.push_back(CZRPath(GetLogDirectory()).Append(names.GetNext(pos)).GetString());
    return files;
}

}  // namespace

bool CConfigurationSafeCopy::Save(const CString& folder)
{
    // A second Save starts over, so entries that point into an earlier folder cannot mix with the
    // new ones.
    m_entries.clear();
    m_strFolder = folder;
    if (!CreateDirectoryPath(folder.GetString()))
        return false;
    std::vector<std::string> files;
    for (const ConfigurationFile file : kConfigurationFiles) {
        CZRPath path(GetConfigDirectory());
        files.push_back(platform::MapSystemFileName(path.Append(GetConfigurationFileName(file)).GetString()));
    }
    const std::vector<std::string> logSettings = SafeCopyLogSettingsFiles();
    files.insert(files.end(), logSettings.begin(), logSettings.end());

    bool all = true;
    for (const std::string& live : files) {
        CEntry entry;
        entry.live = live;
        struct stat status {};
        if (::stat(live.c_str(), &status) != 0) {
            // Missing: the import may make it, and a restore removes it again.
            all = errno == ENOENT && all;
            m_entries.push_back(entry);
            continue;
        }
        entry.mode = status.st_mode & 07777;
        // Set before the copy is tried: an empty path means the file did not exist, so after a
        // failed copy Restore tries to read the copy instead of deleting the live file.
        entry.saved = CZRPath(folder).Append(SafeCopyBaseName(live).c_str()).GetString();
        std::string bytes;
        const bool copied = platform::ReadWholeFile(live, bytes, kSafeCopyMaxBytes) &&
                            platform::AtomicWriteFile(entry.saved, bytes, entry.mode);
        all = copied && all;
        m_entries.push_back(entry);
    }
    return all;
}

// Needs a Save before it: without entries, every log settings file found would count as new and be
// deleted.
bool CConfigurationSafeCopy::Restore() const
{
    bool all = true;
    std::vector<std::string> known;
    for (const CEntry& entry : m_entries) {
        known.push_back(entry.live);
        if (entry.saved.empty()) {
            // The deletion stands left of &&, so it still runs after an earlier failure.
            all = DeleteFileEx(entry.live.c_str(), false) && all;
            continue;
        }
        std::string bytes;
        all = platform::ReadWholeFile(entry.saved, bytes, kSafeCopyMaxBytes) &&
              platform::AtomicWriteFile(entry.live, bytes, entry.mode) && all;
    }
    // Log settings files the import wrote that were not there before.
    for (const std::string& file : SafeCopyLogSettingsFiles()) {
        if (std::find(known.begin(), known.end(), file) == known.end())
            all = DeleteFileEx(file.c_str(), false) && all;
    }
    return all;
}
