// The installation root of a test or benchmark program's own, made by its main function (or a
// static object before it) before anything asks for the process's root, so that what the program
// and the helpers it starts write below their root (log files, log settings, configuration) never
// lands in the installation the product uses by default.
//
// The root lives as long as the process: a remover in a session of its own deletes the folder
// once the process and every process it forked have ended. A library's destructor that writes the
// process's first log line after main has returned still finds the root (a removed one would send
// it to the default root), and a program killed at a time-out leaves nothing behind either.
#pragma once

#include <string>

namespace kvtest {

// Unless KORVEL_ROOT_DIR names a root already: makes a fresh folder below /tmp (every user may
// enter it, so a helper run as an ordinary user finds the same root and falls back to no other),
// marks it as a root with ctrl/cockpit, names it in KORVEL_ROOT_DIR with automatic detection off
// and returns it; else returns an empty string. Throws std::runtime_error when the folder or its
// remover cannot be made. Call on the main thread while the process has no other threads.
std::string MakePrivateInstallRoot();

}  // namespace kvtest
