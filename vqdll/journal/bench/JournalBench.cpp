// The journal against spdlog, side by side: lines per second written to a file from one and
// from four threads, and the cost of a call whose level is switched off. Both write lines of
// the same length and layout ("date time [thread] <level> message") to a file in a private
// installation root; the journal as plain text, or as HTML with KV_BENCH_HTML=1.
#include "platform/core/Environment.h"
#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The lines are trace lines, which are written whole: lines of one call site at the levels a
// plant keeps (Error to Success) are bounded by the log control's flood guard. The settings
// switch "Debug" on and leave "Detail" off.
#define JOURNAL_BENCH_LEVEL_LINES LOGLEVEL_DEBUG
#define JOURNAL_BENCH_LEVEL_OFF LOG_LEVEL_ARGS(0x00010000u, "Detail")

namespace {

CLogComponent* g_log = nullptr;
std::shared_ptr<spdlog::logger> g_spdlog;

constexpr int kLines = 1000000;  // lines per benchmark, whatever the number of threads

void JournalLines(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        LOG_MSG(g_log, JOURNAL_BENCH_LEVEL_LINES, "line %d of the benchmark, value %.3f, state %s", ++i, 3.25,
                "running");
    state.SetItemsProcessed(state.iterations());
}

void SpdlogLines(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        g_spdlog->info("line {} of the benchmark, value {:.3f}, state {}", ++i, 3.25, "running");
    state.SetItemsProcessed(state.iterations());
}

void JournalLevelOff(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        LOG_MSG(g_log, JOURNAL_BENCH_LEVEL_OFF, "line %d of the benchmark, value %.3f, state %s", ++i, 3.25, "running");
    benchmark::DoNotOptimize(i);
}

void SpdlogLevelOff(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        g_spdlog->debug("line {} of the benchmark, value {:.3f}, state {}", ++i, 3.25, "running");
    benchmark::DoNotOptimize(i);
}

BENCHMARK(JournalLines)->Name("Journal/lines/threads:1")->Iterations(kLines)->UseRealTime();
BENCHMARK(SpdlogLines)->Name("Spdlog/lines/threads:1")->Iterations(kLines)->UseRealTime();
BENCHMARK(JournalLines)->Name("Journal/lines")->Threads(4)->Iterations(kLines / 4)->UseRealTime();
BENCHMARK(SpdlogLines)->Name("Spdlog/lines")->Threads(4)->Iterations(kLines / 4)->UseRealTime();
BENCHMARK(JournalLevelOff)->Name("Journal/level_off");
BENCHMARK(SpdlogLevelOff)->Name("Spdlog/level_off");

}  // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/journal_bench_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    std::filesystem::create_directories(root / "ctrl");
    std::filesystem::create_directories(root / "log");
    std::ofstream(root / "ctrl" / "cockpit").put('\n');
    platform::SetEnv("KORVEL_ROOT_DIR", root.string());
    platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");

    const bool html = std::getenv("KV_BENCH_HTML") != nullptr;
    {
        CVQXMLConfig settings;
        settings.OpenFile((root / "log" / "xdb_journal_bench.xdb").c_str());
        settings.SetString("config", "Filename", html ? "journal.htm" : "journal.txt");
        settings.SetDWord("config", "DisplayLoggingInformation", 0);
        settings.SetDWord("config", "Level", 0x800F);
        settings.Save();
    }
    {
        CLogComponent component("Bench", &g_log);
        component.SetApplicationName("journal bench", 1);
        g_spdlog = spdlog::basic_logger_mt("bench", (root / "log" / "spdlog.txt").string(), true);
        g_spdlog->set_pattern("%Y-%m-%d %H:%M:%S.%e [%t] <%-14l      > %v");
        g_spdlog->set_level(spdlog::level::info);

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();

        g_spdlog->flush();
        spdlog::drop_all();
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return 0;
}
