/*
 * Turns the starter's argument list into a launch description and looks up the program folder.
 * ParseStarterArguments works on a copy of the list, from which StarterTakeDelay cuts each delay
 * option, so what remains is what the started program receives. The folder search accepts only a
 * folder holding the cockpit file.
 */
#include "tools/starter/StarterOptions.h"

#include <cstdlib>
#include <filesystem>

namespace {

bool StarterHasProgram(const std::string& folder)
{
    // An empty folder is refused first, as the joined path would then name a file in the root
    // directory. With the error code a failed lookup gives false instead of throwing.
    std::error_code error;
    return !folder.empty() && std::filesystem::is_regular_file(folder + "/" + kStarterCockpitProgram, error);
}

// Removes the first occurrence of the option and its value; the value, or `fallback`.
int StarterTakeDelay(std::vector<std::string>& arguments, const char* option, int fallback)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != option)
            continue;
        if (i + 1 >= arguments.size()) {
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
            return fallback;
        }
        const int value = static_cast<int>(std::strtol(arguments[i + 1].c_str(), nullptr, 10));
        // The end of the range is exclusive: with i = 1, entries 1 and 2 go.
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return value;
    }
    return fallback;
}

}  // namespace

bool IsStarterInteractive(const std::vector<std::string>& arguments)
{
    return arguments.size() > 1 && arguments[1] == "/debug";
}

StarterLaunch ParseStarterArguments(const std::vector<std::string>& arguments)
{
    StarterLaunch launch;
    launch.handOn = arguments;
    for (const std::string& argument : arguments)
        launch.viewer = launch.viewer || argument == "/mode:start";
    launch.startDelayMs = StarterTakeDelay(launch.handOn, "/cockpit-start-timeout", 0);
    launch.closeDelayMs = StarterTakeDelay(launch.handOn, "/starter-close-timeout", kStarterDefaultCloseDelayMs);
    if (launch.closeDelayMs < launch.startDelayMs)
        launch.closeDelayMs = launch.startDelayMs;
    return launch;
}

std::string FindStarterProgramFolder(const std::string& ownFolder, const std::string& rootVariable)
{
    if (StarterHasProgram(ownFolder)) {
        std::error_code error;
        // Dot parts are resolved by text only: "/opt/a/../ctrl" becomes "/opt/ctrl".
        const std::filesystem::path absolute = std::filesystem::absolute(ownFolder, error);
        return error ? ownFolder : absolute.lexically_normal().string();
    }
    if (!rootVariable.empty() && StarterHasProgram(rootVariable + "/ctrl"))
        return rootVariable + "/ctrl";
    return std::string();
}
