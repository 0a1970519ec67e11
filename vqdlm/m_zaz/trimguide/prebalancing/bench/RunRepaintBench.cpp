// The repaint of a two-plane run as the guide page does it at 1920 x 1080: the run's paint of
// everything (instruction band, both weight planes with rings, weights, labels and rotation
// arrows, status band) into a memory picture of the window's size. Reported: the median time of
// one repaint (target below 16 ms, one frame at 60 Hz). The configuration is made in memory
// only (no database file is needed for it).
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/AfxGdi.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <vector>

using namespace Trimguide;

namespace {

class CBenchPage : public CPreBalMainWndInterface {
public:
    void SetMenu(int menu) override { m_Menu = menu; }
    void RepaintAll() override {}
    void RepaintMeasurement() override {}
    void PleaseQueryXYValuesNOW() override {}
    void SetPhase(int) override {}
    void trimpageNotification(const CtrimpageNotification&) override {}
    void WarningModeChanged(int) override {}
    CWeightPositionStore& GetWeightPositionStore() override { return m_Store; }
    int GetWeightIncrement() override { return 30; }
    int GetConfigurationNumber() override { return 1; }
    int GetMenu() const override { return m_Menu; }

    int m_Menu = 0;
    CWeightPositionStore m_Store;
};

void BM_TwoPlaneRunRepaint1920x1080(benchmark::State& state)
{
    PreBalDB::CPreBalDatabase db("Bench-1");
    PreBalDB::CPreBalBaseTableEntry& config = db.ReadConfiguration("Wheel");
    config.SetCalibratedRPM(2000);
    config.SetRPMTolerance(50);
    config.SetTargetUnbalance(10);
    config.SetNumberOfSamples(4);
    auto& planes = config.CreateTwoPlane();
    planes.CreatePlane1WeightCompensationTableEntry();
    planes.CreatePlane2WeightCompensationTableEntry();
    CBenchPage page;
    CTwoPlaneBalancing run(page, config, "Set 1");
    run.StartPreBalancing(2000, 0, 0);
    run.KeyPressed(PreBal::eExtras);  // both planes with their weights, one of them active

    const CRect area(0, 0, 1920, 1080);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, area.Width(), area.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        memory.FillSolidRect(&area, RGB(0xEC, 0xE9, 0xD8));
        run.Paint(&memory, area, 15);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    memory.SelectObject(old);
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples.empty() ? 0 : samples[samples.size() / 2];
    state.counters["ratio_to_16ms"] = samples.empty() ? 0 : samples[samples.size() / 2] / 16.0;
}
BENCHMARK(BM_TwoPlaneRunRepaint1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

// The painting needs the program's user-interface application (offscreen without a display).
int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
