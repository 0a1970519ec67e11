/*
 * Times pages and bare requests against a simulated module and turns the timings into benchmark
 * counters. RunPageBenchmarks makes the parent window, LinkTo connects the module, and the
 * telegrams then reach windows of the calling thread. That thread has to pump while it waits, so
 * the waits here go through kvbench::Pump or PumpUntil. Unlink ends a run, and the report
 * functions work on the figures collected until then.
 */
#include "PageBench.h"

#include "platform/core/Library.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/PagePlugin.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace pagebench {

namespace {

// A window that counts the set telegrams delivered to it.
class CReplyCounter : public CWnd {
public:
    int replies = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam names the receive buffer that holds the telegram, and the receiver has to give it
        // back here. The count needs no lock, because the window is called on the thread that
        // pumps and reads it.
        if (message == WM_MODULESET) {
            ++replies;
            FreeBuffer(Devlink::SlotIndexOf(wParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

CWnd* g_pagesParent = nullptr;

}  // namespace

bool CreateParentWindow(CWnd& window, const ParentWindow& look)
{
    const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    return window.CreateEx(0, cls, look.caption, look.style, look.rect.left, look.rect.top, look.rect.Width(),
                           look.rect.Height(), nullptr, nullptr) != FALSE;
}

int RunPageBenchmarks(int& argc, char** argv, CWnd*& parent, const ParentWindow& window)
{
    std::unique_ptr<CWnd> made;  // lives while the application does
    return kvbench::RunUiBenchmarks(
        argc, argv,
        [&] {
            made = std::make_unique<CWnd>();
            if (!CreateParentWindow(*made, window))
                return false;
            // Set only once the window exists, so a failed start leaves the caller's pointer null.
            parent = made.get();
            return true;
        },
        [&] {
            // Cleared first, so the pointer does not name a window that is being destroyed.
            parent = nullptr;
            made->DestroyWindow();
            made.reset();
        });
}

int RunPageBenchmarks(int& argc, char** argv)
{
    return RunPageBenchmarks(argc, argv, g_pagesParent);
}

CWnd* PagesParent()
{
    return g_pagesParent;
}

bool LinkTo(simmodule::CSimModule& sim, std::chrono::milliseconds bound)
{
    // Pumping starts only if the opening call returned 1. Both ends are asked, so a benchmark does
    // not start before the simulated module has the link too.
    return OpenTCPIPConnection("127.0.0.1", sim.Port()) == 1 &&
           kvbench::PumpUntil([&] { return IsConnected() == 1 && sim.IsLinked(); }, bound);
}

void Unlink()
{
    CloseConnection();
    // The result is dropped: after 5 s the caller goes on even if work is left.
    kvbench::PumpUntil([] { return GetWorkload() == 0.0; }, std::chrono::seconds(5));
}

std::vector<double> SetQueryRoundTripsUs(BYTE module, int count)
{
    // The temporary lives to the end of this statement, so its window takes telegrams just for
    // these round trips.
    return CSetQueryRoundTrips(module).Run(count);
}

CSetQueryRoundTrips::CSetQueryRoundTrips(BYTE module) : m_module(module), m_counter(std::make_unique<CReplyCounter>())
{
    m_counter->CreateEx(0, AfxRegisterWndClass(0), "counter", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0);
    Notify(m_counter->GetSafeHwnd(), 0x80, module);
}

CSetQueryRoundTrips::~CSetQueryRoundTrips()
{
    // Needs the window's handle, so it comes before DestroyWindow.
    Notify(m_counter->GetSafeHwnd(), 0, m_module);
    m_counter->DestroyWindow();
}

std::vector<double> CSetQueryRoundTrips::Run(int count, const std::function<void(int request)>& afterSend)
{
    auto& counter = dynamic_cast<CReplyCounter&>(*m_counter);
    std::vector<double> roundTrips;
    for (int i = 0; i < count; ++i) {
        // One request is open at a time, so a count above this one means that its answer came.
        const int before = counter.replies;
        const BYTE sub = 0x7F;
        const auto start = std::chrono::steady_clock::now();
        SendData(ModuleTelegram::kSets, m_module, &sub, 1);
        // The clock is already running, so time spent here counts towards the round trip.
        if (afterSend)
            afterSend(i + 1);
        // A missing answer ends the run without an entry: if the third of five requests gets none,
        // the result has two values.
        if (!kvbench::PumpUntil([&] { return counter.replies > before; }))
            break;
        roundTrips.push_back(kvbench::Micros(std::chrono::steady_clock::now() - start));
    }
    return roundTrips;
}

CBenchPagePlugin::CBenchPagePlugin(const char* dllName)
{
    // The library can be loaded and still lack one of the three functions. It is then freed and
    // the handle nulled, so a non-null m_library also means that m_procs is filled.
    if (!LoadLibraryWithProcs(&m_library, dllName, 3, &m_procs[0], PagePlugin::kGetWindow, &m_procs[1],
                              PagePlugin::kDeleteDllWindow, &m_procs[2], PagePlugin::kGetPreferredSize)) {
        if (m_library != nullptr)
            ::FreeLibrary(m_library);
        m_library = nullptr;
    }
}

CBenchPagePlugin::~CBenchPagePlugin()
{
    // The page's delete function lies in the library, so the page goes before the library is
    // freed.
    if (m_page != nullptr)
        PagePlugin::As<PagePlugin::DeleteDllWindowProc>(m_procs[1])(m_page);
    if (m_library != nullptr)
        ::FreeLibrary(m_library);
}

CWnd* CBenchPagePlugin::CreatePage(CWnd* parent)
{
    if (m_library == nullptr)
        return nullptr;
    // m_page keeps one page for the destructor to delete, so this is meant to be called once per
    // object.
    m_page = PagePlugin::As<PagePlugin::GetWindowProc>(m_procs[0])();
    m_page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, *PagePlugin::As<PagePlugin::GetPreferredSizeProc>(m_procs[2])(),
                   parent, 1, nullptr);
    return m_page;
}

bool RunPaced(pagetest::CPaintLatencyProbe& probe, HWND page, std::chrono::microseconds period,
              const std::function<bool(size_t id)>& send,
              const std::function<std::optional<size_t>(const platform::ImageData&)>& shown,
              std::chrono::milliseconds bound)
{
    std::thread sender([&] { probe.RunPaced(period, send); });
    const bool all = probe.WatchPicture(page, kvbench::Pump, shown, bound);
    // The sender uses this call's arguments by reference and must end before they do. After a
    // missed bound this still waits until the sender has written its last telegram or a send
    // failed.
    sender.join();
    return all;
}

std::optional<size_t> CycledTelegram(size_t written, size_t cycle, size_t place)
{
    if (written == 0)
        return std::nullopt;
    const size_t last = written - 1;
    // Steps back from the last telegram to the nearest one with this place. With 8 written and a
    // cycle of 5, the last is 7 at place 2; place 1 gives back = 1 and telegram 6. With 3 written,
    // place 4 gives back = 3, which is before telegram 0, so there is none.
    const size_t back = (last % cycle + cycle - place) % cycle;
    return back <= last ? std::optional<size_t>(last - back) : std::nullopt;
}

void ReportLatencies(benchmark::State& state, const pagetest::CPaintLatencyProbe& probe)
{
    // Counts the telegrams that were shown, which are fewer than those sent when the run hit its
    // bound.
    state.counters["telegrams"] = static_cast<double>(probe.LatenciesUs().size());
    state.counters["p50_us"] = probe.PercentileUs(0.50);
    state.counters["p99_us"] = probe.PercentileUs(0.99);
    state.counters["max_us"] = probe.PercentileUs(1.0);
}

void CPace::Next()
{
    while (std::chrono::steady_clock::now() < m_next)
        kvbench::Pump();
    // Counts from the due time, not from now, so delays do not add up. With a period of 10 ms, a
    // batch due at 20 but asked for at 25 starts at once, and the next is still due at 30.
    m_next += m_period;
}

BatchTime TimeBatchUntilPixel(benchmark::State& state, std::chrono::steady_clock::time_point start, HWND window,
                              POINT at, COLORREF colour, const std::function<bool()>& counted,
                              std::chrono::milliseconds bound)
{
    BatchTime batch;
    HDC dc = ::GetDC(window);
    // The pixel is read only once counted() holds. On a missed bound the time waited is still
    // reported, so callers check `shown` before they use `ms`.
    batch.shown = kvbench::PumpUntil([&] { return counted() && ::GetPixel(dc, at.x, at.y) == colour; }, bound);
    ::ReleaseDC(window, dc);
    batch.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(batch.ms / 1000);
    return batch;
}

void ReportMedianAndP99Ms(benchmark::State& state, std::vector<double> latenciesMs)
{
    if (latenciesMs.empty())
        return;
    std::sort(latenciesMs.begin(), latenciesMs.end());
    // With an even count this is the upper of the two middle values: index 2 of 4.
    state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
    state.counters["p99_ms"] = latenciesMs[std::min(latenciesMs.size() - 1, latenciesMs.size() * 99 / 100)];
}

}  // namespace pagebench
