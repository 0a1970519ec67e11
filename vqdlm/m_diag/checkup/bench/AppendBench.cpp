// The diagnosis text page's cost of one debug text, by the length of the text it already shows:
// the page (checkup.so, loaded through the control's page host) holds 10, 100 or 990 lines, and
// each timed telegram of the simulated module adds one line; the time runs from the module's
// write until the page's text window shows the new line. The transport's share is the same at
// every length, so the growth between the lengths is the page's.
// Reported: us_per_telegram.
//
//   build/bin/bench_checkup_AppendBench
#include "SimBusMembers.h"
#include "SimDiagnosis.h"
#include "SimModule.h"

#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Wnd.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr BYTE kModule = 7;
constexpr int kTelegrams = 10;       // timed per iteration
constexpr int kLinesPerChunk = 300;  // "x\r\n" lines in one telegram (900 bytes; the bus carries 1024)

int LineCount(pagetest::CPageTestHost& host)
{
    return static_cast<int>(host.Page()->GetDlgItem(101)->SendMessage(EM_GETLINECOUNT));
}

void BM_DebugTextAtLines(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    simmodule::CSimModule sim({{kModule, simmodule::kKeepAliveOnlyTypeCode}});
    simmodule::CSimDiagnosisSource source(sim, kModule, 4);
    if (!sim.ListenTcp(0) || OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 ||
        !pagetest::PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); })) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    {
        pagetest::CPageTestHost host("checkup.dll", kModule);
        if (!host.Created()) {
            state.SkipWithError("no checkup.so beside the program");
            CloseConnection();
            return;
        }
        pagetest::Pump();  // the page registers for the module's texts
        double seconds = 0;
        for (auto _ : state) {
            state.PauseTiming();
            source.SendTextBytes({0});
            for (int done = 1; done < lines; done += kLinesPerChunk) {
                std::string chunk;
                for (int i = 0; i < kLinesPerChunk && done + i < lines; ++i)
                    chunk += "x\r\n";
                source.SendText(chunk);
            }
            if (!pagetest::PumpUntil([&] { return LineCount(host) == lines; })) {
                state.SkipWithError("the page did not fill");
                break;
            }
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            for (int t = 1; t <= kTelegrams; ++t) {
                source.SendText("y\r\n");
                if (!pagetest::PumpUntil([&] { return LineCount(host) == lines + t; })) {
                    state.SkipWithError("a text did not show");
                    break;
                }
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.counters["us_per_telegram"] =
            benchmark::Counter(seconds * 1e6 / (static_cast<double>(state.iterations()) * kTelegrams));
    }
    CloseConnection();
    pagetest::Pump();
}

}  // namespace

BENCHMARK(BM_DebugTextAtLines)->Arg(10)->Arg(100)->Arg(990)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
