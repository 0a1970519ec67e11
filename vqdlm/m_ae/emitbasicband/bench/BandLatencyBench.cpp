// From a telegram of the simulated Osprey module to the page picture that shows it, for the
// frequency page (emitbasicband.so: one 0x1F telegram of one four-band group a millisecond, 1000
// groups a second) beside the time-graph page (emitbasic1.so: one AE sample telegram of one
// sample a millisecond, the same sample rate), both loaded by their bare names in this binary and
// attached as the control's page host does it. The set's measurement time is 1 s, so that each
// sample gets two or more columns of the plot: the rightmost column the curve reaches ends at the
// newest sample, and its row names the telegram (values rise through eight levels, then fall
// back to the first). The graph window (LOW_FRQ on the frequency page) is pictured on this, the
// user-interface, thread; a telegram's latency ends with the first picture that shows it or a
// later one. Reported: median, 99th percentile and maximum in microseconds.
//
//   build-X/bin/bench_emitbasicband_BandLatencyBench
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
constexpr size_t kLevels = 8;  // distinct values that name a telegram

int LevelOf(size_t place)
{
    return static_cast<int>(30 + 20 * place);
}

using kvbench::PumpUntil;

struct PageCase {
    const char* library;
    int width;  // page size: a 1 s window of at least 2000 plot columns
    int height;
    unsigned configWord;  // WM_CONFIGWINDOW (0: none)
    int valueMax;         // the graph's value range
    COLORREF colour;      // the curve's colour
};

void RunLatency(benchmark::State& state, const PageCase& c, bool groups)
{
    const size_t telegrams = static_cast<size_t>(state.range(0));
    pagebench::CPluginPageRig<simmodule::CSimOsprey> rig(state, kModule, simmodule::kOspreyTypeCode, c.library);
    if (!rig.Ready())
        return;
    simmodule::CSimOsprey* const osprey = &rig.Module();
    simmodule::OspreyState moduleState = osprey->State();
    moduleState.sets[moduleState.activeSetNumber][2] = 1;  // measurement time 1 s: the window
    osprey->SetState(moduleState);
    osprey->SetRateCodes(0xB0, 0xB0, 0xB0);
    osprey->SetFourthRateCode(0xB0);
    simmodule::Bytes ramp;
    for (size_t i = 0; i < kLevels; ++i)
        ramp.push_back(static_cast<BYTE>(LevelOf(i)));
    osprey->SetBandLevels(0, ramp);
    for (size_t band = 1; band < 4; ++band)
        osprey->SetBandLevels(band, {60});
    CWnd* const page = rig.OpenPage(kPc);
    page->SetWindowPos(nullptr, 0, 0, c.width, c.height, SWP_NOZORDER | SWP_NOMOVE);
    if (c.configWord != 0)
        page->PostMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(c.configWord));
    CWnd* graph = page->GetDlgItem(101);
    bool linked = rig.Link() && rig.AwaitChildShown(101);
    if (groups) {  // set-up mode: the module sends band levels
        const BYTE request[12] = {0, 0, 0, 0xB0, 0xB0, 0xB0, 0, 0xB0, 0, 0, 0, '1'};
        SendData(17, kModule, request, sizeof request);
        linked = linked && PumpUntil([&] { return osprey->IsBandForm(); }, std::chrono::seconds(5));
    }
    // The start-up chain runs on the page's timer; a second lets it finish.
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    osprey->SetBandLevels(0, ramp);  // the first telegram carries place 0

    CRect client;
    if (graph != nullptr)
        graph->GetClientRect(&client);
    const int plotHeight = client.Height() - 73;
    int rows[kLevels];
    for (size_t i = 0; i < kLevels; ++i)
        rows[i] = 29 + static_cast<int>(plotHeight - LevelOf(i) * plotHeight / (c.valueMax + 1.0));

    pagetest::CPaintLatencyProbe probe(telegrams);
    const HWND handle = graph != nullptr ? graph->GetSafeHwnd() : nullptr;
    unsigned counter = 0;
    rig.Measure(
        state, linked, probe, handle,
        [&](size_t id) {
            if (groups)
                return osprey->SendGroups(counter++, 1);
            return osprey->SendSamples(0, simmodule::Bytes{static_cast<BYTE>(LevelOf(id % kLevels))});
        },
        [&](const platform::ImageData& picture) -> std::optional<size_t> {
            // The rightmost plot column the curve reaches ends at the newest sample: the top of
            // the rise from the previous level, or the bottom of the fall back to the first one.
            // The picture holds the window's edge (the frequency page's graphs have one).
            const int edge = (picture.width - client.Width()) / 2;
            for (int x = edge + client.Width() - 45; x >= edge + 21; --x) {
                int top = -1;
                int bottom = -1;
                for (int y = edge + 29; y < edge + 29 + plotHeight; ++y) {
                    if (picture.Pixel(x, y) == c.colour) {
                        top = top == -1 ? y : top;
                        bottom = y;
                    }
                }
                if (top == -1)
                    continue;
                if (bottom == edge + rows[0])
                    return pagebench::CycledTelegram(probe.Written(), kLevels, 0);
                for (size_t i = 0; i < kLevels; ++i) {
                    if (edge + rows[i] == top)
                        return pagebench::CycledTelegram(probe.Written(), kLevels, i);
                }
                return std::nullopt;
            }
            return std::nullopt;
        },
        std::chrono::milliseconds(60000));
}

void BM_FrequencyPageGroupToPixelAt1000GroupsPerSecond(benchmark::State& state)
{
    RunLatency(state, {"emitbasicband.dll", 4170, 400, 0, 255, RGB(255, 255, 0)}, true);
}

void BM_TimeGraphPageSampleToPixelAt1000SamplesPerSecond(benchmark::State& state)
{
    RunLatency(state, {"emitbasic1.dll", 2100, 200, 0x100, 200, RGB(0, 255, 0)}, false);
}

BENCHMARK(BM_FrequencyPageGroupToPixelAt1000GroupsPerSecond)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeGraphPageSampleToPixelAt1000SamplesPerSecond)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

PAGEBENCH_MAIN()
