// CVQENVImport: the import of an older installation of the system into the current installation
// tree. The older installation is known by its registry key (below HKEY_LOCAL_MACHINE, in the
// platform registry, where a REGEDIT4 export of the old PC was merged) and the folder that key
// names; the import copies its settings, INI file and databases, fixes the access rights,
// exports and removes the old keys and files, validates and backs up the new tree.
//
// Held by the manager's application object for the whole run; UI thread.
#pragma once

#include "tools/manager/OldInstallation.h"

#include "platform/core/CString.h"
#include "platform/core/Registry.h"
#include "vqlib/vqbas/util/ZRStringStream.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <cstdint>

class CVQENVImport {
public:
    CVQENVImport();
    virtual ~CVQENVImport();
    CVQENVImport(const CVQENVImport&) = delete;
    CVQENVImport& operator=(const CVQENVImport&) = delete;

    // Reads the default value of "<key>\InstallPath" (64-bit view) into the old folder; true when
    // it was read and names an existing folder. The old folder is not emptied first.
    bool ReadInstallPath();
    // The old installation's folder; empty while none is known.
    const CString& GetInstallPath() const { return m_strInstallPath; }
    bool IsInstallationKnown() const { return !m_strInstallPath.IsEmpty(); }
    void ClearInstallPath() { m_strInstallPath.Empty(); }
    // "SOFTWARE\Anselm Korvel GmbH\Korvel System 4700".
    const CString& GetRegistryKey() const { return m_strRegistryKey; }

    // Runs the import steps in order, each writing its lines (CR LF) into the report, until one
    // fails; the report text is then given to the caller whatever the result. False at once,
    // the caller's text unchanged, while no old installation is known. True when every step
    // succeeded (the old keys, files and uninstall entry are gone then).
    // Before the first step the configuration files are copied into the pre-import folder of
    // the run; when one of Steps 1 to 5 fails they are put back from there (the older
    // installation is still whole then). A failure from Step 6 on keeps the imported files. The
    // report's last line names the copy either way.
    bool Import(CString& report);

    // Step 1: the old key as the configuration store cnf/cockpit.xdb.
    bool ImportRegistry(CZRStringStream& report);
    // Step 2: the old folder's cockpit.ini to cnf.
    bool ImportIniFile(CZRStringStream& report);

    // The system folders the removal of the old installation touches (the tests set their own).
    void SetSystemFolders(const COldInstallationFolders& folders) { m_folders = folders; }

private:
    CString m_strRegistryKey;
    CString m_strInstallPath;
    COldInstallationFolders m_folders;
};

// Reads one registry value as text into a 260-byte buffer: REG_SZ gives the text, REG_DWORD the
// signed decimal number. False for a failed read, a length of 0 or above 259 bytes, or any
// other type (the text is then unchanged).
bool ReadRegistryText(HKEY key, const char* valueName, CString& text);

// Reads the key `keyName` below `parent` (64-bit view) into a new node `nodeName` below
// `parentNode`: values become entries (see ENVImport.cpp for the rules of names and texts,
// passwords and page lists), subkeys child nodes; a "logging" key gives no node but one log
// settings file per subkey. False when the key cannot be opened or no node can be made.
bool ImportRegistryKey(HKEY parent, const char* keyName, CZRXMLData& document, CZRXMLData::CNode* parentNode,
                       const char* nodeName);
// The log settings file log/xdb_<component, blanks as "_">.xdb of one subkey of "logging".
void ImportLogSettings(HKEY loggingKey, const char* component);

// Step 3: the four databases of the old data sources into cnf; all are tried.
bool ImportDatabases(CZRStringStream& report);
// One data source: its database file (DBQ of the ODBC key in the registry, else of unixODBC's
// odbc.ini) copied to the target; an existing target is kept when `keepExisting`.
bool ImportDataSourceFile(const char* dataSource, const char* target, bool keepExisting, CZRStringStream& report);
// Step 4: GrantFullAccess for every file of cnf and log, by name in natural order.
bool UpdateConfigurationAccessRights(CZRStringStream& report);
// Step 5: the old keys exported in the registry file's text form into the backup folder of the
// run time.
bool ExportRegistryData(CZRStringStream& report, int64_t runTime);
// The folder below the backup folder of the run time that keeps the configuration as it was
// before that run's import (made when missing).
CString GetPreImportBackupDirectory(int64_t runTime);
// Step 7: the six configuration files copied into the backup folder of the time. True when a
// copy FAILED (each failure writes its line, the other copies are still made).
bool BackupConfiguration(int64_t time, CZRStringStream& report);
