// The hydro-balancer settings page against the simulated hydro balancer over loopback TCP: the
// load sequence from the attach to the loaded page (the module answering at once), per request,
// beside a bare SendData round trip over the same loopback link (median of each, and their ratio),
// once with the attach handler and once from the first request on.
//
//   build-X/bin/bench_hydrobal_AttachBench
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqlib/vqbas/PageMessages.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace AttachBench {

using namespace HydroBal;

namespace {

using Clock = std::chrono::steady_clock;
constexpr BYTE kModule = 6;
constexpr int kLoadRequests = 15;  // 0x10 x 5, 0x11 x 10

using kvbench::Micros;
using kvbench::PumpUntil;

double Median(const std::vector<double>& v)
{
    return kvbench::Percentile(v, 0.5);
}

CWnd* g_parent = nullptr;

void BM_AttachToLoadedPerRequestBesideARoundTrip(benchmark::State& state)
{
    simmodule::CSimModule sim{{{kModule, simmodule::kHydroBalRecordsTypeCode}}};
    if (!sim.ListenTcp(0) || !pagebench::LinkTo(sim)) {
        state.SkipWithError("no simulated module");
        return;
    }
    const std::vector<double> roundTrips = pagebench::SetQueryRoundTripsUs(kModule, 200);
    std::vector<double> perRequest;
    std::vector<double> sequencePerRequest;
    std::vector<double> tabChanges;
    for (auto _ : state) {
        auto page = std::make_unique<CHBAModuleCtl>();
        page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, CHBAModuleCtl::kWidth, CHBAModuleCtl::kHeight),
                     g_parent, 1, nullptr);
        const auto start = Clock::now();
        page->SendMessage(WM_INITWINDOW, kModule, 0x03000000);
        const auto attached = Clock::now();  // the attach handler (views for the level, first request) returned
        if (!PumpUntil([&] { return page->GetLoadStep() == CHBAModuleCtl::kLoadComplete; })) {
            state.SkipWithError("the load sequence did not complete");
            break;
        }
        const auto loaded = Clock::now();
        perRequest.push_back(Micros(loaded - start) / kLoadRequests);
        sequencePerRequest.push_back(Micros(loaded - attached) / (kLoadRequests - 1));
        // The view build that ends the sequence, once more on its own.
        const auto tab = Clock::now();
        page->OnTabChange();
        tabChanges.push_back(Micros(Clock::now() - tab));
        page.reset();
    }
    const double request = Median(perRequest);
    const double roundTrip = Median(roundTrips);
    state.counters["per_request_median_us"] = request;
    state.counters["round_trip_median_us"] = roundTrip;
    state.counters["per_request_per_round_trip"] = roundTrip > 0 ? request / roundTrip : 0;
    // The sequence alone, from the first request on (the attach handler's view building left out).
    const double sequence = Median(sequencePerRequest);
    state.counters["sequence_per_request_median_us"] = sequence;
    state.counters["sequence_per_round_trip"] = roundTrip > 0 ? sequence / roundTrip : 0;
    state.counters["tab_change_median_us"] = Median(tabChanges);
    pagebench::Unlink();
}
BENCHMARK(BM_AttachToLoadedPerRequestBesideARoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace AttachBench

int main(int argc, char** argv)
{
    return pagebench::RunPageBenchmarks(argc, argv, AttachBench::g_parent,
                                        {"Korvel Cockpit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)});
}
