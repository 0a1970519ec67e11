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

#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqdlm/testing/pagebench/PluginPageRig.h"
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"
#include "vqlib/vqbas/PageMessages.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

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

void BM_UnbalanceTelegramToPaintedBarAt1000PerSecond(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    pagebench::CPluginPageRig<simmodule::CSimHydroBal> rig(state, kModule, simmodule::kHydroBalRecordsTypeCode,
                                                           "hydroview1.dll");
    if (!rig.Ready())
        return;
    simmodule::CSimHydroBal& hydro = rig.Module();
    CWnd* const page = rig.OpenPage(kPc);
    const bool linked = rig.Link() && hydro.SendLive(0x1C, kPc) && rig.AwaitChildShown(101);
    size_t pictures = 0;
    int lastShown = -1;

    pagetest::CPaintLatencyProbe probe(telegrams);
    const double seconds = rig.Measure(
        state, linked, probe, page->GetSafeHwnd(),
        [&](size_t id) {
            hydro.SetUnbalance(static_cast<BYTE>(ValueOf(id)), 0);
            return hydro.SendLive(0x1D, kPc);
        },
        [&](const platform::ImageData& picture) -> std::optional<size_t> {
            int length = 0;
            while (picture.Pixel(kBarLeft + length + 1, kBarRow) == RGB(0, 0, 0))
                ++length;
            if (length != lastShown) {
                lastShown = length;
                ++pictures;
            }
            if (length == 0)
                return std::nullopt;
            // Telegram id shows length 1 + id % kValues.
            return pagebench::CycledTelegram(probe.Written(), kValues, static_cast<size_t>(length - 1));
        },
        std::chrono::milliseconds(30000));
    if (linked)
        state.counters["new_pictures_per_s"] = seconds > 0 ? static_cast<double>(pictures) / seconds : 0.0;
}

BENCHMARK(BM_UnbalanceTelegramToPaintedBarAt1000PerSecond)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

PAGEBENCH_MAIN()
