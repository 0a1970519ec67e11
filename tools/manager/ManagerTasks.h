// The manager's administration tasks that need no window: registering the control, the
// installation's root-folder variable, removing old start-menu entries, the report files and
// opening a report.
//
// The control "tarvos.ocx" (the library Tarvos.so in the control directory) is loaded by its full
// path and its "DllRegisterServer" or "DllUnregisterServer" writes the platform registry.
// KORVEL_ROOT_DIR is a line of "korvel.conf" in the environment.d folder ("/etc/environment.d",
// or the folder KV_ENVIRONMENT_D_DIR names), read at the next login, and is set in the manager's
// own process at once. Start-menu entries are "<name>.desktop" files.
//
// UI thread (free of state besides the files they change).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// The environment.d folder setting and the file the variable is kept in.
inline constexpr const char* kManagerEnvironmentDirSetting = "KV_ENVIRONMENT_D_DIR";
inline constexpr const char* kManagerEnvironmentDefaultDir = "/etc/environment.d";
inline constexpr const char* kManagerEnvironmentFileName = "korvel.conf";
inline constexpr const char* kManagerRootDirVariable = "KORVEL_ROOT_DIR";
// Start-menu shortcuts.
inline constexpr const char* kManagerShortcutExtension = "desktop";

// Report files in the log directory.
CString GetRegisterReportPath();  // "env_register.txt"
CString GetImportReportPath();    // "env_import.txt"
CString GetValidateReportPath();  // "env_validate.txt"
CString GetBackupReportPath();    // "env_backup.txt"
// The settings file "CockpitManager.ini" in `directory`.
CString GetManagerIniPath(const char* directory);

// Writes a report (UTF-8 with byte-order mark) when the text is not empty, replacing an older
// one (owner and group may read it, nobody else); true when it was written.
bool WriteManagerReport(const char* path, const CString& text);
// Removes a report that a later success has made stale; nothing when there is none.
void RemoveManagerReport(const char* path);

// Registers (1) or unregisters (0) the control; 1 on success, else 0 and the message.
int RegisterControl(int registerFlag, CString& message);
// RegisterControl(1) and, when there is a message, the registration report; a success removes
// the report of an earlier failure. The result.
int RegisterControlWithReport();

// "<environment.d folder>/korvel.conf".
CString GetRootDirVariableFilePath();
// Sets (a path) or removes (empty) KORVEL_ROOT_DIR in korvel.conf (the folder made when missing;
// other lines kept) and in the own process; 1 on success. A path with a line break is refused.
int SetRootDirVariable(const char* path);

// Removes the shortcut "<relative>.desktop" below `programsFolder` and then its folder when no
// file is left in it (sub-folders do not count). 0 only when the shortcut could not be deleted.
int RemoveStartMenuFolder(const char* programsFolder, const char* relative);

// Opens the report in the desktop's text editor without waiting; where the desktop has no
// program for it (no xdg-open, or it refused), shows it read-only in a window of the manager.
// False, after an error box that says why, when the report can be neither opened nor read.
bool OpenReport(const char* path);
// Opens the event log folder on the desktop, or shows its logs (*.evt, by name) in a window of
// the manager; false, after an error box that says why, when neither can be done.
bool OpenEventLogView();

// The text "/help" shows, CR LF after each line.
CString GetManagerHelpText();
