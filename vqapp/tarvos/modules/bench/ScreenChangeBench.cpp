// A screen change of the module list between two free screens, each showing 10 modules x 5 views
// of the test page (under the names of the classes' pages): every module saves the views of the
// screen left, deletes them (unloading their libraries), reads and creates the views of the new
// screen from the machine database and runs the data-rate computations of the list. Two modules
// each of the acoustic-emission, Harrier, data storage unit, gauging and temperature classes, on
// the offscreen platform, no bus (the computations stop at the unknown bus rate). Target: median
// under 100 ms; run with --benchmark_repetitions=N for the median.
//
//   build-X/bin/bench_tarvos_ScreenChangeBench --benchmark_repetitions=9
#include "BenchControl.h"

#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleDA.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqapp/tarvos/modules/SystemConfiguration.h"
#include "vqapp/tarvos/modules/TarvosControlInterface.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kViewsPerModule = 5;
constexpr int kScreens[] = {1, 2};

// The bench control with the module list.
class BenchControl : public benchsupport::BenchControl {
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

BenchControl* g_control = nullptr;

// Ten modules at 20..29 and their view records: small windows side by side, none overlapping.
bool Populate()
{
    int slot = 0;
    for (int m = 0; m < 10; ++m) {
        const Kind& kind = kKinds[m % 5];
        const int address = 20 + m;
        for (int screen : kScreens) {
            for (int v = 0; v < kViewsPerModule; ++v) {
                _DLLView_ row{};
                row.PageID = screen;
                row.ModuleID = address;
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
        ++slot;
        g_control->modules.AddModule(kind.make(g_control, address));
    }
    return slot == 10;
}

void ScreenChange10x5(benchmark::State& state)
{
    size_t next = 0;
    g_control->modules.SelectPage(kScreens[1]);
    for (auto _ : state) {
        g_control->modules.SelectPage(kScreens[next]);
        state.PauseTiming();
        if (CModule::m_wndList.GetCount() != 10 * kViewsPerModule) {
            state.SkipWithError("not every view was shown");
            break;
        }
        QCoreApplication::processEvents();  // what the pages were posted
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5)->Unit(benchmark::kMillisecond);

// The same change when every module moved one view on the screen left: each module stores its
// views (one replacement of five rows per module).
void ScreenChange10x5EveryModuleMovedAView(benchmark::State& state)
{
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
        QCoreApplication::processEvents();
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5EveryModuleMovedAView)->Unit(benchmark::kMillisecond);

// The same change without storing the views of the screen left (each module's SelectPage with
// save 0): the part of the time that is not the machine database's writes.
void ScreenChange10x5WithoutSaving(benchmark::State& state)
{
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
        QCoreApplication::processEvents();
        state.ResumeTiming();
        next ^= 1u;
    }
}
BENCHMARK(ScreenChange10x5WithoutSaving)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchsupport::PreferOffscreenPlatform();
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    kvtest::OdbcTestInstallation installation;
    platform::SetRegistryFile(installation.Root() + "/registry.reg");
    CString error;
    if (!EnsureDefaultDatabases(&error) || MDB_Open("Cockpit_SysConfig") != 0)
        return 1;
    BenchControl control;
    if (!control.Open(true, 800, 600))
        return 1;
    g_control = &control;
    if (!Populate())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    control.modules.DeleteAllViews(0);
    while (control.modules.GetModuleCount() > 0)
        control.modules.RemoveModule(control.modules.GetFirstModule());
    MDB_Close(nullptr);
    return 0;
}
