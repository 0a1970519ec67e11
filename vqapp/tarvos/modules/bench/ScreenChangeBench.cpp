// A screen change of the module list between two free screens, each showing 10 modules x 5 views
// of the test page (under the names of the classes' pages): every module saves the views of the
// screen left, deletes them (unloading their libraries), reads and creates the views of the new
// screen from the machine database and runs the data-rate computations of the list. Two modules
// each of the acoustic-emission, Harrier, data storage unit, gauging and temperature classes, on
// the offscreen platform, no bus (the computations stop at the unknown bus rate). Target: median
// under 100 ms; run with --benchmark_repetitions=N for the median.
//
// The same change as the container asks for it: SelectPage through the control's dispatch
// interface, with the same ten modules in the control's module list, against the module list's
// own SelectPage of the same screens on the same control (SelectPage of the module list). The
// container's call may cost at most 1.2 times the module list's. Compare the two with their
// repetitions interleaved, so that a busy machine weighs on both alike:
//
//   build-X/bin/pagetests/bench_tarvos_ScreenChangeBench --benchmark_repetitions=9
//   build-X/bin/pagetests/bench_tarvos_ScreenChangeBench --benchmark_filter=^Control
//       --benchmark_repetitions=20 --benchmark_enable_random_interleaving=true    (one line)
#include "BenchControl.h"

#include "platform/com/Dispatch.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kViewsPerModule = 5;
constexpr int kScreens[] = {1, 2};

class BenchControl : public TBenchControl<WS_POPUP | WS_VISIBLE, 800, 600> {
public:
    void RemoveModule(CModule* module) override { modules.RemoveModule(module); }
    CSystemConfiguration* GetModuleList() override { return &modules; }
    CSystemConfiguration modules;
};

struct Kind {
    int moduleType;
    const char* pages[kViewsPerModule];
    CModule* (*make)(CWnd* control, int address);
};

const Kind kKinds[] = {
    {3,
     {"emitbasic1.dll", "envview1.dll", "emitbasic1.dll", "emitbasicband.dll", "curveeditor.dll"},
     [](CWnd* c, int a) -> CModule* { return new CModuleAE(c, a, "  AE"); }},
    {7,
     {"harrier001.dll", "harrier002.dll", "harrier003.dll", "harrier001.dll", "harrier_freq.dll"},
     [](CWnd* c, int a) -> CModule* { return new CModuleHarrier(c, a, "  VQ"); }},
    {6,
     {"acqview1.dll", "acqview2.dll", "acqview1.dll", "acqview2.dll", "acqview1.dll"},
     [](CWnd* c, int a) -> CModule* { return new CModuleDA(c, a, "  DA"); }},
    {4,
     {"measureview.dll", "measureview.dll", "gaging.dll", "probesetup.dll", "measurelayout.dll"},
     [](CWnd* c, int a) -> CModule* { return new CModuleGaging(c, a, "   G"); }},
    {5,
     {"checkup.dll", "mechbal.dll", "checkup.dll", "mechbal.dll", "checkup.dll"},
     [](CWnd* c, int a) -> CModule* { return new CModuleTemp(c, a, "   T"); }},
};

// What the pages were posted, and the widgets of the page windows deleted (their deletion waits
// for the loop): without it the widgets of every change pile up and each change gets slower.
void PumpEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The ten modules live under one control at a time: the page windows of every module are one
// shared list, so the bench control's modules and the control's are never both on a screen.
enum class World { kNone, kBenchControl, kControl };

BenchControl* g_control = nullptr;
CTarvosCtrl* g_tarvos = nullptr;
World g_world = World::kNone;

// The view records of ten modules at 20..29 on both screens: small windows side by side, none
// overlapping.
bool AddViewRecords()
{
    for (int m = 0; m < 10; ++m) {
        const Kind& kind = kKinds[m % 5];
        for (int screen : kScreens) {
            for (int v = 0; v < kViewsPerModule; ++v) {
                _DLLView_ row{};
                row.PageID = screen;
                row.ModuleID = 20 + m;
                row.ModuleType = static_cast<_ModuleType_>(kind.moduleType);
                std::strcpy(row.DLLName, kind.pages[v]);
                const int index = m * kViewsPerModule + v;
                row.PosX = 10 + (index % 25) * 30;
                row.PosY = 30 + (index / 25) * 30;
                row.SizeX = 25;
                row.SizeY = 25;
                if (MDB_AddView(&row) != 0)
                    return false;
            }
        }
    }
    return true;
}

void AddModules(CWnd* parent, CSystemConfiguration& list)
{
    for (int m = 0; m < 10; ++m)
        list.AddModule(kKinds[m % 5].make(parent, 20 + m));
}

// Every view deleted unsaved and every module removed.
void RemoveModules(CSystemConfiguration& list)
{
    list.DeleteAllViews(0);
    while (list.GetModuleCount() > 0)
        list.RemoveModule(list.GetFirstModule());
    CModule::m_wndList.RemoveAll();
    PumpEvents();
}

// Makes `world` the one whose modules exist (outside any timing).
void Enter(World world)
{
    if (g_world == world)
        return;
    if (g_world == World::kBenchControl)
        RemoveModules(g_control->modules);
    else if (g_world == World::kControl)
        RemoveModules(*g_tarvos->GetModuleList());
    if (world == World::kBenchControl)
        AddModules(g_control, g_control->modules);
    else if (world == World::kControl)
        AddModules(g_tarvos, *g_tarvos->GetModuleList());
    g_world = world;
}

void ScreenChange10x5(benchmark::State& state)
{
    Enter(World::kBenchControl);
    size_t next = 0;
    g_control->modules.SelectPage(kScreens[1]);
    for (auto _ : state) {
        g_control->modules.SelectPage(kScreens[next]);
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule) {
            state.SkipWithError("not every view was shown");
            break;
        }
        PumpEvents();  // what the pages were posted
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5)->Unit(benchmark::kMillisecond);

// The same change when every module moved one view on the screen left: each module stores its
// views (one replacement of five rows per module).
void ScreenChange10x5EveryModuleMovedAView(benchmark::State& state)
{
    Enter(World::kBenchControl);
    size_t next = 0;
    int shift = 1;
    g_control->modules.SelectPage(kScreens[1]);
    for (auto _ : state) {
        state.PauseTiming();
        for (POSITION pos = g_control->modules.GetModules().GetHeadPosition(); pos != nullptr;) {
            CModule* module = g_control->modules.GetModules().GetNext(pos);
            if (!module->m_viewList.IsEmpty())
                module->m_viewList.GetHead()->MoveBy(0, shift);
        }
        shift = -shift;
        state.ResumeTiming();
        g_control->modules.SelectPage(kScreens[next]);
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule) {
            state.SkipWithError("not every view was shown");
            break;
        }
        PumpEvents();
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5EveryModuleMovedAView)->Unit(benchmark::kMillisecond);

// The same change without storing the views of the screen left (each module's SelectPage with
// save 0): the part of the time that is not the machine database's writes.
void ScreenChange10x5WithoutSaving(benchmark::State& state)
{
    Enter(World::kBenchControl);
    size_t next = 0;
    for (auto _ : state) {
        CModule::m_wndList.RemoveAll();
        for (POSITION pos = g_control->modules.GetModules().GetHeadPosition(); pos != nullptr;)
            g_control->modules.GetModules().GetNext(pos)->SelectPage(kScreens[next], 0);
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule) {
            state.SkipWithError("not every view was shown");
            break;
        }
        PumpEvents();
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5WithoutSaving)->Unit(benchmark::kMillisecond);

// SelectPage (screen, 0, 0, 0, 0, 1, 3, 0) through the control's IDispatch, as the container
// calls it. The repaint the call asks for comes with the loop's events, outside the time.
HRESULT InvokeSelectPage(LONG screen, VARIANT* result)
{
    VARIANT arguments[8];
    const LONG values[8] = {0, 3, 1, 0, 0, 0, 0, screen};  // last argument first
    for (int i = 0; i < 8; ++i) {
        VariantInit(&arguments[i]);
        arguments[i].vt = i == 2 ? VT_I2 : VT_I4;
        if (i == 2)
            arguments[i].iVal = static_cast<SHORT>(values[i]);
        else
            arguments[i].lVal = values[i];
    }
    DISPPARAMS params{arguments, nullptr, 8, 0};
    VariantInit(result);
    return g_tarvos->GetIDispatch(FALSE)->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

// The levels the control's log lets through (the Interface lines of each call are formatted
// and written only while 0x4000 is on).
void ReportLogLevel(benchmark::State& state)
{
    state.counters["log_level"] =
        ::Tarvos::g_pLogTarvos != nullptr ? static_cast<double>(::Tarvos::g_pLogTarvos->GetLevel()) : -1.0;
}

void ControlSelectPage10x5(benchmark::State& state)
{
    Enter(World::kControl);
    size_t next = 0;
    VARIANT result;
    if (FAILED(InvokeSelectPage(kScreens[1], &result)) || result.lVal != 0) {
        state.SkipWithError("the control refused the screen");
        return;
    }
    PumpEvents();
    for (auto _ : state) {
        if (FAILED(InvokeSelectPage(kScreens[next], &result)) || result.lVal != 0) {
            state.SkipWithError("the control refused the screen");
            break;
        }
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule || g_tarvos->GetSelectedPage() != kScreens[next]) {
            state.SkipWithError("not every view was shown");
            break;
        }
        PumpEvents();  // the pages' messages and the control's repaint
        state.ResumeTiming();
        next ^= 1u;
    }
    ReportLogLevel(state);
}
BENCHMARK(ControlSelectPage10x5)->Unit(benchmark::kMillisecond);

// The reference of the container's call: the module list of the same control changes the same
// screens itself. The control is drawn after each change as after the container's call, so that
// both changes meet the same windows (the tiles laid out beside the page windows).
void ControlModuleListSelectPage10x5(benchmark::State& state)
{
    Enter(World::kControl);
    CSystemConfiguration& list = *g_tarvos->GetModuleList();
    size_t next = 0;
    list.SelectPage(kScreens[1]);
    g_tarvos->Invalidate(FALSE);
    PumpEvents();
    for (auto _ : state) {
        list.SelectPage(kScreens[next]);
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule) {
            state.SkipWithError("not every view was shown");
            break;
        }
        g_tarvos->Invalidate(FALSE);
        PumpEvents();
        state.ResumeTiming();
        next ^= 1u;
    }
    ReportLogLevel(state);
}
BENCHMARK(ControlModuleListSelectPage10x5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    kvtest::OdbcTestInstallation installation;
    platform::SetRegistryFile(installation.Root() + "/registry.reg");
    CString error;
    if (!EnsureDefaultDatabases(&error) || MDB_Open("Cockpit_SysConfig") != 0)
        return 1;
    BenchControl control;
    if (!control.Open() || !AddViewRecords())
        return 1;
    g_control = &control;

    // The control in a container window, as the control-center program holds it.
    CWnd container;
    const LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    if (!container.CreateEx(0, windowClass, "Bench container", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600,
                            nullptr, nullptr))
        return 1;
    auto* tarvos = new CTarvosCtrl;
    HWND tarvosWindow = nullptr;
    if (tarvos->CreateControlWindow(container.GetSafeHwnd(), CRect(0, 0, 800, 600), 1, WS_VISIBLE, &tarvosWindow) !=
        S_OK)
        return 1;
    g_tarvos = tarvos;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Enter(World::kNone);
    tarvos->Release();
    container.DestroyWindow();
    MDB_Close(nullptr);
    return 0;
}
