// Telegram -> painted page: the simulated module writes one 10 ms batch of samples for each of
// three curves (1000 samples a second per curve) over loopback TCP; the time runs until the last
// sample of the batch's last telegram (the voltage curve's) is a pixel of the graph window's image
// (the client surface the widget shows). The page runs the whole road: devlink's socket thread, the delivery message, the page's
// telegram handler, the graph's plot bitmap and the copy of the changed columns. Reports the
// median and the 99th percentile of the batches as counters (milliseconds).
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdlm/m_ae/emitbasic1/AEWindow.h"
#include "vqlib/vqbas/PageMessages.h"

#include "SimBusMembers.h"
#include "SimModule.h"

#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/pagebench/PageBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using EmitBasic1::CAEWindow;

namespace {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
constexpr BYTE kPc = 100;
constexpr BYTE kModule = 6;
constexpr BYTE kMaster = 7;  // another bus master: its command-4 telegram every second keeps the link
constexpr int kBatch = 10;   // samples per curve and telegram: 10 ms at 1000 a second
constexpr int kPageWidth = 1000;
constexpr int kPageHeight = 600;

using kvbench::Pump;
using kvbench::PumpUntil;

struct Rig {
    std::unique_ptr<simmodule::CSimModule> sim;
    CWnd view;  // the pages' parent
    std::unique_ptr<CAEWindow> page;

    void Send(BYTE command, const Bytes& data) const
    {
        Bytes telegram{command, kModule, kPc};
        telegram.insert(telegram.end(), data.begin(), data.end());
        sim->SendTelegram(telegram);
    }
    size_t Count(const Bytes& request) const
    {
        return sim->CountReceived([&](const Bytes& t) {
            return t.size() >= 3 && t[0] == request[0] && t[2] == kModule &&
                   Bytes(t.begin() + 3, t.end()) == Bytes(request.begin() + 1, request.end());
        });
    }
    bool Answer(const Bytes& request, BYTE command, const Bytes& data) const
    {
        if (!PumpUntil([&] { return Count(request) >= 1; }))
            return false;
        Send(command, data);
        return true;
    }

    bool Open()
    {
        SetTransmitAddress(kPc);
        // The module's answers come from this rig (silent), but the bus carries keep-alives as a
        // real one does: without one for 5 s the channel closes the link and reconnects 5 s later.
        sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kModule, 1}, {kMaster, simmodule::kMasterTypeCode}});
        sim->SetSilent(true);
        if (!sim->ListenTcp(0) || !pagebench::LinkTo(*sim) ||
            !pagebench::CreateParentWindow(view, {"view", WS_POPUP | WS_VISIBLE, CRect(0, 0, kPageWidth, kPageHeight)}))
            return false;
        page = std::make_unique<CAEWindow>();
        if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kPageWidth, kPageHeight), &view, 1))
            return false;
        page->PostMessage(WM_INITWINDOW, kModule, 0);
        page->PostMessage(WM_CONFIGWINDOW, 0, 0x700);
        Bytes configuration(12, 0);
        configuration[4] = configuration[5] = configuration[6] = 0xB0;  // 1000 a second
        Bytes set(19, 0);
        set[3] = 10;  // measuring time 10 s: the window
        set[9] = set[10] = set[11] = set[12] = set[15] = set[18] = 100;
        Bytes minimum = set;
        minimum[0] = 125;
        Bytes maximum = set;
        maximum[0] = 127;
        return Answer({8}, 8, {2, 0, 0, 0, 0}) && Answer({17, 0}, 17, configuration) &&
               Answer({16, 125}, 16, minimum) && Answer({16, 127}, 16, maximum) && Answer({16, 0}, 16, set) &&
               PumpUntil([&] { return page->GetStartupState() == 5; });
    }
    void Close()
    {
        page.reset();
        Pump();
        CloseConnection();
        sim.reset();
    }
};

Rig* g_rig = nullptr;

void BM_TelegramToPaintedPixel(benchmark::State& state)
{
    CAEGraph& graph = g_rig->page->GetGraph();
    graph.Reset();
    const HWND window = graph.GetSafeHwnd();
    CRect client;
    graph.GetClientRect(&client);
    const double f = 1000.0 * 10 / (client.Width() - 65);
    std::vector<double> latencies;
    int missed = 0;
    unsigned counter = 0;
    int value = 0;
    // Warm-up: the first samples lie at the plot's left edge, whose column the graph copies only
    // later; the measured batches start 100 samples in.
    auto warmUp = [&] {
        Bytes lead{static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>((counter >> 8) & 0xFF)};
        lead.insert(lead.end(), 100, 30);
        for (BYTE command : {BYTE{28}, BYTE{29}, BYTE{30}})
            g_rig->Send(command, lead);
        counter = (counter + 100) % 60000;
        const unsigned target = graph.GetSampleCounter(1) + 100;
        PumpUntil([&] { return graph.GetSampleCounter(1) >= target; });
    };
    warmUp();
    pagebench::CPace pace(std::chrono::milliseconds(10));
    for (auto _ : state) {
        pace.Next();                                       // one batch every 10 ms, as the module streams
        if (graph.GetSampleCounter(1) + kBatch >= 9000) {  // stay clear of the right edge
            state.PauseTiming();
            graph.Reset();
            warmUp();
            state.ResumeTiming();
        }
        value = value == 150 ? 60 : 150;
        const unsigned first = graph.GetSampleCounter(1);
        Bytes samples{static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>((counter >> 8) & 0xFF)};
        samples.insert(samples.end(), kBatch, static_cast<BYTE>(value));
        const unsigned last = first + kBatch - 1;
        const int x = 21 + static_cast<int>(last / f - 1) - static_cast<int>(graph.GetScrollOffset());
        const int y = 29 + static_cast<int>((client.Height() - 73) - value * (client.Height() - 73) / 201.0);
        const auto start = Clock::now();
        g_rig->Send(28, samples);
        g_rig->Send(29, samples);
        g_rig->Send(30, samples);
        // The voltage curve (3, red) is sent last and drawn over the others at the same values.
        const pagebench::BatchTime batch = pagebench::TimeBatchUntilPixel(
            state, start, window, {x, y}, RGB(255, 0, 0), [&] { return graph.GetSampleCounter(3) > last; });
        if (!batch.shown) {
            // A batch that was not shown within the bound (none is expected: loopback TCP loses
            // nothing while the link stays up); the next batch's counter gap moves the curve on.
            ++missed;
            counter = (counter + kBatch) % 60000;
            continue;
        }
        latencies.push_back(batch.ms);
        counter = (counter + kBatch) % 60000;
    }
    pagebench::ReportMedianAndP99Ms(state, std::move(latencies));
    state.counters["missed_batches"] = missed;
    state.SetLabel("3 curves x 1000 samples/s, 10 ms batches");
}
BENCHMARK(BM_TelegramToPaintedPixel)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_rig);
}
