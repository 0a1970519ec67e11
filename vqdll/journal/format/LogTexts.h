// Texts that the log control writes to the debugger output (the banners of logging errors and
// warnings, the summary of the logging configuration) and the application name it derives from
// the program's path when a program logs before naming itself. Pure functions, callable from
// any thread.
#pragma once

#include "platform/core/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace journal {

enum class LogBanner {
    CalledTwice,         // a second SetApplicationName
    NamedAfterDisabled,  // SetApplicationName after logging was switched off
    NameDetected,        // the first line named the process (or found no name)
    FileNotCreated,      // the log file could not be opened or created
};

// Nine lines, each ended by "\n": 78 "/", 78 "*", five message lines with the word LOG in block
// letters, 78 "*", 39 "\".
std::string BuildBanner(LogBanner banner);

// What the configuration summary shows.
struct LogConfigSummary {
    std::string applicationName;
    DWORD masterLevel = 0;
    int outputDevices = 0;
    bool fileOpen = false;
    std::string logFilePath;  // full path of the open file
    int linesToFlush = 0;
    DWORD maxFileSize = 0;  // bytes
    std::string format;
};

// The texts of the summary, one per debugger-output call.
std::vector<std::string> BuildConfigSummary(const LogConfigSummary& summary);

// The application name of a program that did not name itself: its file name without folder and
// extension, in lower case, followed by "_detected"; empty for installers and programs without
// a recognisable name ("setup", "reboot", names beginning with "_is"). The text is the program's
// path or command line; "\" and "/" both separate folders.
std::string DetectApplicationName(std::string_view programPath);

}  // namespace journal
