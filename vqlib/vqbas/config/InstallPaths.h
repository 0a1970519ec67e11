// The installation root and the fixed paths below it. Every deliverable carries these
// functions; the root is determined once per process (per deliverable's copy), on first use,
// from the program's own folder, the registered control or KORVEL_ROOT_DIR, and kept until the
// process ends or SetRootDirectory replaces it. Callable from any thread: the process-wide cache
// is guarded by a lock. Paths are Linux paths; the file names the system stores keep their
// Windows form ("cockpit.exe", "SysConfig.mdb") and are mapped with platform::MapSystemFileName
// where a file is looked for or opened.
//
// Tree below the root: cnf (configuration), ctrl (programs and libraries), ctrl/help, log, bak.
// A folder is an installation root when ctrl/cockpit (the program "cockpit.exe") exists in it.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/config/ControlClassId.h"
#include "vqlib/vqbas/util/ZRPath.h"

// Largest environment value taken as a root candidate, in bytes; a longer one is ignored.
inline constexpr size_t kMaxRootEnvironmentBytes = 4095;

// The root of one process (or a private one for a caller that fills its own).
class CRootDirCache {
public:
    // The root; determined with GetRootDirectory on the first call.
    CString GetPath();
    bool IsDetermined() const;
    void Set(const CString& path);

private:
    friend CString GetRootDirectory(CRootDirCache& cache);
    bool m_determined = false;
    CString m_path;
};

// The process-wide cache.
CRootDirCache& GetProcessRootDirCache();

// A copy of the process's root (determined on first use).
CString GetRootDirectoryPath();
// Makes the root that the candidate stands for the process's root; false (nothing changed)
// when the candidate is no installation.
bool SetRootDirectory(const char* candidate);
// Determines the root: the program's folder, else the registered control's folder, else the
// default root; an installation named by KORVEL_ROOT_DIR wins unless automatic detection is on.
CString GetRootDirectory(CRootDirCache& cache);
// The root a candidate folder stands for (the folder itself, or the parent of its "ctrl"
// folder), as a full path; empty when it is none.
CString DetectRootDirectory(const char* candidate);
bool IsRootDirectory(const char* directory);
// Whether KORVEL_ROOT_DIR_AUTO_DETECT is on.
bool IsRootAutoDetect();
// True unless the text is empty, "0", "false" or "FALSE".
bool IsSwitchTextOn(const char* text);
// $ALLUSERSPROFILE/korvel when that is set, else /opt/korvel.
CString GetDefaultRootDirectory();
CString GetRootDirectoryFromEnvironment();
CString GetEnvironmentText(const char* name);
// The full path of the running program's folder.
CString GetProgramDirectory();
// The registered control's file (default value of HKEY_CLASSES_ROOT\CLSID\{id}\InprocServer32)
// when its name is "Tarvos.ocx" (or its Linux file "Tarvos.so"), without regard to case.
CString GetControlRegistrationPath();
// The registered file whatever its name; empty when missing.
CString GetRegisteredControlPath();
CString GetControlDirectoryFromRegistration();
// The file name that stands for the control-center program in ctrl ("cockpit").
CString GetControlCenterProgramName();

// Fixed paths below the root (nothing is created or tested).
CString GetConfigDirectory();
CString GetIniFilePath();
CString GetXmlDatabasePath();
CString GetLanguageDatabasePath();
CString GetCustomLanguageDatabasePath();
CString GetGagingLanguageDatabasePath();
CString GetPreBalancingDatabasePath();
CString GetSystemDatabasePath();
CString GetPreBalancingTempFilePath();
CString GetViewerStarterFilePath();
CString GetControlDirectory();
CString GetHelpDirectory();
CString GetControlFilePath();
CString GetLogDirectory();
CString GetBackupDirectory();

// Creates the folders of the tree below the root (mode 0750) where they are missing; true
// when all exist afterwards.
bool EnsureInstallationDirectories();

// The marker file cnf/cockpit.tfe of a test facility.
bool IsTestFacility();
// Creates (on) or deletes (off) the marker; true when it is in the requested state afterwards.
bool SetTestFacility(bool on);
