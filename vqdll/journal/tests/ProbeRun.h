// Test helpers of the journal tests: a private installation root in a temporary folder, the
// journal_probe program run in it as a child process (each scenario in a process of its own,
// bounded by a time-out), and the files it leaves. Used on the test's thread; owned by the test.
#pragma once

#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace journaltest {

// One setting of a log settings file: section, key, value text.
struct Setting {
    std::string section;
    std::string key;
    std::string value;
};

class ProbeInstall {
public:
    ProbeInstall();

    std::string Root() const { return m_dir.Path() + "/root"; }
    std::string LogDir() const { return Root() + "/log"; }
    std::string Work() const { return m_dir.Path() + "/work"; }
    std::string LogFile(const std::string& name) const { return LogDir() + "/" + name; }
    // "xdb_<name>.xdb" with blanks as "_".
    std::string SettingsFile(const std::string& applicationName) const;

    // Writes settings into the application's settings file (created when missing).
    bool WriteSettings(const std::string& applicationName, const std::vector<Setting>& settings) const;
    // A setting's text as the file holds it; empty when missing.
    std::string ReadSetting(const std::string& applicationName, const std::string& section,
                            const std::string& key) const;

private:
    kvtest::TempDir m_dir;
};

struct ProbeOptions {
    std::string name = "Probe";  // application name given to the scenario
    std::string clock;           // fixed local time "yyyy-mm-dd hh:mm:ss.mmm"; empty: the real clock
    std::string program;         // another program file to run (a copy of the probe); empty: the probe
    DWORD timeoutMs = 60000;
};

struct ProbeResult {
    bool finished = false;  // ended within the time-out
    DWORD exitCode = 0;
    std::map<std::string, std::string> facts;
    std::string debugOutput;
};

std::string ProbeProgram();
std::vector<std::pair<std::string, std::string>> ProbeEnvironment(const ProbeInstall& install,
                                                                  const ProbeOptions& options);
// Runs one scenario to its end.
ProbeResult RunProbe(const ProbeInstall& install, const std::string& scenario, const ProbeOptions& options = {});
// Options that give the scenario an application name.
ProbeOptions Named(const std::string& name);
// Writes `settings` into the settings file of `options.name` (none: no file is written), then runs
// one scenario to its end. A file that cannot be written, a run that does not end and an exit code
// other than 0 are fatal failures: call it through ASSERT_NO_FATAL_FAILURE.
void RunToEnd(const ProbeInstall& install, const std::string& scenario, const ProbeOptions& options,
              const std::vector<Setting>& settings, ProbeResult& result);
// Starts a scenario that runs until the test lets it end.
platform::Process StartProbe(const ProbeInstall& install, const std::string& scenario,
                             const ProbeOptions& options = {});
ProbeResult CollectProbe(const ProbeInstall& install, platform::Process& process, DWORD timeoutMs);
// Lets a scenario that runs until the test lets it end stop (its "stop" file) and collects it
// within 10 s. A stop file that cannot be written and a run that does not end are fatal failures
// (call it through ASSERT_NO_FATAL_FAILURE); an exit code other than 0 fails the test.
void StopProbe(const ProbeInstall& install, platform::Process& process, ProbeResult& result);

// Waits until the predicate holds, polling every 20 ms; false after the time-out.
template <typename Predicate>
bool WaitFor(Predicate predicate, DWORD timeoutMs);

// How often the part occurs in the text (not overlapping).
size_t CountOf(const std::string& text, const std::string& part);

// Lines of a text split at "\r\n" (the last piece only when not empty).
std::vector<std::string> SplitCrLf(const std::string& text);

}  // namespace journaltest

#include "platform/testing/Wait.h"

#include <chrono>

template <typename Predicate>
bool journaltest::WaitFor(Predicate predicate, DWORD timeoutMs)
{
    return kvtest::WaitUntil(predicate, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(20));
}
