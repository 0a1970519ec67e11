/*
 * Answers questions about running programs and their windows. Process lookups go through
 * OwnProcesses, read each image path from /proc and compare it in MatchesImagePath; window lookups
 * use the window functions for this program and the published windows for others. No result is
 * cached, so each call reflects the moment it is made, and a process may end between two steps.
 */
#include "vqapp/cockpit/WindowLookup.h"

#include "platform/core/FileNames.h"
#include "platform/core/Window.h"
#include "platform/ui/UserApi.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace WindowLookup {

namespace {

std::string Lower(std::string text)
{
    // The parameter is an unsigned char because tolower is undefined for negative values other
    // than EOF. The conversion goes byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// The processes of this user, by id, ascending.
std::vector<DWORD> OwnProcesses()
{
    std::vector<DWORD> processes;
    std::error_code error;
    // With the error code, a /proc that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Process directories have purely numeric names; entries such as self are passed over.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        struct stat info {};
        // A process that ended since the listing makes stat fail and is skipped like one of
        // another user.
        if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        processes.push_back(static_cast<DWORD>(std::strtoul(name.c_str(), nullptr, 10)));
    }
    // The order of a directory listing is unspecified; FindProcessIdByName relies on ascending ids
    // to return the lowest.
    std::sort(processes.begin(), processes.end());
    return processes;
}

std::string TitleOf(HWND hwnd)
{
    // Room for 80 characters and the terminating zero; longer texts are cut.
    char text[81] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

}  // namespace

bool WindowExists(const char* className, const char* title)
{
    if (::FindWindow(className, title) != nullptr)
        return true;
    return platform::FindPublishedWindow(className, title).has_value();
}

bool IsForegroundTitle(const std::optional<platform::PublishedWindow>& foreground, const char* title)
{
    // A true result implies that foreground holds a value, so a caller may then dereference it.
    return foreground && title != nullptr && SameNoCase(foreground->title, title);
}

std::string GetProcessImagePath(DWORD processId)
{
    char path[PATH_MAX] = {};
    const std::string link = "/proc/" + std::to_string(processId) + "/exe";
    // readlink writes no terminating zero, so the text is built from the returned length.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string image(path, static_cast<size_t>(length));
    // Linux appends this to the link of a program whose file was removed or replaced while it
    // runs. Cutting it lets /opt/k/cockpit (deleted) still match /opt/k/cockpit.
    constexpr std::string_view deleted = " (deleted)";
    if (image.size() > deleted.size() && image.compare(image.size() - deleted.size(), deleted.size(), deleted) == 0)
        image.resize(image.size() - deleted.size());
    return image;
}

bool MatchesImagePath(const std::string& name, const std::string& imagePath)
{
    // An image path that could not be read arrives here empty and matches nothing.
    if (name.empty() || imagePath.empty())
        return false;
    const std::string program = platform::MapSystemFileName(name);
    // Decided on the mapped name. Without a slash, cockpit matches /opt/k/Cockpit; with one, the
    // whole path has to agree.
    if (program.find('/') == std::string::npos) {
        const size_t slash = imagePath.rfind('/');
        return SameNoCase(program, slash == std::string::npos ? imagePath : imagePath.substr(slash + 1));
    }
    return SameNoCase(program, imagePath);
}

bool IsApplicationRunning(const std::string& name)
{
    for (DWORD processId : OwnProcesses()) {
        if (MatchesImagePath(name, GetProcessImagePath(processId)))
            return true;
    }
    return false;
}

DWORD FindProcessIdByName(const std::string& executable)
{
    if (executable.find('/') != std::string::npos)
        return 0;
    for (DWORD processId : OwnProcesses()) {
        if (MatchesImagePath(executable, GetProcessImagePath(processId)))
            return processId;
    }
    return 0;
}

std::vector<platform::PublishedWindow> ListProcessWindows(DWORD processId)
{
    std::vector<platform::PublishedWindow> windows;
    for (platform::PublishedWindow& window : platform::ListPublishedWindows()) {
        if (window.processId == processId)
            windows.push_back(std::move(window));
    }
    return windows;
}

bool FindChildWindowByTitle(DWORD processId, const std::string& title)
{
    // Id 0 is what FindProcessIdByName returns when nothing was found, so its result can be passed
    // in directly.
    if (processId == 0 || title.empty())
        return false;
    if (processId == static_cast<DWORD>(::getpid())) {
        struct Search {
            const std::string* title;
            bool found;
        } search{&title, false};
        // The callbacks cannot capture, so the search travels through the LPARAM.
        EnumWindows(
            [](HWND top, LPARAM data) {
                EnumChildWindows(
                    top,
                    [](HWND child, LPARAM inner) {
                        auto* s = reinterpret_cast<Search*>(inner);
                        const std::string text = TitleOf(child);
                        // Each child overwrites found, so both enumerations must stop at the first
                        // match; otherwise a later window would reset it to false.
                        s->found = !text.empty() && SameNoCase(text, *s->title);
                        return s->found ? FALSE : TRUE;
                    },
                    data);
                return reinterpret_cast<Search*>(data)->found ? FALSE : TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    for (const platform::PublishedWindow& window : ListProcessWindows(processId)) {
        // Cut to the same 80 characters as TitleOf, so both branches compare alike. A wanted title
        // longer than that matches nothing.
        if (!window.title.empty() && SameNoCase(window.title.substr(0, 80), title))
            return true;
    }
    return false;
}

}  // namespace WindowLookup
