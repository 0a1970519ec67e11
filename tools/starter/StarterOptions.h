// The starter tool's command line and where it finds the control-center program: the mode
// ("/debug" first: interactive), the program ("/mode:start": the viewer), the two delays and the
// argument list handed on. Free functions without state, any thread.
#pragma once

#include <string>
#include <vector>

// The programs the starter starts, in the program folder. The viewer is a link to the
// control-center program, which runs in viewer mode with "/mode:start".
inline constexpr char kStarterCockpitProgram[] = "cockpit";
inline constexpr char kStarterViewerProgram[] = "CockpitViewer";
// The titles of their top-level windows.
inline constexpr char kStarterCockpitTitle[] = "Korvel Cockpit";
inline constexpr char kStarterViewerTitle[] = "Korvel System Viewer";

inline constexpr int kStarterDefaultCloseDelayMs = 1000;

struct StarterLaunch {
    bool viewer = false;                             // "/mode:start" among the arguments
    std::vector<std::string> handOn;                 // the arguments as received (own path first) without the delays
    int startDelayMs = 0;                            // "/cockpit-start-timeout"
    int closeDelayMs = kStarterDefaultCloseDelayMs;  // "/starter-close-timeout", never below the start delay
};

// "/debug" directly after the starter's own path.
bool IsStarterInteractive(const std::vector<std::string>& arguments);
// Reads and removes the first of each delay option with its value (a value that is no number
// counts 0; an option in last place is removed and keeps its default).
StarterLaunch ParseStarterArguments(const std::vector<std::string>& arguments);
// The program folder: the starter's own folder when the control-center program lies there, else
// "<root>/ctrl" when the root variable names a folder with it there, else empty.
std::string FindStarterProgramFolder(const std::string& ownFolder, const std::string& rootVariable);
