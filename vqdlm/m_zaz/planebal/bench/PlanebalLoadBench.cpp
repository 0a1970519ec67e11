// The pre-balancer settings page against the simulated Wren module over loopback TCP: the loading
// chain from the attach to the loaded page (the module answering at once, WM_DISPLAYLAYERLOADED
// posted), per request, beside a bare SendData round trip over the same loopback link to the same
// module (median of each, and their ratio); then the chain once more on the loaded page, whose
// trees exist already (the share of the requests and the view without the tree building).
// The program runs in a private installation with the default databases (the tests' installation,
// made the process's root and driver registry), so the page finds its language texts as it does
// when installed.
//
//   build-X/bin/bench_planebal_PlanebalLoadBench
#include "SimModule.h"
#include "SimWren.h"

#include "platform/core/Registry.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr BYTE kModule = 9;
constexpr int kLoadRequests = 15;

CWnd* g_parent = nullptr;

void BM_AttachToLoadedPerRequestBesideARoundTrip(benchmark::State& state)
{
    simmodule::CSimModule sim{{{kModule, simmodule::kWrenTypeCode}}};
    if (!sim.ListenTcp(0) || !pagebench::LinkTo(sim)) {
        state.SkipWithError("no simulated module");
        return;
    }
    const std::vector<double> roundTrips = pagebench::SetQueryRoundTripsUs(kModule, 200);
    std::vector<double> perRequest;
    std::vector<double> reloadPerRequest;
    for (auto _ : state) {
        auto page = std::make_unique<CPBASettingsWindow>();
        page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 440), g_parent, 1, nullptr);
        // The page is on the screen before the host attaches it: its first picture is not the load's.
        page->UpdateWindow();
        kvbench::Pump();
        const auto start = Clock::now();
        page->SendMessage(WM_INITWINDOW, kModule, 0x05000000);
        if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == CPBATabCtrl::eLoaded; })) {
            state.SkipWithError("the loading chain did not complete");
            break;
        }
        perRequest.push_back(kvbench::Micros(Clock::now() - start) / kLoadRequests);
        // The chain once more with the trees built (as after a retry): the protocol's share.
        kvbench::Pump();
        page->GetTabs().SetPhase(CPBATabCtrl::eIdle);
        const auto again = Clock::now();
        page->GetTabs().QueryModuleState();
        if (!kvbench::PumpUntil([&] { return page->GetTabs().GetPhase() == CPBATabCtrl::eLoaded; })) {
            state.SkipWithError("the second chain did not complete");
            break;
        }
        reloadPerRequest.push_back(kvbench::Micros(Clock::now() - again) / kLoadRequests);
        page.reset();
    }
    const double request = kvbench::Percentile(perRequest, 0.5);
    const double roundTrip = kvbench::Percentile(roundTrips, 0.5);
    state.counters["per_request_median_us"] = request;
    state.counters["round_trip_median_us"] = roundTrip;
    state.counters["per_request_per_round_trip"] = roundTrip > 0 ? request / roundTrip : 0;
    const double reload = kvbench::Percentile(reloadPerRequest, 0.5);
    state.counters["reload_per_request_median_us"] = reload;
    state.counters["reload_per_round_trip"] = roundTrip > 0 ? reload / roundTrip : 0;
    pagebench::Unlink();
}
BENCHMARK(BM_AttachToLoadedPerRequestBesideARoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    kvtest::OdbcTestInstallation installation;
    platform::SetRegistryFile(installation.Root() + "/registry.reg");
    CString error;
    if (!EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "no default databases: %s\n", error.GetString());
        return 1;
    }
    const int result = pagebench::RunPageBenchmarks(
        argc, argv, g_parent, {"Korvel Cockpit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)});
    platform::SetRegistryFile("");
    return result;
}
