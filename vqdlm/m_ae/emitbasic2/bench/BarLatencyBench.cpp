// From a telegram of the simulated Osprey module to the bar graph page's picture that shows it:
// every millisecond the module writes a module state that resets the bar (measurement stopped),
// one AE sample telegram whose sample sets the bar to a height that names the telegram (1..21
// pixels, cycling), and one crash and one voltage sample telegram (so 1000 samples a second on
// each of the three channels reach the page). The page (emitbasic2.so, loaded by its bare name
// and attached as the control's page host does it) is pictured on this, the user-interface,
// thread; a telegram's latency ends with the first picture that shows its bar or a later one.
// Reported: median, 99th percentile and maximum in microseconds.
//
//   build-X/bin/bench_emitbasic2_BarLatencyBench
#include "SimModule.h"
#include "SimOsprey.h"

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
constexpr size_t kHeights = 21;           // distinct bar heights that name a telegram
constexpr int kBarX = 10 + 35;            // a page column in the bar
constexpr int kBarBottom = 30 + 100 + 4;  // page row of the bar's lowest line (H + 4 in the graph)

// The bar height (pixels above the lowest line) that telegram `id` sets.
int HeightOf(size_t id)
{
    return static_cast<int>(1 + id % kHeights);
}

void BM_TelegramToPaintedBarAt1000SamplesPerSecondTimesThree(benchmark::State& state)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    pagebench::CPluginPageRig<simmodule::CSimOsprey> rig(state, kModule, simmodule::kOspreyTypeCode, "emitbasic2.dll");
    if (!rig.Ready())
        return;
    simmodule::CSimOsprey& osprey = rig.Module();
    CWnd* const page = rig.OpenPage(kPc);
    const bool linked = rig.Link() && rig.AwaitChildShown(101);
    osprey.SetMeasurementState(1);

    pagetest::CPaintLatencyProbe probe(telegrams);
    rig.Measure(
        state, linked, probe, page->GetSafeHwnd(),
        [&](size_t id) {
            const BYTE sample = static_cast<BYTE>(6 * 2 * HeightOf(id));  // one sample: the bar value 2 x height
            return osprey.SendModuleState() && osprey.SendSamples(0, simmodule::Bytes{sample}) &&
                   osprey.SendSamples(1, simmodule::Bytes{sample}) && osprey.SendSamples(2, simmodule::Bytes{sample});
        },
        [&](const platform::ImageData& picture) -> std::optional<size_t> {
            int height = 0;
            while (picture.Pixel(kBarX, kBarBottom - height - 1) == RGB(0, 0, 0))
                ++height;
            if (height == 0)
                return std::nullopt;
            // Telegram id shows height 1 + id % kHeights.
            return pagebench::CycledTelegram(probe.Written(), kHeights, static_cast<size_t>(height - 1));
        },
        std::chrono::milliseconds(30000));
}

BENCHMARK(BM_TelegramToPaintedBarAt1000SamplesPerSecondTimesThree)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

PAGEBENCH_MAIN()
