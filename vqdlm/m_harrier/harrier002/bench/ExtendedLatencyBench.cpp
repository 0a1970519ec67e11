// Telegram -> painted page of the Harrier extended data page beside the standard data page, both
// in this program at the same rate: the simulated Harrier module sends one 10 ms data block for
// each of four curves (AE, crash, voltage, Profibus 1; 1000 samples a second each) over loopback
// TCP, extended blocks (4 bytes a sample, the AE inside its envelope band) to the extended page and
// plain ones to the standard page; the time runs until the last sample of the batch's last block
// (Profibus 1, curve 4) is a pixel of the graph window's image. Reports the median and the 99th
// percentile (milliseconds) and the receive slots held.
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"
#include "vqdlm/m_harrier/harrier002/ExtendedDataWindow.h"
#include "vqdlm/m_harrier/harrierpage/bench/HarrierLatencyRig.h"
#include "vqlib/vqprt/harrier/Set.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using HarrierBench::Bytes;

struct Rig : HarrierBench::CLatencyRig {
    bool Open() { return OpenModule(true); }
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
        return harrier->SwitchActiveSetItself(1) &&
               kvbench::PumpUntil([&] { return extended.HasExtendedSupervision() == 1; });
    }
};

Rig* g_rig = nullptr;

// Extended blocks (4 bytes a sample: each value with a band around it) for AE, voltage and
// Profibus 1, a plain one for crash.
void SendExtendedBatch(simmodule::CSimHarrier& harrier, WORD& counter, const Bytes& samples)
{
    Bytes wide;
    for (BYTE v : samples)
        wide.insert(wide.end(), {v, static_cast<BYTE>(v / 2), static_cast<BYTE>(std::min(200, v + 20)), 0x20});
    harrier.SendDataBlock(0x1C, 0, 1, counter, wide);
    harrier.SendDataBlock(0x1C, 0, 2, counter, samples);
    harrier.SendDataBlock(0x1D, 0, 1, counter, wide);
    harrier.SendDataBlock(0x1E, 0, 1, counter, wide);
    HarrierBench::AdvanceCounter(counter, samples.size());
}

void BM_StandardPageBlockToPixel(benchmark::State& state)
{
    if (!g_rig->Show(std::make_unique<CStandardDataWindow>())) {
        state.SkipWithError("standard page did not start");
        return;
    }
    HarrierBench::RunLatency(state, *g_rig, HarrierBench::SendStandardBatch, "harrier001: 4 curves x 1000 samples/s");
}
void BM_ExtendedPageBlockToPixel(benchmark::State& state)
{
    auto page = std::make_unique<CExtendedDataWindow>();
    CExtendedDataWindow& window = *page;
    if (!g_rig->Show(std::move(page)) || !g_rig->GiveEnvelope(window)) {
        state.SkipWithError("extended page did not start");
        return;
    }
    HarrierBench::RunLatency(state, *g_rig, SendExtendedBatch, "harrier002: 4 extended curves x 1000 samples/s");
}
BENCHMARK(BM_StandardPageBlockToPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtendedPageBlockToPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_rig);
}
