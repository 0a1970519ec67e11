// Frames per second of the proxy run inside the configurator (RelaySetup::CFalconProxy) beside the
// service's build of the same core (CFalconProxy of the proxy library), in the same program: a
// simulated module streams 64-byte telegrams over loopback through the proxy, configured from
// the same "ProxyLinks" of a private installation, to one control center. Each proxy runs on a
// message-loop thread of its own, as on the configurator's user-interface thread or the
// service thread.
#include "proxy/lib/proxylib/FalconProxy.h"
#include "proxy/relaysetup/inprocess/InProcessProxy.h"

#include "FakeControlCenter.h"
#include "SimModule.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace InProcessProxyBench {

namespace {

using Bytes = simmodule::Bytes;
using namespace std::chrono_literals;

constexpr BYTE kBenchModule = 5;
constexpr BYTE kBenchCenter = 100;
constexpr BYTE kBenchStreamCommand = 28;
constexpr size_t kBenchTelegramSize = 64;
// One iteration sends this many telegrams and waits for them all, so the wait for the last one is
// spread over 1000 frames.
constexpr int kBenchBatch = 1000;
constexpr auto kBenchBound = 10s;

// A message loop on a thread of its own that also runs jobs (no watchdog: a benchmark outlives a
// test's bound).
class CBenchLoopThread {
public:
    CBenchLoopThread()
    {
        std::promise<DWORD> started;
        auto id = started.get_future();
        m_thread = std::thread([&] {
            MSG msg;
            // Makes the thread's message queue exist before the id is handed out; a
            // PostThreadMessage sent earlier would fail.
            PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
            started.set_value(GetCurrentThreadId());
            while (GetMessage(&msg, nullptr, 0, 0) > 0) {
                // Jobs are thread messages without a window. Everything else goes to
                // DispatchMessage, which also calls the callbacks of thread timers, so the proxy's
                // timers run on this thread.
                if (msg.hwnd == nullptr && msg.message == kJob) {
                    (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
                    continue;
                }
                DispatchMessage(&msg);
            }
        });
        // Waits until the loop thread has its queue, so Run and the destructor can post at once.
        m_threadId = id.get();
    }
    ~CBenchLoopThread()
    {
        // WM_QUIT makes GetMessage return 0 and ends the loop; the join then waits for the thread,
        // since destroying a joinable std::thread would terminate the program.
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    // Runs fn on the loop thread and returns when it has finished. The message carries only the
    // address of the local job, which stays valid because of this wait. It must not be called from
    // the loop thread itself, which would wait for its own next message. If the post fails, fn is
    // not run.
    void Run(const std::function<void()>& fn)
    {
        std::promise<void> done;
        std::function<void()> job = [&] {
            fn();
            done.set_value();
        };
        if (PostThreadMessage(m_threadId, kJob, 0, reinterpret_cast<LPARAM>(&job)))
            done.get_future().wait();
    }

private:
    static constexpr UINT kJob = WM_APP + 0x3F01;
    std::thread m_thread;
    DWORD m_threadId = 0;
};

// A private installation whose store holds the link to the module.
class CBenchInstallation {
public:
    CBenchInstallation() : m_root(m_dir / "korvel")
    {
        ::setenv("KORVEL_ROOT_DIR", m_root.c_str(), 1);
        // The chain stops at the first step that fails; m_ok is then false and Store returns false
        // without opening the store.
        m_ok = CreateDirectoryPath((m_root + "/ctrl").c_str()) &&
               kvtest::WriteFile(m_root + "/ctrl/cockpit", "#!/bin/sh\n") && SetRootDirectory(m_root.c_str()) &&
               EnsureInstallationDirectories();
    }
    bool Store(const std::string& links)
    {
        CVQXMLConfig store;
        return m_ok && store.Open() == 1 && store.SetString(CFalconProxy::kSection, "ProxyLinks", links.c_str()) == 1 &&
               store.SetDWord(CFalconProxy::kSection, "ProxyPriority", 0x20) == 1 && store.Save() == 1;
    }

private:
    // Declared before m_root, whose initializer uses it.
    kvtest::TempDir m_dir;
    std::string m_root;
    bool m_ok = false;
};

enum class BenchProxy { Service, InProcess };

// Picks the stream out of what the center receives: the 3-byte keep-alives that the module sends
// first fail the size test.
bool IsBenchStream(const Bytes& t)
{
    return t.size() == kBenchTelegramSize && t[0] == kBenchStreamCommand;
}

void BM_RelayToOneCenter(benchmark::State& state, BenchProxy kind)
{
    CBenchInstallation installation;
    simmodule::CSimModule module({{kBenchModule, 1}});
    if (!module.ListenTcp()) {
        state.SkipWithError("the simulated module did not start");
        return;
    }
    const uint16_t port = kvtest::FreeLoopbackPort();
    if (!installation.Store("1,0,1,|" + std::to_string(port) + ",127.0.0.1:" + std::to_string(module.Port()) + ",;")) {
        state.SkipWithError("the configuration store could not be written");
        return;
    }
    // Declared before the two proxy pointers, so the thread still runs when they go out of scope.
    CBenchLoopThread loop;
    std::unique_ptr<CFalconProxy> service;
    std::unique_ptr<RelaySetup::CFalconProxy> inProcess;
    BOOL started = FALSE;
    // The proxy is made and started on the loop thread, because thread timers deliver to the
    // thread that set them.
    loop.Run([&] {
        if (kind == BenchProxy::Service) {
            service = std::make_unique<CFalconProxy>();
            service->SetDiscoveryPort(0);
            started = service->Init();
        } else {
            inProcess = std::make_unique<RelaySetup::CFalconProxy>();
            started = inProcess->Init();
        }
    });
    if (started) {
        kvtest::CFakeControlCenter center(port, kBenchCenter, 100ms);
        const auto heard = [&] {
            return center.CountReceived([](const Bytes& t) { return t[0] == 4 && t[1] == kBenchModule; }) > 0;
        };
        const auto deadline = std::chrono::steady_clock::now() + kBenchBound;
        // The keep-alive is repeated every 50 ms at most until the center has heard module 5, for
        // up to 10 s. The measured loop thus starts only when the way from module to center is
        // open.
        while (center.IsConnected() && !heard() && std::chrono::steady_clock::now() < deadline) {
            module.SendTelegram(Bytes{4, kBenchModule, 0});
            center.WaitUntil(heard, 50ms);
        }
        if (!heard()) {
            state.SkipWithError("the center never heard the module");
        } else {
            Bytes telegram = {kBenchStreamCommand, kBenchModule, 0};
            telegram.resize(kBenchTelegramSize, 0x11);
            for (auto _ : state) {
                // The mark is taken before sending, so telegrams of earlier batches are not
                // counted again.
                const size_t from = center.ReceivedCount();
                for (int i = 0; i < kBenchBatch; ++i) {
                    // Numbers the telegrams 0 to 127 and starts again, so i = 128 gives 0; the
                    // byte stays below 0x80.
                    telegram[3] = static_cast<BYTE>(i & 0x7F);
                    module.SendTelegram(telegram);
                }
                // The next batch starts only after this one has arrived, so at most 1000 stream
                // telegrams are under way.
                if (!center.WaitUntil(
                        [&] { return center.CountReceivedFrom(from, IsBenchStream) >= size_t(kBenchBatch); },
                        kBenchBound)) {
                    state.SkipWithError("the stream did not arrive");
                    break;
                }
            }
            // A rate counter is divided by the elapsed time: 20 iterations in 2 s are 20000
            // frames, shown as 10000 per second.
            state.counters["frames_per_s"] =
                benchmark::Counter(double(state.iterations()) * kBenchBatch, benchmark::Counter::kIsRate);
        }
    } else {
        state.SkipWithError("the proxy did not start");
    }
    // Destroys the proxy on the thread that runs its sockets and timers; the pointer of the kind
    // not measured is empty. The center has already gone with its block.
    loop.Run([&] {
        service.reset();
        inProcess.reset();
    });
}

}  // namespace

// Real time is measured because the relaying happens on the loop thread, while the benchmark's own
// thread mostly waits and would show little CPU time.
BENCHMARK_CAPTURE(BM_RelayToOneCenter, ServiceBuild, BenchProxy::Service)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RelayToOneCenter, InProcess, BenchProxy::InProcess)->UseRealTime()->MinTime(2.0);

}  // namespace InProcessProxyBench

BENCHMARK_MAIN();
