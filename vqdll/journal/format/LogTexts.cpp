/*
 * Builds texts the log needs about itself: a framed banner for a setup problem, the list of
 * configuration lines, and an application name derived from the program's path. The three
 * functions are independent, keep no state and write nothing themselves; they return the text to
 * the caller. An empty name from DetectApplicationName means that the path gave no usable one.
 */
#include "vqdll/journal/format/LogTexts.h"

#include <cctype>
#include <cstdio>

namespace journal {
namespace {

constexpr const char* kLogLetters[5] = {
    "LL     OOOOOO  GGGGGG   ", "LL     OO  OO  GG       ", "LL     OO  OO  GG GGG   ",
    "LL     OO  OO  GG  GG   ", "LLLLL  OOOOOO  GGGGGG   ",
};

// With "** " before it and 24 characters of letters behind it, a row is 3 + 51 + 24 = 78
// characters, as wide as the lines of stars. A longer message is not cut and would push the
// letters out of line.
constexpr int kMessageWidth = 51;  // characters of a message line before the block letters

struct BannerLines {
    const char* lines[5];
};

BannerLines LinesOf(LogBanner banner)
{
    // The pointers refer to string literals, so they stay valid after the return. A value without
    // a case of its own gets the log file message.
    switch (banner) {
    case LogBanner::CalledTwice:
        return {{"Logging ERROR !!!", "LOG_SETAPPLICATION(Name)", "called twice", "", "==> Logging DISABLED"}};
    case LogBanner::NamedAfterDisabled:
        return {{"Logging ERROR !!!", "maybe LOG_SETAPPLICATION(Name)", "called after first LOG", "",
                 "==> Logging DISABLED"}};
    case LogBanner::NameDetected:
        return {{"Logging WARNING !!!", "use LOG_SETAPPLICATION(Name)", "to set the Application name", "",
                 "==> Using ApplicationName"}};
    case LogBanner::FileNotCreated:
    default:
        return {{"Logging ERROR !!!", "Could not open or create Logfile", "", "", "==> Logging DISABLED"}};
    }
}

}  // namespace

std::string BuildBanner(LogBanner banner)
{
    const BannerLines lines = LinesOf(banner);
    std::string text(78, '/');
    text += '\n';
    text.append(78, '*');
    text += '\n';
    for (int i = 0; i < 5; ++i) {
        std::string message = lines.lines[i];
        if (message.size() < kMessageWidth)
            message.append(kMessageWidth - message.size(), ' ');
        text += "** ";
        text += message;
        text += kLogLetters[i];
        text += '\n';
    }
    text.append(78, '*');
    text += '\n';
    text.append(39, '\\');
    text += '\n';
    return text;
}

std::vector<std::string> BuildConfigSummary(const LogConfigSummary& summary)
{
    auto format = [](const char* pattern, auto... values) {
        // snprintf cuts at the buffer's size, so only the short numeric lines go through here.
        // Names, paths and the format are joined as strings and may have any length.
        char text[1024];
        std::snprintf(text, sizeof text, pattern, values...);
        return std::string(text);
    };
    std::vector<std::string> texts;
    texts.emplace_back("<Logging Configuration>\n");
    texts.push_back("\tApplicationName: " + summary.applicationName + "\n");
    texts.push_back(format("\tMasterLevel: %u\n", static_cast<unsigned>(summary.masterLevel)));
    texts.push_back(format("\tOutput: %d (1=Window, 2=File)\n", summary.outputDevices));
    if (summary.fileOpen) {
        texts.push_back("\tLogFileName: file://" + summary.logFilePath + "\n");
        texts.push_back(format("\t\tNumberLines until FileFlush: %d\n", summary.linesToFlush));
        texts.push_back(format("\t\tMaximumLogFileSize: %u\n", static_cast<unsigned>(summary.maxFileSize)));
    } else {
        texts.emplace_back("\tLogFile not active\n");
    }
    texts.push_back("\tLogFormat: " + summary.format + "\n");
    texts.emplace_back("</Logging Configuration>\n");
    return texts;
}

std::string DetectApplicationName(std::string_view programPath)
{
    std::string text(programPath);
    for (char& c : text)
        if (c == '/')
            c = '\\';

    const size_t slash = text.rfind('\\');
    // Only a dot in the file name marks an extension; a dot in a folder name does not.
    const size_t dot = text.rfind('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);

    std::string name;
    if (hasDot) {
        // The dot lies behind the last separator, so slash + 1 is at most the length of the
        // shortened text and substr cannot throw. "/opt/Plant.exe" gives "Plant"; "/opt/.cfg"
        // gives an empty name.
        name = text.substr(0, dot);
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
    } else if (slash != std::string::npos) {
        name = text.substr(slash + 1);
    } else if (text.size() > 8) {
        // A bare word needs more than eight characters, and the first eight must all be letters or
        // digits: "plantserver" gives "plantser", while "server" leaves the name empty.
        name = text.substr(0, 8);
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                name.clear();
                break;
            }
    }

    // Lower case comes before the comparisons below, so "Setup.exe" is turned down too. The cast
    // is needed because tolower is undefined for negative char values.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    name += "_detected";

    // An empty name shows here as the bare suffix. rfind with position 0 tests only the beginning,
    // so it turns down names that start with "_is", not those that contain it further on.
    if (name == "_detected" || name == "reboot_detected" || name == "setup_detected" ||
        name == " -l0x9  -your_launchersetup_detected" || name.rfind("_is", 0) == 0)
        return std::string();
    return name;
}

}  // namespace journal
