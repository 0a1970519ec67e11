// What the page libraries' benchmarks share: the program's main function with the pages' parent
// window (RunPageBenchmarks, PAGEBENCH_MAIN), libdevlink's link to a simulated module over
// loopback TCP (LinkTo, Unlink), a page plug-in loaded by its bare name with its page made as the
// control's page host makes it (CBenchPagePlugin; with its simulated module and the paced run:
// CPluginPageRig, PluginPageRig.h), the latency counters of a paint probe (ReportLatencies) and
// of timed batches (ReportMedianAndP99Ms).
//
// Threads: the user-interface thread of the benchmark program (kvbench::RunUiBenchmarks), which
// these calls pump while they wait. A CBenchPagePlugin is owned by the benchmark that loads it.
#pragma once

#include "SimModule.h"

#include "platform/core/Library.h"
#include "platform/core/Types.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/testing/paintprobe/PaintLatencyProbe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pagebench {

// The top-level window the benchmarks make their pages in.
struct ParentWindow {
    const char* caption = "Bench view";
    DWORD style = WS_POPUP | WS_VISIBLE;
    CRect rect{0, 0, 400, 300};
};

// Makes `window` as the top-level window `look` describes; false when it could not be made.
bool CreateParentWindow(CWnd& window, const ParentWindow& look = {});

// The main function of a page benchmark program: kvbench::RunUiBenchmarks with the pages' parent
// window made before the benchmarks and destroyed after them; `parent` points to it meanwhile
// (null before and after). 1 when the window cannot be made.
int RunPageBenchmarks(int& argc, char** argv, CWnd*& parent, const ParentWindow& window = {});
// The same with the default parent window, which PagesParent() gives meanwhile.
int RunPageBenchmarks(int& argc, char** argv);
// The parent window of RunPageBenchmarks(argc, argv) while the benchmarks run; null before and after.
CWnd* PagesParent();

// Opens libdevlink's TCP link to `sim` (listening) and pumps until both ends hold it; false when
// it failed or `bound` passed first.
bool LinkTo(simmodule::CSimModule& sim, std::chrono::milliseconds bound = std::chrono::seconds(10));
// Closes libdevlink's link and pumps until it has nothing left to deliver (at most 5 s).
void Unlink();
// The floor of a page's requests: `count` bare round trips of the set query 0x10 [0x7F] to
// `module` over the link (SendData, its answer delivered to a window of this thread), in µs; fewer
// when an answer did not come within 10 s.
std::vector<double> SetQueryRoundTripsUs(BYTE module, int count);

// The same bare round trips through an answering window that takes the module's set telegrams as
// long as this object lives, so that a benchmark can make it before its clock and time only the
// round trips.
class CSetQueryRoundTrips {
public:
    explicit CSetQueryRoundTrips(BYTE module);
    ~CSetQueryRoundTrips();
    CSetQueryRoundTrips(const CSetQueryRoundTrips&) = delete;
    CSetQueryRoundTrips& operator=(const CSetQueryRoundTrips&) = delete;

    // `count` round trips one after the other, in µs; fewer when an answer did not come within 10 s.
    // `afterSend`, when given, is called with the number of each request (1 the first) as soon as
    // it went out, before its answer is awaited: the work a page does between its requests.
    std::vector<double> Run(int count, const std::function<void(int request)>& afterSend = {});

private:
    BYTE m_module;
    std::unique_ptr<CWnd> m_counter;
};

// A page plug-in ("<name>.dll", which the layer finds as <name>.so beside the program) and the
// page it makes. The destructor deletes the page the plug-in's way and frees the library.
class CBenchPagePlugin {
public:
    explicit CBenchPagePlugin(const char* dllName);
    ~CBenchPagePlugin();
    CBenchPagePlugin(const CBenchPagePlugin&) = delete;
    CBenchPagePlugin& operator=(const CBenchPagePlugin&) = delete;

    // The library and its page functions are there.
    bool IsLoaded() const { return m_library != nullptr; }
    // Makes the plug-in's page, a visible child (id 1) of `parent` at its preferred size; null
    // when the plug-in is not loaded.
    CWnd* CreatePage(CWnd* parent);

private:
    HMODULE m_library = nullptr;
    FARPROC m_procs[3] = {};  // GetWindow, DeleteDllWindow, GetPreferredSize
    CWnd* m_page = nullptr;
};

// One paced run of `probe`: a sender thread writes the telegrams through `send`, one every
// `period`, while this thread pumps and pictures `page` until the last one is shown (`shown`
// names the telegram a picture shows, as CPaintLatencyProbe::WatchPicture asks) or `bound`
// passes. False when the page did not show every telegram.
bool RunPaced(pagetest::CPaintLatencyProbe& probe, HWND page, std::chrono::microseconds period,
              const std::function<bool(size_t id)>& send,
              const std::function<std::optional<size_t>(const platform::ImageData&)>& shown,
              std::chrono::milliseconds bound);

// The telegram a picture shows when telegram `id` sets the value of place id % `cycle` of a
// cycle of values and the picture shows place `place`: the last of the `written` telegrams with
// that place; nothing before the first one or when none of them had it.
std::optional<size_t> CycledTelegram(size_t written, size_t cycle, size_t place);

// The probe's figures as the benchmark's counters: telegrams, p50_us, p99_us and max_us.
void ReportLatencies(benchmark::State& state, const pagetest::CPaintLatencyProbe& probe);

// The pace of a stream of batches: Next() pumps this thread until the next batch is due (the first
// at once), then moves the time on by one period.
class CPace {
public:
    explicit CPace(std::chrono::steady_clock::duration period) : m_period(period) {}
    void Next();

private:
    std::chrono::steady_clock::duration m_period;
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now();
};

// One timed batch of a graph page: from `start` until `counted` holds and the pixel `at` of
// `window`'s client surface is `colour`, pumping this thread, at most `bound`. The time is also
// the benchmark's iteration time.
struct BatchTime {
    bool shown = false;  // the pixel came within the bound
    double ms = 0;
};
BatchTime TimeBatchUntilPixel(benchmark::State& state, std::chrono::steady_clock::time_point start, HWND window,
                              POINT at, COLORREF colour, const std::function<bool()>& counted,
                              std::chrono::milliseconds bound = std::chrono::seconds(1));

// Latencies in milliseconds as the counters median_ms (the one at half the count of the sorted
// latencies) and p99_ms (at 99 % of the count, the last one at most); none without latencies.
void ReportMedianAndP99Ms(benchmark::State& state, std::vector<double> latenciesMs);

}  // namespace pagebench

// The main function of a page benchmark program whose pages take PagesParent() as their parent.
#define PAGEBENCH_MAIN()                                                                                               \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return pagebench::RunPageBenchmarks(argc, argv);                                                               \
    }
