// The relay of a stream of 64-byte telegrams from a simulated module over loopback to one
// control center: directly, through a proxy link, through socat (TCP-LISTEN <-> TCP) and
// through ser2net 4 (a TCP accepter with a TCP connector), all in the same run. Throughput
// counts frames and bytes per second; latency is the time from the module's write to the
// center's read, median and 99th percentile, with the direct connection's figures subtracted
// ("added" counters). A relay whose program is missing is skipped.
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimModule.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/loop/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Bytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr BYTE kModule = 5;
constexpr BYTE kCenter = 101;
constexpr BYTE kStreamCommand = 28;
constexpr size_t kTelegramSize = 64;
constexpr int kBatch = 1000;
constexpr auto kBound = 10s;

enum class Relay { Direct, Proxy, Socat, Ser2net };

const char* const kSocatProgram = "/usr/bin/socat";
const char* const kSer2netProgram = "/usr/sbin/ser2net";

bool IsStream(const Bytes& t)
{
    return t.size() == kTelegramSize && t[0] == kStreamCommand;
}


// A relay program run in the background with its output discarded; killed and reaped on
// destruction.
class CChildProcess {
public:
    CChildProcess() = default;
    ~CChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Start(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int result = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (result != 0)
            m_pid = 0;
        return result == 0;
    }

private:
    pid_t m_pid = 0;
};

// One module, one relay of the chosen kind, one center that has heard the module.
class CRig {
public:
    CRig() : m_module({{kModule, 1}}) { m_core.m_dataToAll.store(TRUE); }
    ~CRig()
    {
        m_center.reset();
        if (m_link)
            m_loop.Run([&] { m_link.reset(); });
        if (!m_configPath.empty())
            std::remove(m_configPath.c_str());
    }
    CRig(const CRig&) = delete;
    CRig& operator=(const CRig&) = delete;

    // Starts the module and the relay and connects the center; the error text, or empty.
    std::string Start(Relay relay)
    {
        if (!m_module.ListenTcp())
            return "the simulated module does not listen";
        const std::string target = std::to_string(m_module.Port());
        uint16_t port = m_module.Port();
        switch (relay) {
        case Relay::Direct: break;
        case Relay::Proxy:
            m_loop.Run([&] {
                m_link = std::make_unique<CProxyLink>(&m_core);
                if (m_link->Init(CString(("0,127.0.0.1:" + target + ",").c_str()), "127.0.0.1"))
                    port = m_link->GetListeningPort();
            });
            if (port == m_module.Port() || port == 0)
                return "the proxy link did not start";
            break;
        case Relay::Socat:
            if (::access(kSocatProgram, X_OK) != 0)
                return "socat is not installed";
            port = kvtest::FreeLoopbackPort();
            if (!m_child.Start({kSocatProgram, "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr",
                                "TCP:127.0.0.1:" + target}))
                return "socat did not start";
            break;
        case Relay::Ser2net: {
            if (::access(kSer2netProgram, X_OK) != 0)
                return "ser2net is not installed";
            port = kvtest::FreeLoopbackPort();
            m_configPath = "/tmp/kv-bench-ser2net-" + std::to_string(::getpid()) + ".yaml";
            std::ofstream(m_configPath) << "connection: &bench\n"
                                        << "  accepter: tcp,127.0.0.1," << port << "\n"
                                        << "  connector: tcp,127.0.0.1," << target << "\n"
                                        << "  options:\n    kickolduser: true\n";
            if (!m_child.Start({kSer2netProgram, "-n", "-c", m_configPath, "-P", m_configPath + ".pid"}))
                return "ser2net did not start";
            break;
        }
        }
        // The relay program listens a moment after it started: retry the connection.
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!m_center || !m_center->IsConnected()) {
            if (std::chrono::steady_clock::now() > deadline)
                return "no connection to the relay";
            if (m_center)
                std::this_thread::sleep_for(10ms);
            m_center = std::make_unique<CFakeControlCenter>(port, kCenter, 100ms);
        }
        const bool heard = m_center->WaitUntil(
            [&] { return m_center->CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kModule; }) > 0; },
            kBound);
        return heard ? std::string() : "the center never heard the module through the relay";
    }

    // Sends `count` stream telegrams and waits until the center has them all.
    bool Stream(int count)
    {
        const size_t from = m_center->ReceivedCount();
        Bytes telegram = {kStreamCommand, kModule, 0};
        telegram.resize(kTelegramSize, 0x11);
        for (int i = 0; i < count; ++i) {
            telegram[3] = static_cast<BYTE>(i & 0x7F);
            if (!m_module.SendTelegram(telegram))
                return false;
        }
        return m_center->WaitUntil([&] { return m_center->CountReceivedFrom(from, IsStream) >= size_t(count); }, kBound);
    }
    // The time from the module's write to the center's read of one telegram, in microseconds;
    // negative when it never came.
    double OneTelegramMicroseconds()
    {
        const auto start = std::chrono::steady_clock::now();
        if (!Stream(1))
            return -1;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

private:
    kvtest::CRecordingCore m_core;
    simmodule::CSimModule m_module;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CProxyLink> m_link;
    CChildProcess m_child;
    std::string m_configPath;
    std::unique_ptr<CFakeControlCenter> m_center;
};

struct Percentiles {
    double median = 0;
    double p99 = 0;
};

Percentiles Summarize(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {};
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// Telegram batches through the relay; each iteration waits until the center has the batch.
void BM_Throughput(benchmark::State& state, Relay relay)
{
    CRig rig;
    if (const std::string error = rig.Start(relay); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!rig.Stream(kBatch)) {
            state.SkipWithError("telegrams were lost");
            return;
        }
    }
    const double frames = double(state.iterations()) * kBatch;
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.SetBytesProcessed(int64_t(frames) * int64_t(kTelegramSize));
}

// Single telegrams, one at a time, through the relay and, side by side, directly.
void BM_Latency(benchmark::State& state, Relay relay)
{
    CRig direct;
    CRig relayed;
    std::string error = direct.Start(Relay::Direct);
    if (error.empty())
        error = relayed.Start(relay);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> directSamples;
    std::vector<double> relayedSamples;
    for (auto _ : state) {
        const double d = direct.OneTelegramMicroseconds();
        const double r = relayed.OneTelegramMicroseconds();
        if (d < 0 || r < 0) {
            state.SkipWithError("a telegram was lost");
            return;
        }
        directSamples.push_back(d);
        relayedSamples.push_back(r);
    }
    const Percentiles base = Summarize(directSamples);
    const Percentiles through = Summarize(relayedSamples);
    state.counters["median_us"] = through.median;
    state.counters["p99_us"] = through.p99;
    state.counters["added_median_us"] = through.median - base.median;
    state.counters["added_p99_us"] = through.p99 - base.p99;
}

}  // namespace

BENCHMARK_CAPTURE(BM_Throughput, direct, Relay::Direct)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, proxy, Relay::Proxy)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, socat, Relay::Socat)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Throughput, ser2net, Relay::Ser2net)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Latency, proxy, Relay::Proxy)->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, socat, Relay::Socat)->UseRealTime()->Iterations(2000);
BENCHMARK_CAPTURE(BM_Latency, ser2net, Relay::Ser2net)->UseRealTime()->Iterations(2000);

BENCHMARK_MAIN();
