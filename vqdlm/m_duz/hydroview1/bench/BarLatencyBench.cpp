// From an unbalance telegram of the simulated hydro balancer to the live page's picture that
// shows it: every millisecond the module writes one unbalance telegram (0x1D) whose value names
// the telegram (1..150, cycling: the bar's length in pixels in the fine scale). The page
// (hydroview1.so, loaded by its bare name and attached as the control's page host does it) is
// pictured on this, the user-interface, thread; a telegram's latency ends with the first picture
// that shows its bar or a later one. Reported: median, 99th percentile and maximum in
// microseconds, and the pictures per second that showed a new bar.
//
//   build-X/bin/bench_hydroview1_BarLatencyBench
#include "SimModule.h"
#include "SimHydroBal.h"

#include "platform/core/Library.h"
#include "platform/core/Messages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/PagePlugin.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr BYTE kModule = 6;
constexpr BYTE kPc = 100;
constexpr size_t kValues = 150;  // distinct bar lengths that name a telegram (fine scale)
constexpr int kBarLeft = 25;     // page column of the bar's first pixel
constexpr int kBarRow = 70;      // a page row in the bar

// The unbalance (bar length in pixels) that telegram `id` sets.
int ValueOf(size_t id)
{
    return static_cast<int>(1 + id % kValues);
}

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

template <typename Condition>
bool PumpUntil(Condition done, std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        Pump();
    }
    return true;
}

CWnd* g_parent = nullptr;

void BM_UnbalanceTelegramToPaintedBarAt1000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    simmodule::CSimModule sim({{kModule, simmodule::kHydroBalRecordsTypeCode}});
    auto* hydro = sim.ListenTcp(0) ? dynamic_cast<simmodule::CSimHydroBal*>(sim.Device(kModule)) : nullptr;
    HMODULE library = nullptr;
    FARPROC procs[3] = {};
    if (hydro == nullptr ||
        !LoadLibraryWithProcs(&library, "hydroview1.dll", 3, &procs[0], PagePlugin::kGetWindow, &procs[1],
                              PagePlugin::kDeleteDllWindow, &procs[2], PagePlugin::kGetPreferredSize)) {
        state.SkipWithError("no simulated module or no hydroview1.so beside the program");
        if (library != nullptr)
            ::FreeLibrary(library);
        return;
    }
    SetTransmitAddress(kPc);
    CWnd* const page = PagePlugin::As<PagePlugin::GetWindowProc>(procs[0])();
    page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, *PagePlugin::As<PagePlugin::GetPreferredSizeProc>(procs[2])(),
                 g_parent, 1, nullptr);
    page->PostMessage(WM_INITWINDOW, kModule, 0);
    const bool linked = OpenTCPIPConnection("127.0.0.1", sim.Port()) == 1 &&
                        PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); }, std::chrono::seconds(10)) &&
                        hydro->SendLive(0x1C, kPc) &&
                        PumpUntil([&] { return page->GetDlgItem(101)->IsWindowVisible(); }, std::chrono::seconds(10));
    size_t pictures = 0;
    int lastShown = -1;

    pagetest::CPaintLatencyProbe probe(telegrams);
    const HWND handle = page->GetSafeHwnd();
    for (auto _ : state) {
        if (!linked) {
            state.SkipWithError("no link to the simulated module");
            break;
        }
        std::thread sender([&] {
            probe.RunPaced(std::chrono::microseconds(1000), [&](size_t id) {
                hydro->SetUnbalance(static_cast<BYTE>(ValueOf(id)), 0);
                return hydro->SendLive(0x1D, kPc);
            });
        });
        const auto start = Clock::now();
        const bool shown = probe.WatchPicture(
            handle, Pump,
            [&](const platform::ImageData& picture) -> std::optional<size_t> {
                int length = 0;
                while (picture.Pixel(kBarLeft + length + 1, kBarRow) == RGB(0, 0, 0))
                    ++length;
                if (length != lastShown) {
                    lastShown = length;
                    ++pictures;
                }
                const size_t written = probe.Written();
                if (length == 0 || written == 0)
                    return std::nullopt;
                const size_t last = written - 1;
                const size_t back = (static_cast<size_t>(ValueOf(last)) + kValues - static_cast<size_t>(length)) % kValues;
                return back <= last ? std::optional<size_t>(last - back) : std::nullopt;
            },
            std::chrono::milliseconds(30000));
        sender.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["new_pictures_per_s"] = seconds > 0 ? static_cast<double>(pictures) / seconds : 0.0;
        if (!shown)
            state.SkipWithError("the page did not show every telegram");
    }
    CloseConnection();
    PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(5));
    PagePlugin::As<PagePlugin::DeleteDllWindowProc>(procs[1])(page);
    ::FreeLibrary(library);

    state.counters["telegrams"] = static_cast<double>(probe.LatenciesUs().size());
    state.counters["p50_us"] = probe.PercentileUs(0.50);
    state.counters["p99_us"] = probe.PercentileUs(0.99);
    state.counters["max_us"] = probe.PercentileUs(1.0);
}

BENCHMARK(BM_UnbalanceTelegramToPaintedBarAt1000PerSecond)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    CWnd parent;
    const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    if (!parent.CreateEx(0, cls, "Bench view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr))
        return 1;
    g_parent = &parent;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_parent = nullptr;
    return 0;
}
