// Delivery latency of the TCP channel: from the moment the simulated module writes a telegram
// to loopback TCP to the moment the handler of the registered window runs, at a steady 2000
// telegrams per second. Each telegram carries its write time (steady clock, ns); the handler
// takes the difference and gives the slot back. The channel runs as in the program: the window
// lives on the application's thread (the main thread, its message core in Qt's loop), which
// opens the channel outside its loop, as the control opens its bus while the program's main
// window is made, and then waits in Qt's loop while the module sends from a thread of its own;
// the link has moved onto that loop before the first telegram (the run checks that no socket
// thread is left). Reported: median, 99th percentile and maximum in microseconds. A second
// benchmark measures the floor under the same load: the same module and loopback TCP, read by
// a plain blocking thread that decodes the frames itself. A third benchmark adds one thread
// hand-over to that floor, done the plainest way (a deque under a mutex and a condition
// variable, notified outside the lock): what a reader that is not the window's thread costs on
// the machine (the library's path while the owner runs no loop, reading on a socket thread),
// for information beside the first.
//
//   build-X/bin/bench_devlink_latency
#include "SimFrameSplitter.h"
#include "SimModule.h"

#include "platform/core/MessageLoopState.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/ThreadCount.h"
#include "platform/testing/bench/BenchUi.h"
#include "vqdll/devlink/app/DevlinkApp.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr BYTE kModule = 5;
constexpr char kClassName[] = "KvDevlinkLatencyReceiver";

// Where the handler puts what it measured; it ends `loop` once `wanted` telegrams came. On the
// application's thread only.
struct LatencyLog {
    CDevlinkApp* app = nullptr;
    std::vector<int64_t> nanoseconds;
    size_t count = 0;
    size_t wanted = 0;
    QEventLoop* loop = nullptr;
};

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtr(hwnd, 0,
                         reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
    auto* log = reinterpret_cast<LatencyLog*>(GetWindowLongPtr(hwnd, 0));
    if (!log || message != WM_MODULEDATA)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const int64_t now = Clock::now().time_since_epoch().count();
    const auto* telegram = reinterpret_cast<const BYTE*>(wParam) + Devlink::kMessageTelegramOffset;
    int64_t written = 0;
    std::memcpy(&written, telegram + 3, sizeof written);
    if (log->count < log->nanoseconds.size())
        log->nanoseconds[log->count] = now - written;
    ++log->count;
    log->app->FreeBuffer(Devlink::SlotIndexOf(wParam));
    if (log->loop && log->count >= log->wanted)
        log->loop->quit();
    return 0;
}

// The receiver window on the calling thread (the application's), registered for the module's
// telegrams.
class ReceiverWindow {
public:
    ReceiverWindow(CDevlinkApp& app, LatencyLog& log) : m_app(app)
    {
        static const bool registered = [] {
            WNDCLASS windowClass{};
            windowClass.lpszClassName = kClassName;
            windowClass.cbWndExtra = sizeof(void*);
            windowClass.lpfnWndProc = ReceiverProc;
            return RegisterClass(&windowClass) != 0;
        }();
        (void)registered;
        m_window = CreateWindowEx(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, &log);
        m_app.Notify(m_window, Devlink::kNotifyModuleData, kModule);
    }
    ~ReceiverWindow()
    {
        m_app.Notify(m_window, 0, kModule);
        DestroyWindow(m_window);
    }
    ReceiverWindow(const ReceiverWindow&) = delete;
    ReceiverWindow& operator=(const ReceiverWindow&) = delete;

private:
    CDevlinkApp& m_app;
    HWND m_window = nullptr;
};

// Threads of this process with the name of the TCP channel's socket thread.
size_t SocketThreads()
{
    return kvtest::ThreadsNamed("DevlinkSocket");
}

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Nanoseconds in, microseconds out.
double Percentile(const std::vector<int64_t>& values, double fraction)
{
    return kvbench::Percentile(values, fraction) / 1000.0;
}

// The module's telegrams at 2000 per second, each with its write time.
void SendPaced(simmodule::CSimModule& sim, size_t telegrams)
{
    const auto period = std::chrono::microseconds(500);
    const auto start = Clock::now();
    for (size_t i = 0; i < telegrams; ++i) {
        std::this_thread::sleep_until(start + i * period);
        const int64_t now = Clock::now().time_since_epoch().count();
        simmodule::Bytes telegram(3 + sizeof now);
        telegram[0] = ModuleTelegram::kDataBlock1;
        telegram[1] = kModule;
        telegram[2] = CDevlinkApp::kDefaultTransmitAddress;
        std::memcpy(telegram.data() + 3, &now, sizeof now);
        sim.SendTelegram(telegram);
    }
}

// A plain blocking TCP connection to the simulated module, the floors' reader; -1 without a link.
int ConnectBlockingReader(simmodule::CSimModule& sim)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(sim.ListenTcp(0) ? sim.Port() : 0);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !WaitUntil([&] { return sim.IsLinked(); }, std::chrono::seconds(10))) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

void ReportLatencies(benchmark::State& state, const std::vector<int64_t>& nanoseconds)
{
    state.counters["telegrams"] = static_cast<double>(nanoseconds.size());
    state.counters["p50_us"] = Percentile(nanoseconds, 0.50);
    state.counters["p99_us"] = Percentile(nanoseconds, 0.99);
    state.counters["max_us"] = Percentile(nanoseconds, 1.0);
}

void BM_DeliveryLatencyAt2000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    simmodule::CSimModule sim({{kModule, 1}});
    if (!sim.ListenTcp(0)) {
        state.SkipWithError("the simulated module could not listen");
        return;
    }
    CDevlinkApp app;
    SocketCommTiming timing;
    timing.keepAliveMs = 600000;  // the run sends data only, no keep-alives
    app.SetSocketTiming(timing);
    LatencyLog log;
    log.app = &app;
    log.nanoseconds.assign(telegrams, 0);
    log.wanted = telegrams;
    ReceiverWindow receiver(app, log);
    // Opened as the control opens its bus: on the application's thread, its loop not running.
    if (platform::CurrentThreadRunsMessageLoop() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        state.SkipWithError("not on the application's thread outside its loop");
        return;
    }
    if (app.OpenTCPIPConnection(0, "127.0.0.1", sim.Port()) != 1 ||
        !kvbench::PumpUntil([&] { return app.IsConnected() == 1 && sim.IsLinked(); }, std::chrono::seconds(10))) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    // The loop ran: the link is read there, its socket thread gone (the system may list a
    // thread that returned a little longer).
    if (!kvbench::PumpUntil([] { return SocketThreads() == 0; }, std::chrono::seconds(10))) {
        state.SkipWithError("the channel still reads on a socket thread");
        return;
    }

    for (auto _ : state) {
        log.count = 0;
        QEventLoop loop;
        log.loop = &loop;
        QTimer::singleShot(std::chrono::seconds(10), &loop, [&] { loop.exit(1); });
        std::thread module([&] { SendPaced(sim, telegrams); });
        const bool lost = loop.exec() != 0;
        log.loop = nullptr;
        module.join();
        if (lost)
            state.SkipWithError("telegrams were lost");
    }
    state.counters["socket_threads"] = static_cast<double>(SocketThreads());
    app.CloseConnection(0);

    const size_t got = std::min(log.count, telegrams);
    std::vector<int64_t> measured(log.nanoseconds.begin(), log.nanoseconds.begin() + static_cast<std::ptrdiff_t>(got));
    ReportLatencies(state, measured);
    state.counters["slots_left"] = app.Pool().UsedSlots();
}

void BM_LoopbackFloorAt2000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    simmodule::CSimModule sim({{kModule, 1}});
    const int fd = ConnectBlockingReader(sim);
    if (fd < 0) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    std::vector<int64_t> nanoseconds;
    nanoseconds.reserve(telegrams);
    std::thread reader([&] {
        simmodule::CSimFrameSplitter splitter([&](simmodule::Bytes frame) {
            const int64_t now = Clock::now().time_since_epoch().count();
            if (Devlink::DecodeFrame(frame).good) {
                int64_t written = 0;
                std::memcpy(&written, frame.data() + 3, sizeof written);
                nanoseconds.push_back(now - written);
            }
        });
        BYTE buffer[Devlink::kSendBufferSize];
        while (nanoseconds.size() < telegrams) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            splitter.Feed(std::span<const BYTE>(buffer, static_cast<size_t>(got)));
        }
    });
    for (auto _ : state)
        SendPaced(sim, telegrams);
    reader.join();
    ::close(fd);
    ReportLatencies(state, nanoseconds);
}

// The floor with the hand-over the library's design needs: the blocking reader hands each
// telegram's write time to a second thread, which takes the time.
void BM_LoopbackHandOverFloorAt2000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    simmodule::CSimModule sim({{kModule, 1}});
    const int fd = ConnectBlockingReader(sim);
    if (fd < 0) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    std::vector<int64_t> nanoseconds;
    nanoseconds.reserve(telegrams);
    std::mutex mutex;
    std::condition_variable handedOver;
    std::deque<int64_t> written;  // under mutex
    bool readerDone = false;      // under mutex
    std::thread taker([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            handedOver.wait(lock, [&] { return !written.empty() || readerDone; });
            if (written.empty())
                break;
            const int64_t at = written.front();
            written.pop_front();
            lock.unlock();
            nanoseconds.push_back(Clock::now().time_since_epoch().count() - at);
            lock.lock();
        }
    });
    std::thread reader([&] {
        size_t handed = 0;
        simmodule::CSimFrameSplitter splitter([&](simmodule::Bytes frame) {
            if (!Devlink::DecodeFrame(frame).good)
                return;
            int64_t at = 0;
            std::memcpy(&at, frame.data() + 3, sizeof at);
            {
                std::lock_guard lock(mutex);
                written.push_back(at);
            }
            handedOver.notify_one();
            ++handed;
        });
        BYTE buffer[Devlink::kSendBufferSize];
        while (handed < telegrams) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            splitter.Feed(std::span<const BYTE>(buffer, static_cast<size_t>(got)));
        }
        {
            std::lock_guard lock(mutex);
            readerDone = true;
        }
        handedOver.notify_one();
    });
    for (auto _ : state)
        SendPaced(sim, telegrams);
    reader.join();
    taker.join();
    ::close(fd);
    ReportLatencies(state, nanoseconds);
}

BENCHMARK(BM_LoopbackFloorAt2000PerSecond)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeliveryLatencyAt2000PerSecond)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopbackHandOverFloorAt2000PerSecond)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
