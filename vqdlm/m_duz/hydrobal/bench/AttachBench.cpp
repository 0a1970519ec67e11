// The hydro-balancer settings page against the simulated hydro balancer over loopback TCP: the
// load sequence from the attach to the loaded page (the module answering at once), per request,
// beside a bare SendData round trip over the same loopback link (median of each, and their ratio),
// once with the attach handler and once from the first request on.
//
//   build-X/bin/bench_hydrobal_AttachBench
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"
#include "vqlib/vqbas/PageMessages.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr BYTE kModule = 6;
constexpr int kLoadRequests = 15;  // 0x10 x 5, 0x11 x 10

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

template <typename Condition>
bool PumpUntil(Condition done, std::chrono::seconds bound = std::chrono::seconds(10))
{
    const auto deadline = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        Pump();
    }
    return true;
}

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

CWnd* g_parent = nullptr;

// A window that counts the set telegrams delivered to it.
class CReplyCounter : public CWnd {
public:
    int replies = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MODULESET) {
            ++replies;
            FreeBuffer(*reinterpret_cast<const WORD*>(wParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void BM_AttachToLoadedPerRequestBesideARoundTrip(benchmark::State& state)
{
    simmodule::CSimModule sim{{{kModule, simmodule::kHydroBalRecordsTypeCode}}};
    if (!sim.ListenTcp(0) || OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 ||
        !PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); })) {
        state.SkipWithError("no simulated module");
        return;
    }
    CReplyCounter counter;
    counter.CreateEx(0, AfxRegisterWndClass(0), "counter", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
    Notify(counter.GetSafeHwnd(), 0x80, kModule);
    std::vector<double> roundTrips;
    for (int i = 0; i < 200; ++i) {
        const int before = counter.replies;
        const BYTE sub = 0x7F;
        const auto start = Clock::now();
        SendData(0x10, kModule, &sub, 1);
        if (!PumpUntil([&] { return counter.replies > before; }))
            break;
        roundTrips.push_back(Micros(Clock::now() - start));
    }
    Notify(counter.GetSafeHwnd(), 0, kModule);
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
    counter.DestroyWindow();
    CloseConnection();
    PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(5));
}
BENCHMARK(BM_AttachToLoadedPerRequestBesideARoundTrip)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "Korvel Cockpit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400),
                    nullptr, 0);
    g_parent = &parent;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    parent.DestroyWindow();
    return 0;
}
