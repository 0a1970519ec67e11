// How late timers fire: 200 thread timers of 10 to 50 ms, each started again from its own
// callback, for 2 s; counters "median_us" and "p99_us" are how long after its due time each
// callback ran. Once on a worker thread running the layer's own loop (GetMessage), once on the
// thread of a QCoreApplication running Qt's event loop.
#include <QCoreApplication>
#include <QTimer>

#include "platform/core/Messages.h"
#include "platform/core/Timers.h"
#include "platform/testing/BenchStats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTimers = 200;
constexpr auto kRun = std::chrono::milliseconds(2000);

// The timers of one run; lives on the thread whose loop runs them.
struct Probe {
    struct Armed {
        UINT intervalMs;
        Clock::time_point due;
    };
    std::unordered_map<UINT_PTR, Armed> timers;
    std::vector<double> latenessUs;
};

thread_local Probe* t_probe = nullptr;

void CALLBACK OnTick(HWND, UINT, UINT_PTR id, DWORD)
{
    const Clock::time_point now = Clock::now();
    Probe::Armed& armed = t_probe->timers.at(id);
    t_probe->latenessUs.push_back(std::chrono::duration<double, std::micro>(now - armed.due).count());
    armed.due = Clock::now() + std::chrono::milliseconds(armed.intervalMs);
    ::SetTimer(nullptr, id, armed.intervalMs, OnTick);
}

void StartTimers(Probe& probe)
{
    t_probe = &probe;
    probe.latenessUs.reserve(100000);
    for (int i = 0; i < kTimers; ++i) {
        const UINT interval = 10 + static_cast<UINT>(i % 41);
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(interval);
        const UINT_PTR id = ::SetTimer(nullptr, 0, interval, OnTick);
        probe.timers[id] = Probe::Armed{interval, due};
    }
}

void StopTimers(Probe& probe)
{
    for (const auto& [id, armed] : probe.timers)
        ::KillTimer(nullptr, id);
    t_probe = nullptr;
}

using kvbench::Percentile;

void Report(benchmark::State& state, const Probe& probe)
{
    state.counters["ticks"] = static_cast<double>(probe.latenessUs.size());
    state.counters["median_us"] = Percentile(probe.latenessUs, 0.5);
    state.counters["p99_us"] = Percentile(probe.latenessUs, 0.99);
}

void BM_TimerLatenessOwnLoop(benchmark::State& state)
{
    for (auto _ : state) {
        Probe probe;
        std::thread worker([&] {
            StartTimers(probe);
            const Clock::time_point end = Clock::now() + kRun;
            MSG msg{};
            while (Clock::now() < end && ::GetMessage(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessage(&msg);
            StopTimers(probe);
        });
        worker.join();
        Report(state, probe);
    }
}
BENCHMARK(BM_TimerLatenessOwnLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TimerLatenessQtLoop(benchmark::State& state)
{
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    for (auto _ : state) {
        Probe probe;
        StartTimers(probe);
        QTimer::singleShot(kRun, &application, &QCoreApplication::quit);
        QCoreApplication::exec();
        StopTimers(probe);
        Report(state, probe);
    }
}
BENCHMARK(BM_TimerLatenessQtLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
