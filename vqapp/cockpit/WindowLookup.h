// The lookup functions of the window watch: programs by their executable name or image path
// (from /proc), and the windows of other programs (from the windows published by processes of
// the same user, platform/ui/WindowPublication.h) or of this program. Any thread; no state.
#pragma once

#include "platform/core/Types.h"
#include "platform/ui/WindowPublication.h"

#include <optional>
#include <string>
#include <vector>

namespace WindowLookup {

// Whether a top-level window with that class and title (letter case ignored, nullptr any)
// exists in this program or is published by another.
bool WindowExists(const char* className, const char* title);
// Whether the foreground window of the desktop has that title (letter case ignored).
bool IsForegroundTitle(const std::optional<platform::PublishedWindow>& foreground, const char* title);

// The image path of a process ("/proc/<pid>/exe"); empty when it cannot be read.
std::string GetProcessImagePath(DWORD processId);
// A name without a folder ("cockpit.exe" or "cockpit") is compared with the image's file
// name, a name with a folder with the whole path; letter case ignored. Windows names of
// programs are mapped to their Linux files first.
bool MatchesImagePath(const std::string& name, const std::string& imagePath);
// True when a process of this user runs the program `name` (MatchesImagePath).
bool IsApplicationRunning(const std::string& name);
// The lowest id of a process of this user whose executable's file name is `executable`
// (letter case ignored); 0 when none.
DWORD FindProcessIdByName(const std::string& executable);
// The published top-level windows of that process (this program's own when it is this one).
std::vector<platform::PublishedWindow> ListProcessWindows(DWORD processId);
// Whether one of the windows of `processId` has a window (a child in this program, a top-level
// window in another) whose text equals `title`, letter case ignored, read with at most 80
// characters.
bool FindChildWindowByTitle(DWORD processId, const std::string& title);

}  // namespace WindowLookup
