// From a function-28 telegram of the simulated Merlin module to the measurement screen's picture
// that shows it: the page (measureview.so, loaded by its bare name and attached as the control's
// page host does it) runs its start-up chain against the module over loopback TCP; then the
// module writes value telegrams for all eight layout lines at a steady pace (100 and 1000 a
// second). The bar-graph line's value names the telegram (one of 21 bar lengths, cycling); a
// telegram's latency ends with the first picture that shows its bar or a later one. The bar
// lengths are learnt first from the page itself (one telegram each, waited for).
// Reported: median, 99th percentile and maximum in microseconds, the p99 as a share of the 16 ms
// of one frame at 60 Hz (p99_vs_16ms < 1 meets it), pictures of the page per second and pictures
// that showed a new value per second.
//
//   build-X/bin/bench_measureview_ValueLatencyBench
#include "SimMerlin.h"
#include "SimModule.h"

#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/measureview/GagingView.h"
#include "vqdlm/testing/pagebench/PageBench.h"
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"
#include "vqlib/vqbas/PageMessages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using simmodule::Bytes;

constexpr BYTE kModule = 21;
constexpr BYTE kPc = 100;
constexpr size_t kLengths = 21;          // bar lengths that name a telegram
constexpr int32_t kCountsPerStep = 300;  // value step between two bar lengths (counts)
constexpr double kFrameUs = 16000.0;     // one frame at 60 Hz

using kvbench::PumpUntil;

// The bar value of telegram `id` (1 .. 21 steps above zero, cycling).
int32_t ValueOf(size_t id)
{
    return static_cast<int32_t>(1 + id % kLengths) * kCountsPerStep;
}

Bytes ValueTelegram(int32_t bar)
{
    Bytes telegram{28, kModule, kPc, 0xFF, 0};
    for (int line = 0; line < 8; ++line) {
        const int32_t v = line == 1 ? bar : 1000 * line + bar;
        for (int i = 0; i < 4; ++i)
            telegram.push_back(static_cast<BYTE>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    return telegram;
}

// The layout: a numeric line, the bar-graph line that names the telegram, then six more lines
// of the kinds the screen shows most (numeric, bar, tolerance, bits, counter, touch).
Bytes BenchLayout()
{
    auto entry = [](char kind, const char* label, BYTE digits, BYTE alignment, int32_t scale) {
        Bytes e{static_cast<BYTE>(kind), 'M', 0};
        for (size_t i = 0; i < 12; ++i)
            e.push_back(i < std::strlen(label) ? static_cast<BYTE>(label[i]) : BYTE{' '});
        e.push_back(digits);
        e.push_back(alignment);
        for (int i = 0; i < 4; ++i)
            e.push_back(static_cast<BYTE>(static_cast<uint32_t>(scale) >> (8 * i)));
        return e;
    };
    Bytes block{1, 0};
    for (const Bytes& e :
         {entry('N', "Diameter", 3, 'R', 0), entry('B', "Taper", 0, 'L', 400), entry('N', "Length", 3, 'R', 0),
          entry('B', "Ovality", 0, 'M', 400), entry('L', "Class", 0, 'L', 0), entry('I', "Inputs", 0, 'L', 0),
          entry('C', "Parts", 0, 'L', 0), entry('J', "Touch", 0, 'L', 0)})
        block.insert(block.end(), e.begin(), e.end());
    return block;
}

CWnd* g_parent = nullptr;

// The bar's length in the picture: black pixels in the graph's second row.
int BarLength(const platform::ImageData& picture, const CRect& graph)
{
    int length = 0;
    for (int x = graph.left; x < graph.right; ++x)
        length += picture.Pixel(x, graph.top + 1) == RGB(0, 0, 0) ? 1 : 0;
    return length;
}

void BM_ValueTelegramToPaintedBar(benchmark::State& state)
{
    const auto perSecond = static_cast<size_t>(state.range(0));
    const size_t telegrams = static_cast<size_t>(state.range(1));
    simmodule::CSimModule sim({{kModule, simmodule::kMerlinTypeCode}});
    auto* merlin = sim.ListenTcp(0) ? dynamic_cast<simmodule::CSimMerlin*>(sim.Device(kModule)) : nullptr;
    pagebench::CBenchPagePlugin plugin("measureview.dll");
    if (merlin == nullptr || !plugin.IsLoaded()) {
        state.SkipWithError("no simulated module or no measureview.so beside the program");
        return;
    }
    simmodule::MerlinState module = merlin->State();
    module.layout = BenchLayout();
    merlin->SetState(module);
    merlin->SilenceFor(28);  // the page's own value requests: only the paced telegrams count

    SetTransmitAddress(kPc);
    CWnd* const window = plugin.CreatePage(g_parent);
    auto* page = dynamic_cast<CGagingView*>(window);
    // Attached once the link is up, as the host attaches pages of a module it hears: the page asks
    // for the module state once.
    const bool linked =
        page != nullptr && pagebench::LinkTo(sim, std::chrono::seconds(30)) &&
        window->PostMessage(WM_INITWINDOW, kModule, 0) &&
        PumpUntil([&] { return page->GetStartupStep() >= CGagingView::RequestViewData; }, std::chrono::seconds(30));
    auto* bar = linked ? dynamic_cast<Merlin::CBarGraphLine*>(page->LayoutLine(1)) : nullptr;
    CRect graph;
    std::map<int, size_t> lengthToStep;  // bar length -> value step (0 .. 20)
    if (bar != nullptr) {
        bar->Graph().GetWindowRect(&graph);
        window->ScreenToClient(&graph);
        // Learn the 21 bar lengths from the page.
        for (size_t step = 0; step < kLengths; ++step) {
            const int32_t value = ValueOf(step);
            sim.SendTelegram(ValueTelegram(value));
            PumpUntil([&] { return bar->Graph().GetValue() == value; }, std::chrono::seconds(30));
            platform::ImageData picture;
            platform::RenderWindowToImageData(window->GetSafeHwnd(), picture);
            lengthToStep[BarLength(picture, graph)] = step;
        }
    }

    pagetest::CPaintLatencyProbe probe(telegrams);
    size_t pictures = 0;
    size_t changes = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        if (bar == nullptr) {
            state.SkipWithError("no link to the simulated module, or the page did not start up");
            break;
        }
        if (lengthToStep.size() != kLengths) {
            state.SkipWithError("the bar lengths do not name the values");
            break;
        }
        const auto start = Clock::now();
        int lastLength = -1;
        const bool shown = pagebench::RunPaced(
            probe, window->GetSafeHwnd(), std::chrono::microseconds(1000000 / perSecond),
            [&](size_t id) { return sim.SendTelegram(ValueTelegram(ValueOf(id))); },
            [&](const platform::ImageData& picture) -> std::optional<size_t> {
                ++pictures;
                const int length = BarLength(picture, graph);
                if (length != lastLength) {
                    ++changes;
                    lastLength = length;
                }
                const auto found = lengthToStep.find(length);
                if (found == lengthToStep.end())
                    return std::nullopt;
                // Telegram id shows value step id % kLengths.
                return pagebench::CycledTelegram(probe.Written(), kLengths, found->second);
            },
            std::chrono::milliseconds(60000));
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!shown)
            state.SkipWithError("the page did not show every telegram");
    }
    pagebench::Unlink();

    pagebench::ReportLatencies(state, probe);
    state.counters["p99_vs_16ms"] = probe.PercentileUs(0.99) / kFrameUs;
    state.counters["pictures_per_s"] = seconds > 0 ? static_cast<double>(pictures) / seconds : 0.0;
    state.counters["changes_per_s"] = seconds > 0 ? static_cast<double>(changes) / seconds : 0.0;
}

// 100 telegrams a second for 5 s; 1000 a second for 5 s.
BENCHMARK(BM_ValueTelegramToPaintedBar)
    ->Args({100, 500})
    ->Args({1000, 5000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return pagebench::RunPageBenchmarks(argc, argv, g_parent);
}
