// Start-up of the control-center program as an operator meets it, from the process start to its
// first painted main window, offscreen:
// - BM_InstalledProgramToFirstPaint: the program of an installation of its own (what
//   `cmake --install` makes of the runtime, the control registered) on its embedded defaults (the
//   first start, before the measured ones, writes them);
// - BM_MinimalQtProgramToFirstPaint: the reference, a Qt Widgets program that shows one
//   QMainWindow (MinimalQtWindowMain.cpp).
// Both are started as child processes the same way, with the same environment, and both report
// their first paint the same way (vqapp/cockpit/FirstPaintReport.h: a line on standard output,
// read here through a pipe). After the report each program is asked to end (SIGTERM) and
// awaited outside the measured time.
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A bound for one start or one end on a loaded machine, not a measure of the programs' pace.
constexpr auto kProcessBound = std::chrono::seconds(60);

// A program started with its standard output on a pipe (its standard error nowhere); asked to end
// and awaited when the object dies, killed when it does not end within the bound.
class StartedProgram {
public:
    StartedProgram(const std::string& program, const std::vector<std::string>& environment)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_output = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~StartedProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (!AwaitEnd(kProcessBound)) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_output >= 0)
            ::close(m_output);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Reads the program's output until the line `line` came (true) or the program ended, its
    // output closed or the bound passed (false).
    bool WaitForLine(std::string_view line)
    {
        const auto deadline = Clock::now() + kProcessBound;
        const std::string wanted = std::string(line) + "\n";
        while (m_seen.find(wanted) == std::string::npos) {
            if (m_output < 0 || !ReadSome(deadline))
                return false;
        }
        return true;
    }

private:
    // Appends what the pipe holds to m_seen, waiting at most until `deadline`; false at its end.
    bool ReadSome(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{m_output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count()) + 1) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_seen.append(buffer, static_cast<size_t>(got));
        return true;
    }

    // Reads and drops the output (so that the program never blocks on a full pipe) until the
    // program has ended; false when it still runs at the bound.
    bool AwaitEnd(std::chrono::milliseconds bound)
    {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return true;
            pollfd fd{m_output, POLLIN, 0};
            if (m_output >= 0 && ::poll(&fd, 1, 10) == 1) {
                char buffer[4096];
                if (::read(m_output, buffer, sizeof buffer) <= 0) {
                    ::close(m_output);
                    m_output = -1;
                }
            } else if (m_output < 0) {
                ::usleep(10000);
            }
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_seen;
};

// The installation of this run and the environment both programs start with.
struct Installation {
    kvtest::TempDir dir;
    std::string root = dir / "root";
    std::string program = root + "/ctrl/cockpit";
    std::vector<std::string> environment;
};

Installation* g_installation = nullptr;

// Runs a tool to its end with the environment; its exit code (-1 when it did not start).
int RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The environment of this process with `overrides` (NAME=value) set.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& override : overrides)
            replaced = replaced || override.rfind(name, 0) == 0;
        if (!replaced)
            entries.push_back(text);
    }
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    return entries;
}

// The runtime installed into the root, the control registered there as an installation does it,
// and the environment of the starts: this root and registry, a runtime folder and single-instance
// scope of this run's own (no other program of the user is found or refuses the start),
// offscreen, the first paint reported.
bool Install(Installation& installation)
{
    const std::string runtime = installation.dir / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    installation.environment =
        EnvironmentWith({"KORVEL_ROOT_DIR=" + installation.root,
                         "KV_REGISTRY_FILE=" + installation.root + "/registry.reg", "XDG_RUNTIME_DIR=" + runtime,
                         "KV_SHARED_MEMORY_SCOPE=" + std::filesystem::path(installation.dir.Path()).filename().string(),
                         "QT_QPA_PLATFORM=offscreen", "KV_REPORT_FIRST_PAINT=1"});
    const std::string build = kvtest::ThisTestTree().build.string();
    if (RunTool({KV_CMAKE_COMMAND, "--install", build, "--prefix", installation.root, "--component", "runtime"},
                installation.environment) != 0) {
        std::fprintf(stderr, "cmake --install of %s failed: is the target 'runtime' built?\n", build.c_str());
        return false;
    }
    if (RunTool({installation.root + "/ctrl/regsvr", installation.root + "/ctrl/Tarvos.so"},
                installation.environment) != 0) {
        std::fprintf(stderr, "the control could not be registered\n");
        return false;
    }
    return true;
}

// One start of `program` to its first painted window; false when no paint was reported.
bool StartToFirstPaint(const std::string& program, double* seconds)
{
    const auto start = Clock::now();
    StartedProgram started(program, g_installation->environment);
    const bool painted = started.WaitForLine("first paint");
    if (seconds != nullptr)
        *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return painted;
}

void MeasureStarts(benchmark::State& state, const std::string& program)
{
    for (auto _ : state) {
        double seconds = 0;
        if (!StartToFirstPaint(program, &seconds)) {
            state.SkipWithError(("no first paint reported by " + program).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_InstalledProgramToFirstPaint(benchmark::State& state)
{
    MeasureStarts(state, g_installation->program);
}

void BM_MinimalQtProgramToFirstPaint(benchmark::State& state)
{
    MeasureStarts(state, kvtest::BuildPath(KV_MINIMAL_QT_WINDOW_PROGRAM));
}

BENCHMARK(BM_InstalledProgramToFirstPaint)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalQtProgramToFirstPaint)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    Installation installation;
    g_installation = &installation;
    if (!Install(installation))
        return 1;
    // The first start writes the defaults and the databases; the file caches hold both programs.
    if (!StartToFirstPaint(installation.program, nullptr) ||
        !StartToFirstPaint(kvtest::BuildPath(KV_MINIMAL_QT_WINDOW_PROGRAM), nullptr)) {
        std::fprintf(stderr, "a program did not report its first paint\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
