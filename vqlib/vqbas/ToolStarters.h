// Finding and starting the installation's tools and the system's programs, opening a log file
// with the desktop's handler, and loading a library of the installation: the control-center
// program, the device configurator and the proxy configurator live in the installation's ctrl
// folder under their system names ("cockpit.exe", "nodesetup.exe", "relaysetup.exe"), each the
// Linux program that platform::MapSystemFileName gives for the name. The control's diagnosis
// window enables a tool's button only when its program is found. The configurators and the system's
// programs are started through ShellStartProcess (vqutilgui); "runas" starts as the calling user,
// since Linux has no consent prompt to raise rights.
//
// Free functions; the starters on the UI thread (ShellStartProcess), the finders and the loader
// from any thread. Nothing here waits for a started program. A start that fails is logged
// (component "KorvelBase") and answered false; nothing is shown.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Library.h"

// Set `path` to the program below the installation root (ctrl folder) and answer whether that
// file exists.
bool FindCockpit(CString& path);
bool FindNodesetup(CString& path);
bool FindRelaysetup(CString& path);

// Starts the control-center program of the ctrl folder with the argument line (split by the
// Windows rules), as the user and, when that fails, plainly; true when it was started.
bool StartCockpit(const char* arguments);
// Start the device configurator or the proxy configurator of the ctrl folder, without arguments,
// as the calling user (Linux starts every program so; there is no elevation to ask for); true
// when the program was started.
bool StartNodesetup();
bool StartRelaysetup();
// Opens the folder of the platform's event logs (KV_EVENTLOG_DIR, else /var/log/korvel) with the
// desktop's handler; false when the folder is missing or the handler could not be started.
bool StartEventViewer();
// Starts the on-screen keyboard "onboard" (looked for beside the program, then along PATH)
// without waiting; false when it is not installed.
bool StartOnScreenKeyboard();

// The file OpenLogFile opens for `fileName`: the name as it is when that is a file (a folder or
// device does not count), else the name joined to the installation's log folder when that is a
// file; as a full path. Empty when neither exists.
CString ResolveLogFilePath(const char* fileName);
// Opens the file ResolveLogFilePath gives with the desktop's handler (xdg-open); false when there
// is no such file or the handler could not be started.
bool OpenLogFile(const char* fileName);

// Loads a library of the installation by its bare file name, as LoadLibraryWithProcs does (the
// name as it is, then ctrl with ".dll" added to a name without extension); null when neither
// loads or the name is no bare file name. The caller frees the handle.
HMODULE LoadControlLibrary(const char* libraryName);
