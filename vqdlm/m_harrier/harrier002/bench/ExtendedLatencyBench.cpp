// Telegram -> painted page of the Harrier extended data page beside the standard data page, both
// in this program at the same rate: the simulated Harrier module sends one 10 ms data block for
// each of four curves (AE, crash, voltage, Profibus 1; 1000 samples a second each) over loopback
// TCP, extended blocks (4 bytes a sample, the AE inside its envelope band) to the extended page and
// plain ones to the standard page; the time runs until the last sample of the batch's last block
// (Profibus 1, curve 4) is a pixel of the graph window's image. Reports the median and the 99th
// percentile (milliseconds) and the receive slots held.
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"
#include "vqdlm/m_harrier/harrier002/ExtendedDataWindow.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/harrier/Set.h"

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/pagebench/PageBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
constexpr BYTE kPc = 100;
constexpr BYTE kModule = 6;
constexpr int kBatch = 10;  // samples per curve and block: 10 ms at 1000 a second
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 600;
// Curves 1-4: AE, crash, voltage, Profibus 1.
constexpr unsigned kConfiguration = 1u | (2u << 3) | (3u << 6) | (4u << 9);

using kvbench::Pump;
using kvbench::PumpUntil;

struct Rig {
    std::unique_ptr<simmodule::CSimModule> sim;
    simmodule::CSimHarrier* harrier = nullptr;
    CWnd view;  // the pages' parent
    std::unique_ptr<CHarrierPageWindow> page;

    bool Open()
    {
        SetTransmitAddress(kPc);
        sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kModule, simmodule::kHarrierTypeCode}});
        harrier = dynamic_cast<simmodule::CSimHarrier*>(sim->Device(kModule));
        if (harrier == nullptr)
            return false;
        Bytes record = harrier->AEConfiguration(0);
        for (size_t i : {5u, 8u, 9u, 21u})
            record[i] = 0xB0;  // 1000 a second
        harrier->SetAEConfiguration(0, record);
        harrier->SetExtendedRateCodes(0xB0);
        harrier->SetModuleState({2, 0, 0x41, 0, 0x34, 0x12});  // measuring
        return sim->ListenTcp(0) && pagebench::LinkTo(*sim) &&
               pagebench::CreateParentWindow(view,
                                             {"view", WS_POPUP | WS_VISIBLE, CRect(0, 0, kPageWidth, kPageHeight)});
    }
    // Makes `next` the page under test, attached and started up.
    bool Show(std::unique_ptr<CHarrierPageWindow> next)
    {
        page = std::move(next);
        if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPageWidth, kPageHeight), &view, 1))
            return false;
        page->SendMessage(WM_CONFIGWINDOW, 0, kConfiguration);
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        return PumpUntil([&] { return page->IsStartupDone() == 1; });
    }
    // The module's set 1 with an envelope supervision on its AE channel, as an active-set switch.
    bool GiveEnvelope(CExtendedDataWindow& extended)
    {
        Harrier::CSet set = extended.GetActiveSet();
        if (set.GetAE() == nullptr)
            return false;
        Harrier::CEnvelope* supervision = set.GetAE()->CreateEnvelope();
        supervision->SetID(3);
        supervision->SetNumberOfNodes(1);
        supervision->SetUpperLimit(20);
        supervision->SetLowerLimit(20);
        BYTE buffer[512] = {};
        UINT used = 0;
        if (set.Encode(buffer, sizeof buffer, &used) == 0)
            return false;
        harrier->StoreSet(1, Bytes(buffer + 1, buffer + used));
        return harrier->SwitchActiveSetItself(1) && PumpUntil([&] { return extended.HasExtendedSupervision() == 1; });
    }
    void Close()
    {
        page.reset();
        Pump();
        CloseConnection();
        sim.reset();
    }
};

Rig* g_rig = nullptr;

// One block of `samples` for each curve; extended blocks carry each value with a band around it.
void SendBatch(simmodule::CSimHarrier& harrier, bool extended, WORD& counter, const Bytes& samples)
{
    if (extended) {
        Bytes wide;
        for (BYTE v : samples)
            wide.insert(wide.end(), {v, static_cast<BYTE>(v / 2), static_cast<BYTE>(std::min(200, v + 20)), 0x20});
        harrier.SendDataBlock(0x1C, 0, 1, counter, wide);
        harrier.SendDataBlock(0x1C, 0, 2, counter, samples);
        harrier.SendDataBlock(0x1D, 0, 1, counter, wide);
        harrier.SendDataBlock(0x1E, 0, 1, counter, wide);
    } else {
        harrier.SendDataBlock(0x1C, 0, 0, counter, samples);
        harrier.SendDataBlock(0x1C, 0, 2, counter, samples);
        harrier.SendDataBlock(0x1D, 0, 0, counter, samples);
        harrier.SendDataBlock(0x1E, 0, 0, counter, samples);
    }
    const unsigned next = counter + static_cast<unsigned>(samples.size());
    counter = static_cast<WORD>(next >= 60000 ? next - 60000 : next);
}

void RunLatency(benchmark::State& state, bool extended)
{
    if (extended) {
        auto page = std::make_unique<CExtendedDataWindow>();
        CExtendedDataWindow& window = *page;
        if (!g_rig->Show(std::move(page)) || !g_rig->GiveEnvelope(window)) {
            state.SkipWithError("extended page did not start");
            return;
        }
    } else if (!g_rig->Show(std::make_unique<CStandardDataWindow>())) {
        state.SkipWithError("standard page did not start");
        return;
    }
    CAEGraph& graph = g_rig->page->GetGraph();
    simmodule::CSimHarrier& harrier = *g_rig->harrier;
    const HWND window = graph.GetSafeHwnd();
    CRect client;
    graph.GetClientRect(&client);
    std::vector<double> latencies;
    int missed = 0;
    double mostHeld = 0;
    WORD counter = 1;
    int value = 0;
    // Warm-up: the first samples lie at the plot's left edge; the measured batches start later.
    const auto warmUp = [&] {
        const unsigned target = graph.GetSampleCounter(4) + 100;
        SendBatch(harrier, extended, counter, Bytes(100, 30));
        PumpUntil([&] { return graph.GetSampleCounter(4) >= target; });
    };
    graph.Reset();
    g_rig->page->ResetDataBlocks();
    warmUp();
    auto next = Clock::now();
    for (auto _ : state) {
        while (Clock::now() < next)
            Pump();
        next += std::chrono::milliseconds(10);
        const double f = graph.GetRate(4) * graph.GetWindowLength() / (client.Width() - 65);
        if (graph.GetSampleCounter(4) + kBatch >=
            static_cast<unsigned>(0.9 * graph.GetRate(4) * graph.GetWindowLength())) {
            state.PauseTiming();
            graph.Reset();
            g_rig->page->ResetDataBlocks();
            warmUp();
            state.ResumeTiming();
        }
        value = value == 150 ? 60 : 150;
        const unsigned last = graph.GetSampleCounter(4) + kBatch - 1;
        const int x = 21 + static_cast<int>(last / f - 1) - static_cast<int>(graph.GetScrollOffset());
        const int y = 29 + static_cast<int>((client.Height() - 73) - value * (client.Height() - 73) / 201.0);
        const auto start = Clock::now();
        SendBatch(harrier, extended, counter, Bytes(kBatch, static_cast<BYTE>(value)));
        HDC dc = ::GetDC(window);
        const bool shown =
            PumpUntil([&] { return graph.GetSampleCounter(4) > last && ::GetPixel(dc, x, y) == RGB(0, 255, 255); },
                      std::chrono::seconds(1));
        ::ReleaseDC(window, dc);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000);
        mostHeld = std::max(mostHeld, GetWorkload());
        if (!shown) {
            ++missed;
            continue;
        }
        latencies.push_back(ms);
    }
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["median_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(2));
    state.counters["missed_batches"] = missed;
    state.counters["workload_max"] = mostHeld;
    state.counters["workload_end"] = GetWorkload();
    state.SetLabel(extended ? "harrier002: 4 extended curves x 1000 samples/s"
                            : "harrier001: 4 curves x 1000 samples/s");
    g_rig->page.reset();
    Pump();
}

void BM_StandardPageBlockToPixel(benchmark::State& state)
{
    RunLatency(state, false);
}
void BM_ExtendedPageBlockToPixel(benchmark::State& state)
{
    RunLatency(state, true);
}
BENCHMARK(BM_StandardPageBlockToPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtendedPageBlockToPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_rig);
}
