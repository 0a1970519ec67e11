// The log settings file: created with every default, read back into the components, refused
// values, and edits on disk picked up by the running program.
#include "ProbeRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>

namespace SettingsTests {

namespace {

using namespace journaltest;

TEST(LogSettings, NewFileHoldsEveryDefault)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", Named("Line Tester"), {}, result));
    EXPECT_TRUE(std::filesystem::exists(install.LogFile("log_Line_Tester.htm")));
    ASSERT_TRUE(std::filesystem::exists(install.SettingsFile("Line Tester")));

    const Setting expected[] = {
        {"config", "Filename", "log_Line_Tester.htm"},
        {"config", "MaxLogFileSize", "100000000"},
        {"config", "Level", "2147516431"},  // written by LogSetMasterLevel(0x8000800F)
        {"config", "OutputDevice", "2"},
        {"config", "Format", "DATETIME [THREAD] #3C;LEVELSTRING!14ID!6#3E; MESSAGE"},
        {"config", "FileLinesToFlush", "100"},
        {"config", "DisplayLoggingInformation", "1"},
        {"config", "NumberBytesInHexDumpLine", "16"},
        {"config", "HexDumpFormat", "0x%02X"},
        {"config", "DumpIndent", "3"},
        {"config", "StopOnAssert", "4700"},
        {"config", "LogLockEnabled", "1"},
        {"Net", "_Level", "4294967295"},
        {"Net", "_Version", "1"},
        {"Net", "_StopOnAssert", "4700"},
        {"Net", "Error", "1"},
        {"Net", "Warning", "2"},
        {"Net", "Information", "3"},
        {"Net", "Success", "4"},
        {"Net", "Debug", "16"},
        {"Net", "Interface", "15"},
        {"Net", "Error_Color", "16711680"},
        {"Net", "Warning_Color", "16750848"},
        {"Net", "Information_Color", "0"},
        {"Net", "Success_Color", "39168"},
        {"Net", "Debug_Color", "7368816"},
        {"Net", "Interface_Color", "7368816"},
        {"UserDefined", "Missing", "5"},
        {"UserDefined", "Greeting", "hello"},
        {"UserDefined", "Count", "12"},
        {"UserDefined", "Name", "abc"},
    };
    for (const Setting& setting : expected)
        EXPECT_EQ(install.ReadSetting("Line Tester", setting.section, setting.key), setting.value)
            << setting.section << "\\" << setting.key;

    EXPECT_EQ(result.facts.at("mask"), "0xF");
    EXPECT_EQ(result.facts.at("stop"), "1");
    EXPECT_EQ(result.facts.at("missing"), "5");
    EXPECT_EQ(result.facts.at("greeting"), "hello");
    EXPECT_EQ(result.facts.at("count"), "12");
    EXPECT_EQ(result.facts.at("name"), "abc");
    EXPECT_EQ(result.facts.at("filename"), "log_Line_Tester.htm");
    EXPECT_NE(result.debugOutput.find("\tApplicationName: Line Tester\n"), std::string::npos);
}

TEST(LogSettings, ComponentAndProcessSwitches)
{
    struct Case {
        const char* name;
        std::vector<Setting> settings;
        const char* mask;
        const char* stop;
    };
    const Case cases[] = {
        {"component level narrows the master", {{"Net", "_Level", "0x8004"}}, "0x4", "1"},
        {"hexadecimal master level", {{"config", "Level", "0x8000"}}, "0x8000", "1"},
        {"negative decimal reads as two's complement", {{"config", "Level", "-1"}}, "0xFFFFFFFF", "1"},
        {"component stop needs the process stop",
         {{"config", "StopOnAssert", "4700"}, {"Net", "_StopOnAssert", "1"}},
         "0xF",
         "1"},
        {"process stop is only 4700", {{"config", "StopOnAssert", "1"}}, "0xF", "0"},
        {"component stop off", {{"Net", "_StopOnAssert", "0"}}, "0xF", "0"},
    };
    for (const Case& c : cases) {
        ProbeInstall install;
        ProbeResult result;
        ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", Named("Switches"), c.settings, result)) << c.name;
        EXPECT_EQ(result.facts.at("mask"), c.mask) << c.name;
        EXPECT_EQ(result.facts.at("stop"), c.stop) << c.name;
    }
}

TEST(LogSettings, MissingMarkerValueIsReplacedByTheDefault)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", Named("Marker"),
                                     {{"config", "MaxLogFileSize", "0xA5A51234"}, {"config", "Format", ""}}, result));
    EXPECT_EQ(install.ReadSetting("Marker", "config", "MaxLogFileSize"), "100000000");
    EXPECT_EQ(install.ReadSetting("Marker", "config", "Format"),
              "DATETIME [THREAD] #3C;LEVELSTRING!14ID!6#3E; MESSAGE");
}

TEST(LogSettings, FileNameOutsideTheLogDirectoryIsRefused)
{
    for (const char* name : {"../escape.htm", "sub/inner.htm", "..", "a\\b.htm"}) {
        ProbeInstall install;
        ProbeResult result;
        ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", Named("Guard"), {{"config", "Filename", name}}, result))
            << name;
        EXPECT_EQ(result.facts.at("filename"), "log_Guard.htm") << name;
        EXPECT_TRUE(std::filesystem::exists(install.LogFile("log_Guard.htm"))) << name;
        EXPECT_FALSE(std::filesystem::exists(install.Root() + "/escape.htm")) << name;
        EXPECT_FALSE(std::filesystem::exists(install.LogDir() + "/sub")) << name;
        EXPECT_NE(result.debugOutput.find("leaves the log directory"), std::string::npos) << name;
    }
}

TEST(LogSettings, HexDumpFormatMustBeOneIntegerConversion)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "layout", Named("Dump Format"),
                                     {{"config", "Filename", "dump.txt"}, {"config", "HexDumpFormat", "%s%n"}},
                                     result));
    const std::string file = kvtest::ReadFile(install.LogFile("dump.txt"));
    EXPECT_NE(file.find("[4] ->\t0x41, 0x42, 0x00, 0x7A, "), std::string::npos);
    EXPECT_NE(result.debugOutput.find("is not one integer conversion"), std::string::npos);
}

// Edits of the running program's settings file take effect within about a second.
TEST(LogSettings, EditsOnDiskArePickedUpLive)
{
    ProbeInstall install;
    platform::Process probe = journaltest::StartProbe(install, "watch", Named("Live"));
    ASSERT_TRUE(probe.IsStarted());
    const std::string logFile = install.LogFile("log_Live.htm");
    auto fileHas = [&](const std::string& path, const std::string& part) {
        return kvtest::ReadFile(path).find(part) != std::string::npos;
    };
    ASSERT_TRUE(journaltest::WaitFor([&] { return fileHas(logFile, "beat 3"); }, 10000));
    EXPECT_EQ(install.ReadSetting("Live", "config", "Level"), "15");
    EXPECT_FALSE(fileHas(logFile, "debug beat"));

    // Level and format.
    const auto edited = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        install.WriteSettings("Live", {{"config", "Level", "0x800F"}, {"config", "Format", "LEVELSTRING|MESSAGE"}}));
    ASSERT_TRUE(journaltest::WaitFor([&] { return fileHas(logFile, "Debug|debug beat"); }, 5000));
    const auto pickedUp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - edited);
    EXPECT_LT(pickedUp.count(), 2500) << "the watcher looks once a second";
    EXPECT_TRUE(fileHas(logFile, "<div><strong>Level:</strong> 0x0000800F</div>\r\n"));

    // Debugger output only: the file is closed with its footer.
    ASSERT_TRUE(install.WriteSettings("Live", {{"config", "OutputDevice", "1"}}));
    ASSERT_TRUE(journaltest::WaitFor(
        [&] {
            const std::string text = kvtest::ReadFile(logFile);
            return text.size() > 9 && text.compare(text.size() - 9, 9, "</html>\r\n") == 0;
        },
        5000));
    ASSERT_TRUE(journaltest::WaitFor([&] { return fileHas(install.Work() + "/debug.txt", "Information|beat"); }, 5000));

    // Back to the file: a reload never empties it; it goes on after a new header.
    ASSERT_TRUE(install.WriteSettings("Live", {{"config", "OutputDevice", "2"}}));
    ASSERT_TRUE(journaltest::WaitFor(
        [&] {
            const std::string text = kvtest::ReadFile(logFile);
            const size_t footer = text.find("</html>\r\n");
            const size_t header = text.find("<!DOCTYPE", 1);
            return text.rfind("<!DOCTYPE", 0) == 0 && footer != std::string::npos && header > footer &&
                   text.find("Information|beat", header) != std::string::npos;
        },
        5000));
    EXPECT_TRUE(fileHas(logFile, "beat 3"));

    // A new file name closes the old file and opens the new one.
    ASSERT_TRUE(install.WriteSettings("Live", {{"config", "Filename", "renamed.htm"}}));
    ASSERT_TRUE(
        journaltest::WaitFor([&] { return fileHas(install.LogFile("renamed.htm"), "Information|beat"); }, 5000));
    EXPECT_TRUE(fileHas(logFile, "</html>\r\n"));

    // Stopping wakes the watcher at once: the last component ends without waiting for the
    // watcher's next look (measured in the program, so that a loaded machine's process start and
    // exit do not count).
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(StopProbe(install, probe, result));
    ASSERT_EQ(result.facts.count("stop_ms"), 1u);
    EXPECT_LT(std::stoi(result.facts.at("stop_ms")), 900);
    const std::string renamed = kvtest::ReadFile(install.LogFile("renamed.htm"));
    EXPECT_EQ(renamed.substr(renamed.size() - 9), "</html>\r\n");
}

// A quiet program's lines reach the file while it runs (its flush timer ticks every second) even
// when the flush count is far away. The wait is generous: a loaded machine starts the probe late.
TEST(LogSettings, LinesReachTheFileWithinASecond)
{
    ProbeInstall install;
    ASSERT_TRUE(install.WriteSettings("Quiet", {{"config", "FileLinesToFlush", "100000"}}));
    platform::Process probe = journaltest::StartProbe(install, "watch", Named("Quiet"));
    ASSERT_TRUE(probe.IsStarted());
    const std::string logFile = install.LogFile("log_Quiet.htm");
    EXPECT_TRUE(
        journaltest::WaitFor([&] { return kvtest::ReadFile(logFile).find("beat 1<") != std::string::npos; }, 10000));
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(StopProbe(install, probe, result));
}

// A settings file that does not load is reported, once for each state of the file, and changes
// nothing: at the start the defaults are used, while running the settings in force stay. The
// damaged file is left as it is, and no log file is emptied because of it.
TEST(LogSettings, DamagedFileAtTheStartIsReportedAndLeftAlone)
{
    ProbeInstall install;
    ASSERT_TRUE(install.WriteSettings("Damaged", {{"config", "Level", "0x800F"}}));
    const std::string settings = install.SettingsFile("Damaged");
    const std::string damaged = kvtest::ReadFile(settings) + "</appended>";
    ASSERT_TRUE(kvtest::WriteFile(settings, damaged));
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", Named("Damaged"), {}, result));
    const std::string warning = "Logging WARNING: the settings file \"" + settings + "\" cannot be used (";
    EXPECT_EQ(journaltest::CountOf(result.debugOutput, warning), 1u) << result.debugOutput;
    EXPECT_NE(result.debugOutput.find("Unexpected token '</appended>'"), std::string::npos);
    EXPECT_EQ(kvtest::ReadFile(settings), damaged);
    EXPECT_EQ(result.facts.at("mask"), "0xF");  // the default, not the damaged file's level
    EXPECT_TRUE(std::filesystem::exists(install.LogFile("log_Damaged.htm")));
}

TEST(LogSettings, DamagedFileWhileRunningKeepsTheSettingsInForce)
{
    ProbeInstall install;
    ASSERT_TRUE(install.WriteSettings("Running", {{"config", "Filename", "custom.htm"}}));
    // A log file of an earlier run under the default name: nothing may empty it.
    ASSERT_TRUE(std::filesystem::create_directories(install.LogDir()) || std::filesystem::exists(install.LogDir()));
    ASSERT_TRUE(kvtest::WriteFile(install.LogFile("log_Running.htm"), "earlier run"));
    platform::Process probe = journaltest::StartProbe(install, "watch", Named("Running"));
    ASSERT_TRUE(probe.IsStarted());
    const std::string logFile = install.LogFile("custom.htm");
    const std::string debug = install.Work() + "/debug.txt";
    const std::string settings = install.SettingsFile("Running");
    const std::string warning = "Logging WARNING: the settings file \"" + settings + "\" cannot be used (";
    auto beatsAfter = [&](size_t from) {
        return journaltest::WaitFor([&] { return kvtest::ReadFile(logFile).find("beat", from) != std::string::npos; },
                                    5000);
    };
    ASSERT_TRUE(
        journaltest::WaitFor([&] { return kvtest::ReadFile(logFile).find("beat 3") != std::string::npos; }, 10000));

    // Damaged: reported once, logging goes on where it was.
    const std::string good = kvtest::ReadFile(settings);
    ASSERT_TRUE(kvtest::WriteFile(settings, good + "</appended>"));
    ASSERT_TRUE(
        journaltest::WaitFor([&] { return journaltest::CountOf(kvtest::ReadFile(debug), warning) == 1; }, 5000));
    EXPECT_TRUE(beatsAfter(kvtest::ReadFile(logFile).size()));
    EXPECT_TRUE(beatsAfter(kvtest::ReadFile(logFile).size()));  // more than a second of reloads and writes
    EXPECT_EQ(journaltest::CountOf(kvtest::ReadFile(debug), warning), 1u);

    // Damaged another way: reported again.
    ASSERT_TRUE(kvtest::WriteFile(settings, good + "</appended again>"));
    ASSERT_TRUE(
        journaltest::WaitFor([&] { return journaltest::CountOf(kvtest::ReadFile(debug), warning) == 2; }, 5000));

    // Mended: its settings apply again.
    ASSERT_TRUE(kvtest::WriteFile(settings, good));
    ASSERT_TRUE(install.WriteSettings("Running", {{"config", "Format", "LEVELSTRING|MESSAGE"}}));
    ASSERT_TRUE(journaltest::WaitFor(
        [&] { return kvtest::ReadFile(logFile).find("Information|beat") != std::string::npos; }, 5000));

    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(StopProbe(install, probe, result));
    EXPECT_EQ(kvtest::ReadFile(install.LogFile("log_Running.htm")), "earlier run");
    EXPECT_EQ(journaltest::CountOf(result.debugOutput, warning), 2u);
}

// A named pipe planted at the settings file would keep every reader waiting for a writer: it is
// refused and reported like a damaged file, and the program runs on the defaults.
TEST(LogSettings, ANamedPipeAtTheSettingsFileIsNotWaitedFor)
{
    ProbeInstall install;
    ASSERT_TRUE(std::filesystem::create_directories(install.LogDir()) || std::filesystem::exists(install.LogDir()));
    const std::string settings = install.SettingsFile("Piped");
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    ProbeOptions options = Named("Piped");
    options.timeoutMs = 30000;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "settings", options, {}, result));
    EXPECT_EQ(journaltest::CountOf(result.debugOutput, "Logging WARNING: the settings file \"" + settings +
                                                           "\" cannot be used (Cannot read the file"),
              1u)
        << result.debugOutput;
    EXPECT_TRUE(std::filesystem::exists(install.LogFile("log_Piped.htm")));
}

}  // namespace

}  // namespace SettingsTests
