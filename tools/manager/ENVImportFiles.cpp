// The file steps of the environment import (see ENVImport.h): databases of the old data sources,
// access rights of the copied files, the export of the old keys and the backup.
#include "tools/manager/ENVImport.h"
#include "tools/manager/FileAccessRights.h"
#include "tools/manager/RegistryTextExport.h"

#include "platform/core/Environment.h"
#include "platform/core/FileNames.h"
#include "platform/core/Profile.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row of the database import. `name` serves both as the key below ODBC.INI in the registry and
// as the section in odbc.ini; `target` is a bare file name until EnvCnfFile makes it a path.
struct EnvDataSource {
    const char* name;
    const char* target;  // in cnf
    bool keepExisting;
};

// The two language databases keep a file already in cnf, while PBConfig and SysConfig are copied
// even when the target exists.
const EnvDataSource kEnvDataSources[] = {
    {"Cockpit_LanguageSet", "LanguageSetCenter.mdb", true},
    {"Cockpit_LanguageSetGaging", "LanguageSetGaging.mdb", true},
    {"Cockpit_PBConfig", "PBConfig.mdb", false},
    {"Cockpit_SysConfig", "SysConfig.mdb", false},
};

struct EnvExport {
    const char* key;
    const char* file;
};

// The keys are listed with their plain path and again below Wow6432Node, where the entries of
// 32-bit programs live. The file names differ so that no export replaces another in the shared
// backup folder.
const EnvExport kEnvExports[] = {
    {"HKEY_LOCAL_MACHINE\\Software\\anselm korvel gmbh", "anselm-korvel-gmbh.reg"},
    {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\anselm korvel gmbh", "anselm-korvel-gmbh-x64.reg"},
    {"HKEY_LOCAL_MACHINE\\Software\\Korvel Quellmark GmbH", "korvel-quellmark-gmbh.reg"},
    {"HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Korvel Quellmark GmbH", "korvel-quellmark-gmbh-x64.reg"},
};

CString EnvDiskFile(const CString& path)
{
    return CString(platform::MapSystemFileName(path.GetString()).c_str());
}

CString EnvCnfFile(const char* name)
{
    CZRPath path(GetConfigDirectory());
    return EnvDiskFile(path.Append(name));
}

// The database file of a data source from unixODBC's odbc.ini files (the user's, then the
// system's): its "DBQ", else the SQLite driver's "Database".
bool EnvOdbcIniDatabase(const char* dataSource, CString& file)
{
    std::vector<std::string> inis;
    const CString user = GetEnvironmentText("ODBCINI");
    // ODBCINI names the file itself, while ODBCSYSINI below names a folder, so only the latter
    // gets "/odbc.ini" appended. An unset or empty variable falls back to the usual place.
    inis.push_back(!user.IsEmpty() ? user.GetString()
                                   : (std::string(GetEnvironmentText("HOME").GetString()) + "/.odbc.ini"));
    const CString system = GetEnvironmentText("ODBCSYSINI");
    inis.push_back(!system.IsEmpty() ? std::string(system.GetString()) + "/odbc.ini" : std::string("/etc/odbc.ini"));
    for (const std::string& ini : inis) {
        if (!IsFile(ini.c_str()))
            continue;
        // Both keys are tried in one file before the next file is opened, so a "Database" in the
        // user's file wins over a "DBQ" in the system's.
        for (const char* key : {"DBQ", "Database"}) {
            char value[4096] = {};
            // The call returns the number of characters copied, so a missing section, a missing
            // key and an empty value all give 0 and the search goes on.
            if (GetPrivateProfileString(dataSource, key, "", value, sizeof value, ini.c_str()) > 0) {
                file = value;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The registry comes first, and odbc.ini is read only when no registry key opens. A key that opens
// but has no usable DBQ fails the source at once, without a look into odbc.ini.
bool ImportDataSourceFile(const char* dataSource, const char* target, bool keepExisting, CZRStringStream& report)
{
    CZRStringStream& (*const line)(CZRStringStream&) = CZRStringStream::EndLine;
    const CString key = CString("SOFTWARE\\ODBC\\ODBC.INI\\") + dataSource;
    HKEY opened = nullptr;
    // Looks through the three roots in the 64-bit view, then in the 32-bit view. After the first
    // success the `opened == nullptr` test skips the remaining opens, which would otherwise
    // overwrite the handle and leak it.
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_USERS}) {
            if (opened == nullptr && RegOpenKeyEx(root, key.GetString(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS)
                opened = nullptr;
        }
    }
    CString database;
    if (opened != nullptr) {
        const bool read = ReadRegistryText(opened, "DBQ", database);
        RegCloseKey(opened);
        if (!read) {
            report << "\t failed query dbq from " << dataSource << line;
            return false;
        }
    } else if (!EnvOdbcIniDatabase(dataSource, database)) {
        report << "\t failed to find odbc dsn location of " << dataSource << line;
        return false;
    }
    // The old PC's file as named, else the file that stands for it here ("x.mdb" as "x.db").
    CString source = CZRPath(database);
    if (!IsFile(source.GetString()))
        source = EnvDiskFile(source);
    if (!IsFile(source.GetString())) {
        report << "\t failed due to missing file '" << database << "'" << line;
        return false;
    }
    // Tested after the source, so a missing old file fails the step even when the existing target
    // would have been kept.
    if (keepExisting && IsFile(target))
        return true;
    if (!CopyFileChecked(source.GetString(), target, false)) {
        report << "\t failed to import file " << line;
        report << "\t\t '" << source << "'" << line;
        report << "\t to"
               << "\t\t '" << target << "'" << line;
        return false;
    }
    return true;
}

bool ImportDatabases(CZRStringStream& report)
{
    bool all = true;
    // The call stands left of `&&` so that it runs even when an earlier source failed; with `all`
    // first, one failure would skip the remaining databases.
    for (const EnvDataSource& source : kEnvDataSources)
        all = ImportDataSourceFile(source.name, EnvCnfFile(source.target).GetString(), source.keepExisting, report) &&
              all;
    return all;
}

// A file whose rights cannot be set is reported and turns the result false, but the loop goes on
// to the next. Two empty folders give true.
bool UpdateConfigurationAccessRights(CZRStringStream& report)
{
    CZRStringStream& (*const line)(CZRStringStream&) = CZRStringStream::EndLine;
    // The names of both folders in one natural order, each with the folder it was found in.
    std::vector<std::pair<CString, CString>> files;
    for (const CString& folder : {GetConfigDirectory(), GetLogDirectory()}) {
        CStringList names;
        ListFiles((CZRPath(folder).Append("*")).GetString(), names, 0, 0);
        for (POSITION pos = names.GetHeadPosition(); pos != nullptr;)
            files.emplace_back(names.GetNext(pos), folder);
    }
    CStringList order;
    for (const auto& file : files)
        order.AddTail(file.first);
    SortStringList(order);
    bool all = true;
    for (POSITION pos = order.GetHeadPosition(); pos != nullptr;) {
        // The cnf files were listed first, so with "a.xdb" in both folders the name occurs twice
        // in `order`: the first round finds the cnf entry and erases it, the second finds the log
        // entry.
        const CString name = order.GetNext(pos);
        const auto found =
            std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == name; });
        if (found == files.end())
            continue;
        // Built before the erase below, which invalidates `found`.
        CZRPath path(found->second);
        path.Append(name);
        files.erase(found);  // a name in both folders is taken once from each
        if (!IsFile(path.GetString()))
            continue;
        if (GrantFullAccess(path.GetString())) {
            report << "\t update done for '" << name << "'" << line;
        } else {
            report << "\t failed to set access rights to '" << name << "'" << line;
            all = false;
        }
    }
    report << "\t done" << line;
    return all;
}

// The four files land in the folder that GetBackupDirectory gives for `runTime`, so the caller has
// to pass one value for the whole run to keep its backups together.
bool ExportRegistryData(CZRStringStream& report, int64_t runTime)
{
    CZRStringStream& (*const line)(CZRStringStream&) = CZRStringStream::EndLine;
    bool all = true;
    for (const EnvExport& item : kEnvExports) {
        report << "\t exporting " << item.key << line;
        CZRPath file(GetBackupDirectory(runTime));
        file.Append(item.file);
        if (ExportRegistryKeyText(item.key, file.GetString())) {
            report << "\t done" << line;
        } else {
            report << "\t failed to export registry data to '" << item.file << "'" << line;
            all = false;
        }
    }
    return all;
}

// The result is inverted against the other steps in this file: true means that at least one copy
// failed, so it cannot be chained with `&&` like them.
bool BackupConfiguration(int64_t time, CZRStringStream& report)
{
    // The copies are the installation library's; the report names them in the import's order.
    const ConfigurationFile order[] = {
        ConfigurationFile::Xml,          ConfigurationFile::Language, ConfigurationFile::GagingLanguage,
        ConfigurationFile::PreBalancing, ConfigurationFile::System,   ConfigurationFile::Ini};
    bool failed = false;
    for (const ConfigurationFile file : order) {
        if (!BackupConfigurationFile(file, time)) {
            report << "\t failed to backup 'korvel/cnf/" << GetConfigurationFileName(file) << "'"
                   << CZRStringStream::EndLine;
            failed = true;
        }
    }
    return failed;
}
