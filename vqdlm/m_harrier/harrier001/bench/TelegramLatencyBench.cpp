// Telegram -> painted page of the Harrier standard data page: the simulated Harrier module sends
// one 10 ms data block for each of four curves (AE, crash, voltage, Profibus 1; 1000 samples a
// second each) over loopback TCP; the time runs until the last sample of the batch's last block
// (Profibus 1, curve 4) is a pixel of the graph window's image. The page runs the whole road:
// devlink's socket thread, the delivery message, the protocol's data-block indication, the
// graph. Reports the median and the 99th percentile (milliseconds), and the receive slots still
// held and the largest number seen held after a batch was shown (no growth expected).
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"
#include "vqdlm/m_harrier/harrierpage/bench/HarrierLatencyRig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Rig : HarrierBench::CLatencyRig {
    bool Open() { return OpenModule(false); }
};

Rig* g_rig = nullptr;

void BM_DataBlockToPaintedPixel(benchmark::State& state)
{
    if (!g_rig->Show(std::make_unique<CStandardDataWindow>())) {
        state.SkipWithError("standard page did not start");
        return;
    }
    HarrierBench::RunLatency(state, *g_rig, HarrierBench::SendStandardBatch, "4 curves x 1000 samples/s, 10 ms blocks");
}
BENCHMARK(BM_DataBlockToPaintedPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_rig);
}
