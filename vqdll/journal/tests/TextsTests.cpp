// The debugger-output texts of the log control and the detected application name.
#include "vqdll/journal/format/LogTexts.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits at each line feed and drops it, so a trailing line feed adds no empty entry at the end
// and a missing one goes unnoticed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LogTexts, BannerLayout)
{
    const std::string text = journal::BuildBanner(journal::LogBanner::CalledTwice);
    // Checked on the raw text, because Lines gives the same result with or without the final line
    // feed.
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], std::string(78, '/'));
    EXPECT_EQ(lines[1], std::string(78, '*'));
    // The text column is padded to 51 characters: "Logging ERROR !!!" has 17, which leaves 34
    // spaces. With the leading "** " (3) and the lettering (24) the row comes to 78, the width of
    // the border lines.
    EXPECT_EQ(lines[2], "** Logging ERROR !!!" + std::string(51 - 17, ' ') + "LL     OOOOOO  GGGGGG   ");
    EXPECT_EQ(lines[3], "** LOG_SETAPPLICATION(Name)" + std::string(51 - 24, ' ') + "LL     OO  OO  GG       ");
    EXPECT_EQ(lines[4], "** called twice" + std::string(51 - 12, ' ') + "LL     OO  OO  GG GGG   ");
    EXPECT_EQ(lines[5], "** " + std::string(51, ' ') + "LL     OO  OO  GG  GG   ");
    EXPECT_EQ(lines[6], "** ==> Logging DISABLED" + std::string(51 - 20, ' ') + "LLLLL  OOOOOO  GGGGGG   ");
    EXPECT_EQ(lines[7], std::string(78, '*'));
    // The closing line is half as wide as the others, 39 of 78 characters.
    EXPECT_EQ(lines[8], std::string(39, '\\'));
}

TEST(LogTexts, EachBannerSaysWhatHappened)
{
    const std::pair<journal::LogBanner, const char*> cases[] = {
        {journal::LogBanner::NamedAfterDisabled, "called after first LOG"},
        {journal::LogBanner::NameDetected, "==> Using ApplicationName"},
        {journal::LogBanner::FileNotCreated, "Could not open or create Logfile"},
    };
    for (const auto& [banner, words] : cases)
        EXPECT_NE(journal::BuildBanner(banner).find(words), std::string::npos) << words;
}

TEST(LogTexts, DetectedApplicationNames)
{
    // The expected names are in lower case, without folder and extension, and hold at most eight
    // characters of the file name: "abcdefghijk" has eleven and keeps "abcdefgh". An empty result
    // means that no name is detected, as for the setup and reboot programs in either case of
    // letters.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Tools\\Viewer.exe", "viewer_detected"},
        {"/opt/korvel/ctrl/viewer", "viewer_detected"},
        {"/opt/korvel.v2/ctrl/Viewer", "viewer_detected"},  // a dot in a folder is no extension
        {"Viewer.exe", "viewer_detected"},
        {"abcdefghijk", "abcdefgh_detected"},
        {"abcdefg-ijk", ""},
        {"abcdefgh", ""},
        {"setup.exe", ""},
        {"C:\\Temp\\SETUP.EXE", ""},
        {"/tmp/reboot", ""},
        {"C:\\Temp\\_is1234.exe", ""},
        {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(journal::DetectApplicationName(path), name) << path;
}

TEST(LogTexts, ConfigurationSummary)
{
    journal::LogConfigSummary summary;
    summary.applicationName = "Line Tester";
    summary.masterLevel = 15;
    // Device bits add up: 3 is window (1) plus file (2).
    summary.outputDevices = 3;
    summary.fileOpen = true;
    // The path starts with a slash, so the expected link shows three slashes after "file:".
    summary.logFilePath = "/opt/korvel/log/log_Line_Tester.htm";
    summary.linesToFlush = 100;
    summary.maxFileSize = 100000000;
    summary.format = "MESSAGE";
    const std::vector<std::string> open = journal::BuildConfigSummary(summary);
    const std::vector<std::string> expectedOpen = {
        "<Logging Configuration>\n",
        "\tApplicationName: Line Tester\n",
        "\tMasterLevel: 15\n",
        "\tOutput: 3 (1=Window, 2=File)\n",
        "\tLogFileName: file:///opt/korvel/log/log_Line_Tester.htm\n",
        "\t\tNumberLines until FileFlush: 100\n",
        "\t\tMaximumLogFileSize: 100000000\n",
        "\tLogFormat: MESSAGE\n",
        "</Logging Configuration>\n",
    };
    EXPECT_EQ(open, expectedOpen);
    // The path stays set, which shows that the flag alone decides whether the file is reported.
    summary.fileOpen = false;
    const std::vector<std::string> closed = journal::BuildConfigSummary(summary);
    // One line replaces the three about the file (name, flush count, maximum size): 9 - 3 + 1 = 7.
    ASSERT_EQ(closed.size(), 7u);
    EXPECT_EQ(closed[4], "\tLogFile not active\n");
}

}  // namespace
