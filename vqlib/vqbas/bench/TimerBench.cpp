// Timers of the base library:
//  - start/stop churn of 10 000 ID timers of one owner (start all, stop all);
//  - delay between a timer's due time and its OnTimer with 200 timers running (median, p99);
//  - cost of one tick's delivery, and of one tick through the real message loop, with 0 to
//    10 000 other timers running but not due (it must not grow linearly with them).
// All timers are callback-mode timers of the benchmark's own thread, which runs the loop.
#include "platform/core/Messages.h"
#include "platform/core/Timers.h"
#include "platform/testing/BenchStats.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/IDTimer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class CQuietOwner : public Base::CIDTimer {
public:
    void OnIDTimeout(UINT) override { ++m_Timeouts; }
    int m_Timeouts = 0;
};

void BM_IDTimerChurn(benchmark::State& state)
{
    const int timeouts = static_cast<int>(state.range(0));
    CQuietOwner owner;
    std::vector<UINT> ids(static_cast<size_t>(timeouts));
    for (auto _ : state) {
        for (int i = 0; i < timeouts; ++i)
            ids[static_cast<size_t>(i)] = owner.Start(60000);
        for (UINT id : ids)
            owner.Stop(id);
    }
    state.SetItemsProcessed(state.iterations() * timeouts);  // one start and one stop each
    state.counters["single_timers"] = owner.GetSingleTimerCount();
}
BENCHMARK(BM_IDTimerChurn)->Arg(10000)->Unit(benchmark::kMillisecond);

// Dispatches the calling thread's messages until `done` or the bound (the loop of the tests).
template <typename Done>
void Pump(Done done, std::chrono::milliseconds bound)
{
    const auto deadline = Clock::now() + bound;
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {});
    MSG msg{};
    while (!done() && Clock::now() < deadline && ::GetMessage(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessage(&msg);
    ::KillTimer(nullptr, watchdog);
}

// A one-shot timer that notes how late each tick came and starts itself again.
class CLatenessProbe : public Base::CTimer {
public:
    CLatenessProbe(int intervalMs, std::vector<double>& samples) : m_Interval(intervalMs), m_Samples(samples) {}
    void Arm()
    {
        SetTimer(m_Interval, 1);
        m_Due = Clock::now() + std::chrono::milliseconds(m_Interval);
        Start();
    }
    void OnTimer() override
    {
        m_Samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - m_Due).count());
        Arm();
    }

private:
    int m_Interval;  // ms
    Clock::time_point m_Due;
    std::vector<double>& m_Samples;
};

using kvbench::Percentile;

void BM_TickLatency(benchmark::State& state)
{
    const int timers = static_cast<int>(state.range(0));
    std::vector<double> samples;
    samples.reserve(100000);
    std::vector<std::unique_ptr<CLatenessProbe>> probes;
    for (int i = 0; i < timers; ++i)
        probes.push_back(std::make_unique<CLatenessProbe>(10 + i % 41, samples));  // 10..50 ms
    for (auto& probe : probes)
        probe->Arm();
    for (auto _ : state)
        Pump([] { return false; }, std::chrono::milliseconds(2000));
    for (auto& probe : probes)
        probe->Stop();
    state.counters["ticks"] = static_cast<double>(samples.size());
    state.counters["median_us"] = Percentile(samples, 0.5);
    state.counters["p99_us"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_TickLatency)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

class CIdleTimer : public Base::CTimer {
public:
    void OnTimer() override {}
};

class CTickCounter : public Base::CTimer {
public:
    void OnTimer() override { ++m_Ticks; }
    int m_Ticks = 0;
};

// Timers that run but are not due for an hour.
std::vector<std::unique_ptr<CIdleTimer>> StartIdleTimers(int count)
{
    std::vector<std::unique_ptr<CIdleTimer>> idle;
    for (int i = 0; i < count; ++i) {
        idle.push_back(std::make_unique<CIdleTimer>());
        idle.back()->SetTimer(3600000, -1);
        idle.back()->Start();
    }
    return idle;
}

// The delivery of one tick (identifier lookup, count, OnTimer) beside `range` idle timers.
void BM_TickDelivery(benchmark::State& state)
{
    auto idle = StartIdleTimers(static_cast<int>(state.range(0)));
    CTickCounter ticking;
    ticking.SetTimer(3600000, -1);
    ticking.Start();
    const UINT_PTR id = ticking.GetTimerID().ID;
    for (auto _ : state)
        Base::CTimer::TimerProc(nullptr, WM_TIMER, id, 0);
    benchmark::DoNotOptimize(ticking.m_Ticks);
    ticking.Stop();
    for (auto& timer : idle)
        timer->Stop();
}
BENCHMARK(BM_TickDelivery)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// One tick of a 10 ms timer through the real message loop beside `range` idle timers; the CPU
// time per iteration is the loop's and the delivery's work, the wall time mostly waiting.
void BM_LoopTick(benchmark::State& state)
{
    auto idle = StartIdleTimers(static_cast<int>(state.range(0)));
    CTickCounter ticking;
    ticking.SetTimer(10, -1);
    ticking.Start();
    for (auto _ : state) {
        const int before = ticking.m_Ticks;
        Pump([&] { return ticking.m_Ticks > before; }, std::chrono::milliseconds(1000));
    }
    ticking.Stop();
    for (auto& timer : idle)
        timer->Stop();
}
BENCHMARK(BM_LoopTick)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
