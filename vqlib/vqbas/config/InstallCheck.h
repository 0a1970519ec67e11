// The installation check and the backups of the configuration files: CheckInstallation tests the
// installation tree (creating missing folders) and its configuration files; the backups copy the
// six configuration files of cnf into bak/<stamp>, one sub-folder per backup named by a
// twelve-digit UTC stamp (year, day of the year from 0, seconds of the day), and a restore copies
// them back. A restored file replaces its target only when it was written whole: it goes to a
// temporary file beside the target that is then renamed over it.
//
// Free functions without state, callable from any thread; they log nothing (the caller reports).
// File names keep their system form ("SysConfig.mdb") and are mapped where a file is opened.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>

// Tests the root, cnf, log, ctrl and ctrl/help (creating each that is missing) and then the six
// configuration files. At the first folder that cannot be made, `message` becomes "missing
// directory <path>", at the first missing file "missing file <path>", and the answer is false;
// otherwise true and `message` is left alone.
bool CheckInstallation(CString& message);

// The six configuration files of a backup, in the order of the backup set.
enum class ConfigurationFile { Xml, Language, GagingLanguage, System, PreBalancing, Ini };
inline constexpr ConfigurationFile kConfigurationFiles[] = {
    ConfigurationFile::Xml,    ConfigurationFile::Language,     ConfigurationFile::GagingLanguage,
    ConfigurationFile::System, ConfigurationFile::PreBalancing, ConfigurationFile::Ini};
// Its name in cnf and in a backup folder ("cockpit.xdb", "LanguageSetCenter.mdb", ...).
const char* GetConfigurationFileName(ConfigurationFile file);

// Copies one file of cnf into the backup folder of `timeStamp` (seconds since 1970, UTC; the
// folder is made when missing), replacing a copy there; true on success. Every backup, the
// library's and the programs', copies through here.
bool BackupConfigurationFile(ConfigurationFile file, int64_t timeStamp);
// Copies each selected file of cnf (cockpit.xdb, LanguageSetCenter.mdb, LanguageSetGaging.mdb,
// SysConfig.mdb, PBConfig.mdb, cockpit.ini, in this order) into the backup folder of the current
// time; true when every selected copy succeeded (also when none was selected).
bool BackupConfigurationFiles(bool xml, bool language, bool gagingLanguage, bool system, bool preBalancing, bool ini);
// Copies each selected file of the backup `timeStamp` (seconds since 1970, UTC; 0: the newest
// backup) back into cnf. False when there is no backup to take (time stamp 0 and no sub-folder,
// or the newest one's name is no stamp) or any selected copy failed; a failed copy leaves its
// target as it was.
bool RestoreConfigurationFiles(int64_t timeStamp, bool xml, bool language, bool gagingLanguage, bool system,
                               bool preBalancing, bool ini);

// bak below the root, or its sub-folder of the stamp when timeStamp > 0; created when missing.
CString GetBackupDirectory(int64_t timeStamp);
// The file of that name in the backup folder of the stamp (created as GetBackupDirectory does).
CString GetBackupXmlPath(int64_t timeStamp);
CString GetBackupLanguageDatabasePath(int64_t timeStamp);
CString GetBackupGagingLanguageDatabasePath(int64_t timeStamp);
CString GetBackupPreBalancingDatabasePath(int64_t timeStamp);
CString GetBackupSystemDatabasePath(int64_t timeStamp);
CString GetBackupIniPath(int64_t timeStamp);

// The time (seconds since 1970, UTC) of a backup folder's name: exactly twelve digits, year, day
// of the year and seconds of the day; false for any other name.
bool ParseBackupStamp(const char* name, int64_t& time);
