// HarrierBench: what the latency benchmarks of the Harrier data pages share. The rig is a
// simulated Harrier module (address 6, four curves at 1000 samples a second) linked over loopback
// TCP and one data page at a time in a 1000 x 600 parent window; RunLatency sends one 10 ms batch
// for each of the four curves every 10 ms and times each batch until its last sample (Profibus 1,
// curve 4) is a pixel of the graph window's image. A benchmark names its page, how a batch goes on
// the bus and its label; the loop and the counters (median_ms, p99_ms, missed_batches,
// workload_max, workload_end) are the same for every page.
//
// Thread: the benchmark program's user-interface thread, which the calls pump while they wait.
// The rig is owned by kvbench::RunUiBenchmarksWith.
#pragma once

#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"
#include "vqlib/vqbas/PageMessages.h"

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
#include <utility>
#include <vector>

namespace HarrierBench {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
constexpr BYTE kPc = 100;
constexpr BYTE kModule = 6;
constexpr int kBatch = 10;  // samples per curve and block: 10 ms at 1000 a second
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 600;
// Curves 1-4: AE, crash, voltage, Profibus 1.
constexpr unsigned kConfiguration = 1u | (2u << 3) | (3u << 6) | (4u << 9);

// Sends one block of `samples` for each of the four curves and moves the block counter on.
using BatchSender = void (*)(simmodule::CSimHarrier& harrier, WORD& counter, const Bytes& samples);

// The block counter after `samples` more samples (it wraps at 60000).
inline void AdvanceCounter(WORD& counter, size_t samples)
{
    const unsigned next = counter + static_cast<unsigned>(samples);
    counter = static_cast<WORD>(next >= 60000 ? next - 60000 : next);
}

// Plain data blocks (one byte a sample) for AE, crash, voltage and Profibus 1.
inline void SendStandardBatch(simmodule::CSimHarrier& harrier, WORD& counter, const Bytes& samples)
{
    harrier.SendDataBlock(0x1C, 0, 0, counter, samples);
    harrier.SendDataBlock(0x1C, 0, 2, counter, samples);
    harrier.SendDataBlock(0x1D, 0, 0, counter, samples);
    harrier.SendDataBlock(0x1E, 0, 0, counter, samples);
    AdvanceCounter(counter, samples.size());
}

class CLatencyRig {
public:
    std::unique_ptr<simmodule::CSimModule> sim;
    simmodule::CSimHarrier* harrier = nullptr;
    CWnd view;  // the pages' parent
    std::unique_ptr<CHarrierPageWindow> page;

    // The module measuring at 1000 samples a second on the four curves (`extendedRates`: its
    // extended blocks too), linked, and the parent window; false when any of it failed.
    bool OpenModule(bool extendedRates)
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
        if (extendedRates)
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
        return kvbench::PumpUntil([&] { return page->IsStartupDone() == 1; });
    }
    void Close()
    {
        page.reset();
        kvbench::Pump();
        CloseConnection();
        sim.reset();
    }
};

// The paced measurement on the rig's page, which is deleted at the end.
inline void RunLatency(benchmark::State& state, CLatencyRig& rig, BatchSender send, const char* label)
{
    using kvbench::Pump;
    using kvbench::PumpUntil;
    CAEGraph& graph = rig.page->GetGraph();
    simmodule::CSimHarrier& harrier = *rig.harrier;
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
        send(harrier, counter, Bytes(100, 30));
        PumpUntil([&] { return graph.GetSampleCounter(4) >= target; });
    };
    graph.Reset();
    rig.page->ResetDataBlocks();
    warmUp();
    pagebench::CPace pace(std::chrono::milliseconds(10));
    for (auto _ : state) {
        pace.Next();
        const double f = graph.GetRate(4) * graph.GetWindowLength() / (client.Width() - 65);
        if (graph.GetSampleCounter(4) + kBatch >=
            static_cast<unsigned>(0.9 * graph.GetRate(4) * graph.GetWindowLength())) {
            state.PauseTiming();
            graph.Reset();
            rig.page->ResetDataBlocks();
            warmUp();
            state.ResumeTiming();
        }
        value = value == 150 ? 60 : 150;
        const unsigned last = graph.GetSampleCounter(4) + kBatch - 1;
        const int x = 21 + static_cast<int>(last / f - 1) - static_cast<int>(graph.GetScrollOffset());
        const int y = 29 + static_cast<int>((client.Height() - 73) - value * (client.Height() - 73) / 201.0);
        const auto start = Clock::now();
        send(harrier, counter, Bytes(kBatch, static_cast<BYTE>(value)));
        const pagebench::BatchTime batch = pagebench::TimeBatchUntilPixel(
            state, start, window, {x, y}, RGB(0, 255, 255), [&] { return graph.GetSampleCounter(4) > last; });
        mostHeld = std::max(mostHeld, GetWorkload());
        if (!batch.shown) {
            ++missed;
            continue;
        }
        latencies.push_back(batch.ms);
    }
    pagebench::ReportMedianAndP99Ms(state, std::move(latencies));
    PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(2));
    state.counters["missed_batches"] = missed;
    state.counters["workload_max"] = mostHeld;
    state.counters["workload_end"] = GetWorkload();
    state.SetLabel(label);
    rig.page.reset();
    Pump();
}

}  // namespace HarrierBench
