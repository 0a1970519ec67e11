// CSV export of the recorded curves (CAEGraph::ExportCurves, every stored sample) of 600 s of four
// curves at 1000 samples a second, in MB/s, beside writing the same bytes with fwrite to a file
// of the same folder. Both write to a fresh file each round.
#include "platform/core/File.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqgui/timegraph/AEGraph.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times the graph's CSV export against a plain fwrite of the same text. main fills one graph,
// exports it once to a reference file and reads that back into g_expected; only then do the two
// benchmarks run, sharing the graph, the text and the temporary folder through globals. Filling
// and the reference export therefore stay outside the timed loops.
constexpr int kSeconds = 600;
constexpr int kRate = 1000;
constexpr int kCurves = 4;

std::string g_dir;  // a private folder, removed at the end
CAEGraph* g_graph = nullptr;
std::string g_expected;  // the exported text, for the yardstick

// Gives each of the four curves 600 x 1000 samples, 2.4 million in all. The values stay within
// 0..200: sample 150 is 150 on curve 1 and 300 % 201 = 99 on curve 2.
void Fill(CAEGraph& graph)
{
    graph.SetCurves(kCurves, "AE", kRate, "Crash", kRate, "U", kRate, "P1", kRate);
    graph.SetDataRates(4, 1, 1000.0, 2, 1000.0, 3, 1000.0, 4, 1000.0);
    graph.SetTimeRange(kSeconds, kSeconds);
    for (int i = 0; i < kSeconds * kRate; ++i) {
        for (int curve = 1; curve <= kCurves; ++curve)
            graph.DrawCurves(curve, (i * curve) % 201);
    }
}

void BM_ExportCurves(benchmark::State& state)
{
    const std::string path = g_dir + "/export.csv";
    size_t bytes = 0;
    for (auto _ : state) {
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            state.SkipWithError("file not opened");
            return;
        }
        g_graph->ExportCurves(&file, 0x0F00);
        // Read while the file is still open. Each round exports the same graph, so the last
        // round's length stands for every round in the total below.
        bytes = static_cast<size_t>(file.GetLength());
        file.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["samples"] = static_cast<double>(g_graph->GetSampleCount(1));
}
BENCHMARK(BM_ExportCurves)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FwriteSameBytes(benchmark::State& state)
{
    const std::string path = g_dir + "/fwrite.csv";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("file not opened");
            return;
        }
        std::fwrite(g_expected.data(), 1, g_expected.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(g_expected.size()));
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when QApplication is constructed, so the default has to be set before
    // that; a value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char folder[] = "/tmp/kv-export-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    g_dir = folder;
    auto graph = std::make_unique<CAEGraph>();
    Fill(*graph);
    g_graph = graph.get();
    {
        const std::string path = g_dir + "/reference.csv";
        CFile file;
        if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite))
            return 1;
        graph->ExportCurves(&file, 0x0F00);
        file.Close();
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        g_expected = text.str();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, so cleanup cannot change
    // the exit code.
    std::filesystem::remove_all(g_dir, ignored);
    return 0;
}
