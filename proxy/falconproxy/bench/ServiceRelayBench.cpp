// The installed proxy service from outside, as a control center meets it: 16-byte round trips
// with 32 requests in flight through FalconService (what `cmake --install` makes of the runtime,
// started as its own process on the installation's configuration with one link to the module),
// through socat and through ser2net 4 (their own processes, started as their users start them,
// ser2net's character delay off), all driven by one plain client process (relay_client) that
// takes its blocks of round trips through each relay in turns. Every relay has a module of its
// own (loopback_module, which answers every request at once: the relays set the pace), behind a
// TCP connection or on a pseudo-terminal standing for a COM port. Beside the relays the same client takes its turns against a trivial
// echo (loopback_echo: what the client itself reaches) and, for a TCP source, against a module
// of its own without a relay. Every process runs at normal priority on the cores this program
// was given (children inherit its affinity). Counters: <lane>_round_trips_per_s.
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<BYTE>;

constexpr BYTE kModule = 5;  // the module's bus address
constexpr BYTE kCenter = 101;
constexpr BYTE kRequestCommand = 0x08;  // module state: the module answers it at once
constexpr size_t kRequestSize = 16;
constexpr unsigned kComNumber = 61;  // the COM name the service's link opens for a pty source
constexpr int kPipelined = 32;
constexpr int kBlock = 50;                         // rounds of kPipelined round trips in one lane's turn
constexpr int kRounds = 36;                        // turns of every lane: 57 600 round trips each
constexpr auto kBound = std::chrono::seconds(30);  // a start on a loaded machine, not a measure of the pace

const char* const kSocatProgram = "/usr/bin/socat";
const char* const kSer2netProgram = "/usr/sbin/ser2net";

enum class Source { Tcp, Pty };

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

// A program started with its standard input and output on pipes (standard error nowhere, or this
// program's); asked to end (its input closed, SIGTERM) and awaited when the object dies.
class CProcess {
public:
    CProcess() = default;
    ~CProcess() { Stop(); }
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               bool showErrors = false)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (!showErrors)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        m_output = out[0];
        return m_pid > 0;
    }
    // Whether an output line that starts with `prefix` came within `bound`; the rest of the
    // first such line goes to `rest`.
    bool WaitForLine(const std::string& prefix, std::string* rest = nullptr, std::chrono::milliseconds bound = kBound)
    {
        const auto deadline = Clock::now() + bound;
        for (;;) {
            for (size_t start = 0, end = 0; (end = m_seen.find('\n', start)) != std::string::npos; start = end + 1) {
                if (m_seen.compare(start, prefix.size(), prefix) != 0)
                    continue;
                if (rest != nullptr)
                    *rest = m_seen.substr(start + prefix.size(), end - start - prefix.size());
                return true;
            }
            if (!ReadSome(deadline))
                return false;
        }
    }
    // All the program's output until it ended; false when it failed or outlived the bound.
    bool RunToEnd(std::string& output)
    {
        if (m_input >= 0)
            ::close(m_input);
        m_input = -1;
        const auto deadline = Clock::now() + std::chrono::minutes(10);
        while (ReadSome(deadline)) {
        }
        output = m_seen;
        int status = 0;
        const bool ended = m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    bool ReadSome(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{m_output, POLLIN, 0};
        if (m_output < 0 || left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count()) + 1) != 1)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_seen.append(buffer, static_cast<size_t>(got));
        return true;
    }
    void Stop()
    {
        if (m_input >= 0)
            ::close(m_input);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            const auto deadline = Clock::now() + kBound;
            while (::waitpid(m_pid, nullptr, WNOHANG) != m_pid) {
                if (Clock::now() > deadline) {
                    ::kill(m_pid, SIGKILL);
                    ::waitpid(m_pid, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (m_output >= 0)
            ::close(m_output);
        m_input = m_output = m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_seen;
};

Bytes Framed(const Bytes& telegram)
{
    Bytes frame(telegram.size() * 2 + 8);
    const int n = Devlink::EncodeFrame(telegram, frame);
    frame.resize(static_cast<size_t>(std::max(n, 0)));
    return frame;
}

std::string Hex(const Bytes& bytes)
{
    std::string text;
    char pair[3];
    for (const BYTE b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// The installation of this run: the runtime installed as the demo installs it, its root named
// in KORVEL_ROOT_DIR for this process (the configuration store) and the programs it starts.
struct Installation {
    kvtest::TempDir dir;
    std::string root = dir / "root";
    std::string service = root + "/ctrl/FalconService";
    std::vector<std::string> environment;
};

Installation* g_installation = nullptr;

int RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    CProcess tool;
    std::string output;
    return tool.Start(arguments, environment) && tool.RunToEnd(output) ? 0 : 1;
}

bool Install(Installation& installation)
{
    installation.environment = EnvironmentWith({"KORVEL_ROOT_DIR=" + installation.root,
                                                "KV_REGISTRY_FILE=" + installation.root + "/registry.reg",
                                                "KV_EVENTLOG_DIR=" + installation.root + "/log/events"});
    const std::string build = kvtest::ThisTestTree().build.string();
    // Stripped, as an installation ships: the same code, a fraction of the disk of every run.
    if (RunTool(
            {KV_CMAKE_COMMAND, "--install", build, "--prefix", installation.root, "--component", "runtime", "--strip"},
            installation.environment) != 0) {
        std::fprintf(stderr, "cmake --install of %s failed: is the target 'runtime' built?\n", build.c_str());
        return false;
    }
    std::filesystem::create_directories(installation.root + "/log/events");
    ::setenv("KORVEL_ROOT_DIR", installation.root.c_str(), 1);
    ::setenv("KV_REGISTRY_FILE", (installation.root + "/registry.reg").c_str(), 1);
    return true;
}

// The service's one link, from `port` to `module` ("a.b.c.d:port" or "n@code"), in the
// installation's store beside its other settings; at normal priority, as the other relays run.
bool ConfigureService(uint16_t port, const std::string& module)
{
    CVQXMLConfig store;
    if (store.Open() != 1)
        return false;
    const std::string links = "1,0,0,|" + std::to_string(port) + "," + module + ",;";
    const bool ok = store.SetString("system_4700\\proxy", "ProxyLinks", links.c_str()) == 1 &&
                    store.SetDWord("system_4700\\proxy", "ProxyPriority", 0x20) == 1 && store.Save() == 1;
    store.Close();
    return ok;
}

// One lane of the client: a relay (or none) in front of a module (or the echo).
struct Lane {
    std::string name;
    CProcess module;
    CProcess relay;
    std::string modulePlace;  // its port, or the pty's path
    uint16_t port = 0;        // where the client connects
    std::string configPath;
    ~Lane()
    {
        if (!configPath.empty())
            std::remove(configPath.c_str());
    }
};

// Starts the lane's module; false when it did not report ready.
bool StartModule(Lane& lane, Source source)
{
    Bytes answer(kRequestSize, 0x22);
    answer[0] = kRequestCommand;
    answer[1] = kModule;
    answer[2] = kCenter;
    std::vector<std::string> arguments = {kvtest::BuildPath(KV_LOOPBACK_MODULE_PROGRAM), "--answer",
                                          Hex(Framed(answer)), "--hello", Hex(Framed(Bytes{4, kModule, 0}))};
    if (source == Source::Pty)
        arguments.push_back("--pty");
    if (!lane.module.Start(arguments, g_installation->environment))
        return false;
    return lane.module.WaitForLine("READY ", &lane.modulePlace) && !lane.modulePlace.empty();
}

// The relay of the lane in front of its module; the error text, or empty.
std::string StartRelay(Lane& lane, Source source)
{
    const bool pty = source == Source::Pty;
    lane.port = kvtest::FreeLoopbackPort();
    if (lane.name == "proxy") {
        const std::string module = pty ? std::to_string(kComNumber) + "@10" : "127.0.0.1:" + lane.modulePlace;
        if (!ConfigureService(lane.port, module))
            return "the service's configuration could not be written";
        std::vector<std::string> environment = g_installation->environment;
        if (pty)
            environment.push_back("KV_COM_PORTS=COM" + std::to_string(kComNumber) + "=" + lane.modulePlace);
        return lane.relay.Start({g_installation->service, "-debug"}, environment) ? "" : "FalconService did not start";
    }
    if (lane.name == "socat") {
        if (::access(kSocatProgram, X_OK) != 0)
            return "socat is not installed";
        return lane.relay.Start({kSocatProgram, "TCP-LISTEN:" + std::to_string(lane.port) + ",bind=127.0.0.1,reuseaddr",
                                 pty ? "FILE:" + lane.modulePlace + ",rawer" : "TCP:127.0.0.1:" + lane.modulePlace},
                                g_installation->environment)
                   ? ""
                   : "socat did not start";
    }
    if (::access(kSer2netProgram, X_OK) != 0)
        return "ser2net is not installed";
    lane.configPath = g_installation->dir / ("ser2net-" + std::to_string(lane.port) + ".yaml");
    std::ofstream config(lane.configPath);
    config << "connection: &bench\n"
           << "  accepter: tcp,127.0.0.1," << lane.port << "\n";
    if (pty)
        config << "  connector: serialdev," << lane.modulePlace << ",115200n81,local\n";
    else
        config << "  connector: tcp,127.0.0.1," << lane.modulePlace << "\n";
    // Without it ser2net waits a few character times for more bytes before it passes a serial
    // port's bytes on; its users switch it off for telegram traffic.
    config << "  options:\n"
           << "    chardelay: false\n"
           << "    kickolduser: true\n";
    config.close();
    return lane.relay.Start({kSer2netProgram, "-n", "-c", lane.configPath, "-P", lane.configPath + ".pid"},
                            g_installation->environment)
               ? ""
               : "ser2net did not start";
}

void BM_InstalledServiceRoundTrips(benchmark::State& state, Source source)
{
    std::vector<std::unique_ptr<Lane>> lanes;
    std::vector<std::string> names = {"proxy", "socat", "ser2net"};
    if (source == Source::Tcp)
        names.push_back("module");
    names.push_back("echo");
    for (const std::string& name : names) {
        auto lane = std::make_unique<Lane>();
        lane->name = name;
        if (name == "echo") {
            if (!lane->module.Start({kvtest::BuildPath(KV_LOOPBACK_ECHO_PROGRAM)}, g_installation->environment) ||
                !lane->module.WaitForLine("READY ", &lane->modulePlace)) {
                state.SkipWithError("the echo did not start");
                return;
            }
            lane->port = static_cast<uint16_t>(std::stoi(lane->modulePlace));
        } else {
            if (!StartModule(*lane, source)) {
                state.SkipWithError((name + ": the simulated module did not start").c_str());
                return;
            }
            if (name == "module") {
                lane->port = static_cast<uint16_t>(std::stoi(lane->modulePlace));
            } else if (const std::string error = StartRelay(*lane, source); !error.empty()) {
                state.SkipWithError((name + ": " + error).c_str());
                return;
            }
        }
        lanes.push_back(std::move(lane));
    }
    Bytes request(kRequestSize, 0x22);
    request[0] = kRequestCommand;
    request[1] = kCenter;
    request[2] = kModule;
    std::vector<std::string> arguments = {kvtest::BuildPath(KV_RELAY_CLIENT_PROGRAM),
                                          "--request",
                                          Hex(Framed(request)),
                                          "--keep-alive",
                                          Hex(Framed(Bytes{4, kCenter, 0})),
                                          "--in-flight",
                                          std::to_string(kPipelined),
                                          "--block",
                                          std::to_string(kBlock),
                                          "--rounds",
                                          std::to_string(kRounds)};
    for (const auto& lane : lanes)
        arguments.push_back(lane->name + "=" + std::to_string(lane->port));
    for (auto _ : state) {
        CProcess client;
        std::string output;
        // What failed goes to the standard error of this program.
        const bool ok = client.Start(arguments, g_installation->environment, true);
        if (!ok || !client.RunToEnd(output)) {
            state.SkipWithError("the client's round trips failed");
            return;
        }
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string name;
            double perSecond = 0;
            if (fields >> name >> perSecond)
                state.counters[name + "_round_trips_per_s"] = perSecond;
        }
    }
}

}  // namespace

// 32 requests in flight from the client, a TCP source and a pseudo-terminal source.
BENCHMARK_CAPTURE(BM_InstalledServiceRoundTrips, tcp_32, Source::Tcp)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_InstalledServiceRoundTrips, pty_32, Source::Pty)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    Installation installation;
    g_installation = &installation;
    if (!Install(installation))
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
