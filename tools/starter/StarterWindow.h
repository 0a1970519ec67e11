// The starter tool's window (CockpitStarter): in the automatic mode it starts the control-center
// program or its viewer after the start delay and quits after the close delay; with "/debug"
// first it shows the interactive window (program folder, start and end buttons, argument lines,
// the windows found every 500 ms). A Qt program of its own; it meets the other programs only
// through the program folder, their command lines, their published window titles and their
// process ids.
// GUI thread. RunCockpitStarter owns the application and the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QMainWindow;

// Makes the application and the window, runs the event loop and returns its exit code.
int RunCockpitStarter(int argc, char** argv);

// The window for the argument list (the starter's own path first), the starter's own folder and
// the root variable's value; it starts its timers (and shows its warning) at once. Needs the
// application object.
std::unique_ptr<QMainWindow> CreateStarterWindow(const std::vector<std::string>& arguments,
                                                 const std::string& ownFolder, const std::string& rootVariable);
