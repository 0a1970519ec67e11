// The acoustic-emission module page against the simulated Osprey module over loopback TCP:
//  - the view build with fitting of the 31-row main grid on a tab change, beside one repaint of
//    the same grid (median of each, and their ratio);
//  - the full read cycle from the attach to the loaded page (the module answering at once), per
//    request, beside a bare SendData round trip over the same loopback link (ratio);
//  - a current-set telegram until the grid that shows its value is painted (median and p99).
//
//   build-X/bin/bench_emitbasic_ModulePageBench
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqlib/vqbas/PageMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace ModulePageBench {

using namespace EmitBasic;

namespace {

using Clock = std::chrono::steady_clock;
constexpr BYTE kModule = 6;
constexpr int kCycleRequests = 15;

using kvbench::Micros;
using kvbench::Percentile;
using kvbench::PumpUntil;

CWnd* g_parent = nullptr;

// The simulated module, the link and an attached page.
struct Rig {
    simmodule::CSimModule sim{{{kModule, simmodule::kOspreyTypeCode}}};
    std::unique_ptr<CAEModuleCtl> page;
    bool linked = false;

    Rig() { linked = sim.ListenTcp(0) && pagebench::LinkTo(sim); }
    ~Rig()
    {
        page.reset();
        pagebench::Unlink();
    }
    // Creates and attaches a page; `attached` is when the attach handler (machine database
    // opened, first request sent) has returned.
    bool Attach(Clock::time_point* attached = nullptr)
    {
        page = std::make_unique<CAEModuleCtl>();
        page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, CAEModuleCtl::kWidth, CAEModuleCtl::kHeight),
                     g_parent, 1, nullptr);
        page->SendMessage(WM_INITWINDOW, kModule, 0x03000000);
        if (attached != nullptr)
            *attached = Clock::now();
        return PumpUntil([&] { return page->GetRequestState() == CAEModuleCtl::kCycleComplete; });
    }
};

void BM_ViewBuildOnTabChangeBesideOneRepaint(benchmark::State& state)
{
    Rig rig;
    if (!rig.linked || !rig.Attach()) {
        state.SkipWithError("no simulated module or no loaded page");
        return;
    }
    CAEModuleCtl& page = *rig.page;
    std::vector<double> builds;
    std::vector<double> repaints;
    for (auto _ : state) {
        const auto start = Clock::now();
        page.GetTabCtrl().SetCurSel(0);
        page.OnTabChange();
        builds.push_back(Micros(Clock::now() - start));
        const auto paint = Clock::now();
        page.GetMainGrid().Invalidate();
        page.GetMainGrid().UpdateWindow();
        repaints.push_back(Micros(Clock::now() - paint));
    }
    const double build = Percentile(builds, 0.5);
    const double repaint = Percentile(repaints, 0.5);
    state.counters["build_median_us"] = build;
    state.counters["repaint_median_us"] = repaint;
    state.counters["build_per_repaint"] = repaint > 0 ? build / repaint : 0;
}
BENCHMARK(BM_ViewBuildOnTabChangeBesideOneRepaint)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_AttachToLoadedPerRequestBesideARoundTrip(benchmark::State& state)
{
    Rig rig;
    if (!rig.linked) {
        state.SkipWithError("no simulated module");
        return;
    }
    const std::vector<double> roundTrips = pagebench::SetQueryRoundTripsUs(kModule, 200);
    std::vector<double> perRequest;
    std::vector<double> cyclePerRequest;
    for (auto _ : state) {
        const auto start = Clock::now();
        Clock::time_point attached;
        if (!rig.Attach(&attached)) {
            state.SkipWithError("the read cycle did not complete");
            break;
        }
        const auto loaded = Clock::now();
        perRequest.push_back(Micros(loaded - start) / kCycleRequests);
        cyclePerRequest.push_back(Micros(loaded - attached) / (kCycleRequests - 1));
        rig.page.reset();
    }
    const double request = Percentile(perRequest, 0.5);
    const double cycle = Percentile(cyclePerRequest, 0.5);
    const double roundTrip = Percentile(roundTrips, 0.5);
    // From the creation to the loaded page (machine database opened in the attach) ...
    state.counters["per_request_median_us"] = request;
    state.counters["per_request_per_round_trip"] = roundTrip > 0 ? request / roundTrip : 0;
    // ... and from the first request on (the cycle alone).
    state.counters["cycle_per_request_median_us"] = cycle;
    state.counters["cycle_per_round_trip"] = roundTrip > 0 ? cycle / roundTrip : 0;
    state.counters["round_trip_median_us"] = roundTrip;
}
BENCHMARK(BM_AttachToLoadedPerRequestBesideARoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_CurrentSetTelegramToPaintedGrid(benchmark::State& state)
{
    Rig rig;
    if (!rig.linked || !rig.Attach()) {
        state.SkipWithError("no simulated module or no loaded page");
        return;
    }
    CAEModuleCtl& page = *rig.page;
    simmodule::Bytes record = simmodule::CSimOsprey::SetRecord(1, true);
    std::vector<double> latencies;
    int value = 10;
    for (auto _ : state) {
        value = value >= 80 ? 10 : value + 1;
        record[2] = static_cast<BYTE>(value);  // the measurement time, row 4
        simmodule::Bytes telegram(4 + record.size());
        telegram[0] = 0x10;
        telegram[1] = kModule;
        telegram[2] = 100;
        for (size_t i = 0; i < record.size(); ++i)
            telegram[4 + i] = record[i];
        CString expected;
        expected.Format("%d", value);
        const auto start = Clock::now();
        rig.sim.SendTelegram(telegram);
        platform::ImageData picture;
        if (!PumpUntil([&] { return page.GetMainGrid().GetItemText(4, 1) == expected; })) {
            state.SkipWithError("the page did not show the value");
            break;
        }
        platform::RenderWindowToImageData(&page.GetMainGrid(), picture);
        latencies.push_back(Micros(Clock::now() - start));
    }
    state.counters["p50_us"] = Percentile(latencies, 0.5);
    state.counters["p99_us"] = Percentile(latencies, 0.99);
}
BENCHMARK(BM_CurrentSetTelegramToPaintedGrid)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace ModulePageBench

int main(int argc, char** argv)
{
    return pagebench::RunPageBenchmarks(argc, argv, ModulePageBench::g_parent,
                                        {"Korvel Cockpit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)});
}
