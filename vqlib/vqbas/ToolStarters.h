// Finding and starting the installation's tools and opening a log file with the desktop's
// handler: the control-center program, the device configurator and the proxy configurator live in
// the installation's ctrl folder under their system names ("cockpit.exe", "nodesetup.exe",
// "relaysetup.exe"), each the Linux program that platform::MapSystemFileName gives for the name.
// The control's diagnosis window enables a tool's button only when its program is found.
//
// Free functions, callable from any thread; nothing here waits for a started program. A start
// that fails is logged (component "KorvelBase") and answered false; nothing is shown.
#pragma once

#include "platform/core/CString.h"

// Set `path` to the program below the installation root (ctrl folder) and answer whether that
// file exists.
bool FindCockpit(CString& path);
bool FindNodesetup(CString& path);
bool FindRelaysetup(CString& path);

// Start the device configurator or the proxy configurator of the ctrl folder, without arguments,
// as the calling user (Linux starts every program so; there is no elevation to ask for); true
// when the program was started.
bool StartNodesetup();
bool StartRelaysetup();

// The file OpenLogFile opens for `fileName`: the name as it is when that is a file (a folder or
// device does not count), else the name joined to the installation's log folder when that is a
// file; as a full path. Empty when neither exists.
CString ResolveLogFilePath(const char* fileName);
// Opens the file ResolveLogFilePath gives with the desktop's handler (xdg-open); false when there
// is no such file or the handler could not be started.
bool OpenLogFile(const char* fileName);
