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

#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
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
constexpr int kCycleRequests = 15;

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

double Percentile(std::vector<double> v, double fraction)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(fraction * static_cast<double>(v.size())))];
}

CWnd* g_parent = nullptr;

// The simulated module, the link and an attached page.
struct Rig {
    simmodule::CSimModule sim{{{kModule, simmodule::kOspreyTypeCode}}};
    std::unique_ptr<CAEModuleCtl> page;
    bool linked = false;

    Rig()
    {
        linked = sim.ListenTcp(0) && OpenTCPIPConnection("127.0.0.1", sim.Port()) == 1 &&
                 PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); });
    }
    ~Rig()
    {
        page.reset();
        CloseConnection();
        PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(5));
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
        page.OnTabSelChange();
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
    Rig rig;
    if (!rig.linked) {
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
    counter.DestroyWindow();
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
