// Jitter of the measurement sub-state's 50 ms sample tick (OnXYValue) while the thread that
// owns it paints continuously: whenever no message is pending, the thread fills a 1280 x 800
// memory picture (the load of a page that repaints all the time). Reported: the p99, median
// and largest deviation of the interval between two ticks from 50 ms, in ms, over 200 ticks;
// and the same for a plain timerfd periodic loop on its own thread as the reference, and for a
// timerfd that the painting thread itself polls between two fills (the same work on a thread that
// never sleeps: what is left of the tick's deviation beyond it is the message path's own).
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/MeasurementSubState.h"

#include <benchmark/benchmark.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace SamplingJitterBench {

using namespace Trimguide;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTicks = 200;
constexpr auto kPeriod = std::chrono::milliseconds(50);

class CTickRecorder : public CMeasurementSubState {
public:
    CTickRecorder() : CMeasurementSubState(3000, 50) { m_SettleTimeMs = 1; }
    void RestartMeasurement() override { m_Start = Clock::now(); }
    void RequestXYValues() override {}
    void RepaintMeasurement() override {}
    void MeasurementRestarted() override {}
    void OnXYValue() override { m_Ticks.push_back(Clock::now()); }
    void ClearWarning() override {}
    void ShowOutOfLockWarning(WORD, UINT, UINT) override {}
    void ShowRPMWarning(WORD, UINT, UINT) override {}
    void ShowRPMAndLockWarning(WORD, UINT, UINT) override {}

    Clock::time_point m_Start;
    std::vector<Clock::time_point> m_Ticks;
};

// Deviations (ms) of the intervals between ticks (the first from the start) from the period.
std::vector<double> Deviations(Clock::time_point start, const std::vector<Clock::time_point>& ticks)
{
    std::vector<double> deviations;
    Clock::time_point previous = start;
    for (const Clock::time_point tick : ticks) {
        deviations.push_back(std::abs(std::chrono::duration<double, std::milli>(tick - previous - kPeriod).count()));
        previous = tick;
    }
    std::sort(deviations.begin(), deviations.end());
    return deviations;
}

void Report(benchmark::State& state, const std::vector<double>& sorted)
{
    state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
    state.counters["max_ms"] = sorted.back();
    state.counters["median_ms"] = sorted[sorted.size() / 2];
}

void BM_SampleTickWhilePainting(benchmark::State& state)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1280, 800, 1, 32, nullptr);
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 1280, 800, RGB(10, 20, 30));
    if (memory.GetPixel(1279, 799) != RGB(10, 20, 30)) {
        state.SkipWithError("the memory picture cannot be painted");
        return;
    }
    std::vector<double> deviations;
    long paints = 0;
    for (auto _ : state) {
        CTickRecorder recorder;
        recorder.StartMeasurement(3000, 0, 0);
        while (static_cast<int>(recorder.m_Ticks.size()) < kTicks) {
            MSG msg;
            if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
                continue;
            }
            memory.FillSolidRect(0, 0, 1280, 800, RGB(paints & 0xFF, 128, 200));
            ++paints;
        }
        recorder.StopMeasurement();
        deviations = Deviations(recorder.m_Start, recorder.m_Ticks);
    }
    memory.SelectObject(previous);
    Report(state, deviations);
    state.counters["paints"] = static_cast<double>(paints);
}
BENCHMARK(BM_SampleTickWhilePainting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainTimerfdLoop(benchmark::State& state)
{
    std::vector<double> deviations;
    for (auto _ : state) {
        std::vector<Clock::time_point> ticks;
        Clock::time_point start;
        std::thread loop([&] {
            const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
            itimerspec period{};
            period.it_value.tv_nsec = 50'000'000;
            period.it_interval.tv_nsec = 50'000'000;
            start = Clock::now();
            ::timerfd_settime(fd, 0, &period, nullptr);
            while (static_cast<int>(ticks.size()) < kTicks) {
                std::uint64_t expirations = 0;
                if (::read(fd, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations))
                    ticks.push_back(Clock::now());
            }
            ::close(fd);
        });
        loop.join();
        deviations = Deviations(start, ticks);
    }
    Report(state, deviations);
}
BENCHMARK(BM_PlainTimerfdLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TimerfdPolledWhilePainting(benchmark::State& state)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(1280, 800, 1, 32, nullptr);
    CBitmap* previous = memory.SelectObject(&bitmap);
    std::vector<double> deviations;
    long paints = 0;
    for (auto _ : state) {
        std::vector<Clock::time_point> ticks;
        const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        itimerspec period{};
        period.it_value.tv_nsec = 50'000'000;
        period.it_interval.tv_nsec = 50'000'000;
        const Clock::time_point start = Clock::now();
        ::timerfd_settime(fd, 0, &period, nullptr);
        while (static_cast<int>(ticks.size()) < kTicks) {
            std::uint64_t expirations = 0;
            if (::read(fd, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)) {
                ticks.push_back(Clock::now());
                continue;
            }
            memory.FillSolidRect(0, 0, 1280, 800, RGB(paints & 0xFF, 128, 200));
            ++paints;
        }
        ::close(fd);
        deviations = Deviations(start, ticks);
    }
    memory.SelectObject(previous);
    Report(state, deviations);
    state.counters["paints"] = static_cast<double>(paints);
}
BENCHMARK(BM_TimerfdPolledWhilePainting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The painting needs the program's user-interface application (offscreen without a display).

}  // namespace SamplingJitterBench

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
