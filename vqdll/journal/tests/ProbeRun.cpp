/*
 * Runs the probe program as a child process inside a private installation folder and turns the
 * files it leaves into a result that tests can check. RunToEnd writes the settings first, then
 * goes through RunProbe, which joins StartProbe and CollectProbe. Tests that act on a running
 * probe call StartProbe themselves and finish with StopProbe. The two processes exchange data
 * through the command line, the environment and files: settings in the log folder, and
 * "facts.txt", "debug.txt" and "stop" in the work folder.
 */
#include "ProbeRun.h"

#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace journaltest {

ProbeInstall::ProbeInstall()
{
    std::filesystem::create_directories(Root() + "/ctrl");
    std::filesystem::create_directories(LogDir());
    std::filesystem::create_directories(Work());
    // The control-center program marks the folder as an installation root.
    kvtest::WriteFile(Root() + "/ctrl/cockpit", "");
}

// Only blanks are replaced: "Line Tester" gives "xdb_Line_Tester.xdb" in the log folder.
std::string ProbeInstall::SettingsFile(const std::string& applicationName) const
{
    std::string part = applicationName;
    for (char& c : part)
        if (c == ' ')
            c = '_';
    return LogDir() + "/xdb_" + part + ".xdb";
}

// Save is reached only after each SetString has succeeded. An empty list still opens and saves the
// file, which is why RunToEnd skips the call when it has no settings.
bool ProbeInstall::WriteSettings(const std::string& applicationName, const std::vector<Setting>& settings) const
{
    CVQXMLConfig store;
    if (!store.OpenFile(SettingsFile(applicationName).c_str()))
        return false;
    for (const Setting& setting : settings)
        if (!store.SetString(setting.section.c_str(), setting.key.c_str(), setting.value.c_str()))
            return false;
    return store.Save() != 0;
}

// An empty result does not tell a file that failed to open from a missing key or an empty value.
std::string ProbeInstall::ReadSetting(const std::string& applicationName, const std::string& section,
                                      const std::string& key) const
{
    CVQXMLConfig store;
    if (!store.OpenFile(SettingsFile(applicationName).c_str()))
        return std::string();
    return store.GetString(section.c_str(), key.c_str(), "").StdString();
}

std::string ProbeProgram()
{
    return kvtest::BuildPath(KV_JOURNAL_PROBE);
}

std::vector<std::pair<std::string, std::string>> ProbeEnvironment(const ProbeInstall& install,
                                                                  const ProbeOptions& options)
{
    // UTC keeps local times in the output independent of the machine's time zone.
    std::vector<std::pair<std::string, std::string>> environment = {
        {"KORVEL_ROOT_DIR", install.Root()},
        {"KORVEL_ROOT_DIR_AUTO_DETECT", "0"},
        {"TZ", "UTC"},
        {"KV_DEBUG_OUTPUT", ""},
    };
    if (!options.clock.empty())
        environment.emplace_back("KV_PROBE_CLOCK", options.clock);
    if (!options.program.empty()) {
        // A copy of the probe elsewhere finds the libraries beside the real one.
        environment.emplace_back("LD_LIBRARY_PATH", std::filesystem::path(ProbeProgram()).parent_path().string());
    }
    return environment;
}

// Does not report a failed start itself: callers check IsStarted, and CollectProbe returns such a
// process as not finished.
platform::Process StartProbe(const ProbeInstall& install, const std::string& scenario, const ProbeOptions& options)
{
    platform::ProcessOptions processOptions;
    processOptions.environment = ProbeEnvironment(install, options);
    processOptions.workingDirectory = install.Work();
    const std::string program = options.program.empty() ? ProbeProgram() : options.program;
    platform::Process process;
    process.Start({program, scenario, install.Work(), options.name}, processOptions);
    return process;
}

ProbeResult CollectProbe(const ProbeInstall& install, platform::Process& process, DWORD timeoutMs)
{
    ProbeResult result;
    // A process that never started skips the wait, so it does not use up the time-out.
    result.finished = process.IsStarted() && process.WaitForExit(timeoutMs);
    if (!result.finished) {
        // A probe that overran is ended with code 99 and given up to 5 s to go. The files are
        // still read afterwards, so a failed run can show how far it came.
        process.Terminate(99, 0);
        process.WaitForExit(5000);
    }
    result.exitCode = process.ExitCode();
    std::istringstream facts(kvtest::ReadFile(install.Work() + "/facts.txt"));
    for (std::string line; std::getline(facts, line);) {
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines without '=' are
        // skipped, and a repeated key keeps its last value.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            result.facts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    result.debugOutput = kvtest::ReadFile(install.Work() + "/debug.txt");
    return result;
}

ProbeResult RunProbe(const ProbeInstall& install, const std::string& scenario, const ProbeOptions& options)
{
    platform::Process process = StartProbe(install, scenario, options);
    return CollectProbe(install, process, options.timeoutMs);
}

ProbeOptions Named(const std::string& name)
{
    ProbeOptions options;
    options.name = name;
    return options;
}

// Returns void and hands the result out by reference because the ASSERT macros can only be used in
// functions without a return value.
void RunToEnd(const ProbeInstall& install, const std::string& scenario, const ProbeOptions& options,
              const std::vector<Setting>& settings, ProbeResult& result)
{
    if (!settings.empty()) {
        ASSERT_TRUE(install.WriteSettings(options.name, settings));
    }
    result = RunProbe(install, scenario, options);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0u);
}

void StopProbe(const ProbeInstall& install, platform::Process& process, ProbeResult& result)
{
    ASSERT_TRUE(kvtest::WriteFile(install.Work() + "/stop", ""));
    result = CollectProbe(install, process, 10000);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // An empty part counts as 0; without that test the search would never advance. Continuing
    // after the whole match finds "aa" twice in "aaaa".
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty lines in the middle are kept: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives
    // only "a". A lone "\n" does not split.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

}  // namespace journaltest
