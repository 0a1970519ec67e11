// From a module's state telegram to its repainted tile: the simulated bus module writes
// command-4 telegrams at a steady 2000 per second to loopback TCP, each carrying its write time
// (steady clock, ns); the device communication library posts them to a module tile on this
// (the user-interface) thread, whose handler invalidates the tile; the latency of a telegram
// ends when the paint that covers it has drawn the tile. Reported: median, 99th percentile and
// maximum in microseconds, beside the library's own delivery latency (bench_devlink_latency).
// Target: p99 under 5 ms.
//
//   build-X/bin/bench_tarvos_TileRepaintBench
#include "BenchControl.h"
#include "SimModule.h"

#include "platform/core/Messages.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqdll/devlink/Devlink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr BYTE kModule = 7;
constexpr BYTE kPc = 100;

using BenchControl = TBenchControl<WS_POPUP | WS_VISIBLE, 400, 150>;

// A tile that repaints for every state telegram and notes, at each paint, the latency of every
// telegram since the last one.
class CBenchTile : public CModuleDummy {
public:
    CBenchTile(CWnd* parent, std::vector<int64_t>& latencies)
        : CModuleDummy(parent, kModule, "  C8?07"), m_latencies(latencies)
    {
        MoveWindow(1, 1, 65, 20, FALSE);
        ShowWindow(SW_SHOW);
    }

protected:
    afx_msg LRESULT OnBenchState(WPARAM wParam, LPARAM lParam)
    {
        if (lParam >= static_cast<LPARAM>(Devlink::kMessageTelegramOffset + 3 + sizeof(int64_t))) {
            int64_t written = 0;
            std::memcpy(&written, reinterpret_cast<const BYTE*>(wParam) + Devlink::kMessageTelegramOffset + 3,
                        sizeof written);
            m_pending.push_back(written);
            Invalidate(FALSE);
        }
        return CModuleDummy::OnModuleState(wParam, lParam);
    }
    afx_msg void OnPaint()
    {
        CModuleDummy::OnPaint();
        const int64_t now = Clock::now().time_since_epoch().count();
        for (int64_t written : m_pending)
            m_latencies.push_back(now - written);
        m_pending.clear();
    }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<int64_t>& m_latencies;
    std::vector<int64_t> m_pending;
};

BEGIN_MESSAGE_MAP(CBenchTile, CModuleDummy)
ON_MESSAGE(WM_MODULESTATE, OnBenchState)
ON_WM_PAINT()
END_MESSAGE_MAP()

BenchControl* g_control = nullptr;

// Nanoseconds in, microseconds out.
double PercentileUs(const std::vector<int64_t>& values, double fraction)
{
    return kvbench::Percentile(values, fraction) / 1000.0;
}

using kvbench::PumpUntil;

void BM_StateTelegramToRepaintedTileAt2000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    simmodule::CSimModule sim({{kModule, 200}});
    if (!sim.ListenTcp(0)) {
        state.SkipWithError("the simulated module could not listen");
        return;
    }
    SetTransmitAddress(kPc);
    std::vector<int64_t> latencies;
    latencies.reserve(telegrams);
    auto* tile = new CBenchTile(g_control, latencies);
    if (OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 ||
        !PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); }, std::chrono::seconds(10))) {
        state.SkipWithError("no link to the simulated module");
        delete tile;
        return;
    }
    PumpUntil([] { return false; }, std::chrono::seconds(0));
    latencies.clear();

    for (auto _ : state) {
        std::thread sender([&] {
            const auto period = std::chrono::microseconds(500);
            const auto start = Clock::now();
            for (size_t i = 0; i < telegrams; ++i) {
                std::this_thread::sleep_until(start + i * period);
                const int64_t now = Clock::now().time_since_epoch().count();
                simmodule::Bytes telegram(3 + sizeof now);
                telegram[0] = 4;
                telegram[1] = kModule;
                telegram[2] = kPc;
                std::memcpy(telegram.data() + 3, &now, sizeof now);
                sim.SendTelegram(telegram);
            }
        });
        if (!PumpUntil([&] { return latencies.size() >= telegrams; }, std::chrono::seconds(20)))
            state.SkipWithError("telegrams were lost");
        sender.join();
    }
    CloseConnection();
    delete tile;
    SetTransmitAddress(100);

    state.counters["telegrams"] = static_cast<double>(latencies.size());
    state.counters["p50_us"] = PercentileUs(latencies, 0.50);
    state.counters["p99_us"] = PercentileUs(latencies, 0.99);
    state.counters["max_us"] = PercentileUs(latencies, 1.0);
}

BENCHMARK(BM_StateTelegramToRepaintedTileAt2000PerSecond)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_control);
}
