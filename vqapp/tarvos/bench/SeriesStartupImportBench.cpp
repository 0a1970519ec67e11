// The views part of a series start-up import: ImportSeriesStartup (dbImport 1, no modules) of a
// file with 1000 "db_entry" elements, against the reference: the same 1000 view records stored
// by 1000 MDB_AddView calls. Both start every iteration on an empty table Pages of the private
// installation's machine database (emptied outside the measured time), so both write the same
// rows into the same kind of database. Compare the two means (aim: the import within twice the
// reference).
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kImportViews = 1000;

CTarvosCtrl* g_control = nullptr;
std::string g_file;
std::vector<_DLLView_> g_views;

// 1000 views as a machine keeps them: 20 screens of 50 views of 10 modules, each with its page
// library, rectangle, parameters, colours and labels.
std::vector<_DLLView_> MakeViews()
{
    static const char* const kLibraries[] = {"mechview1.dll", "hydroview1.dll", "emitbasic1.dll", "harrier001.dll"};
    static const _ModuleType_ kTypes[] = {ModuleType_ZUV, ModuleType_DUZ, ModuleType_AE, ModuleType_HARRIER};
    std::vector<_DLLView_> views(kImportViews);
    for (int i = 0; i < kImportViews; ++i) {
        _DLLView_& view = views[static_cast<size_t>(i)];
        view = _DLLView_{};
        view.PageID = 1 + i / 50;
        view.ModuleID = 1 + i % 10;
        view.ModuleType = kTypes[i % 4];
        std::snprintf(view.DLLName, sizeof view.DLLName, "%s", kLibraries[i % 4]);
        view.PosX = 10 + (i % 5) * 190;
        view.PosY = 30 + ((i / 5) % 10) * 90;
        view.SizeX = 185;
        view.SizeY = 75;
        view.Config1 = i;
        view.Config2 = 0x400;
        view.Config3 = -1;
        view.Config4 = 7;
        view.Color1 = 0x00FF00;
        view.Color2 = 0x0000FF;
        view.Color3 = 0xFFFFFF;
        view.Color6 = 0x808080;
        std::snprintf(view.Label1, sizeof view.Label1, "Spindle %d", i % 10 + 1);
        std::snprintf(view.Label2, sizeof view.Label2, "Plane %d", i % 2 + 1);
    }
    return views;
}

bool WriteSeriesStartupFile(const std::string& path, const std::vector<_DLLView_>& views)
{
    CSeriesStartupDocument document;
    for (const _DLLView_& view : views)
        document.AddView(view);
    return document.Save(path.c_str()) != 0;
}

void ImportSeriesStartupOf1000Views(benchmark::State& state)
{
    for (auto _ : state) {
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        const Clock::time_point start = Clock::now();
        const SHORT result = g_control->ImportSeriesStartup(g_file.c_str(), 1, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (result != 1) {
            state.SkipWithError("the import failed");
            break;
        }
    }
}
BENCHMARK(ImportSeriesStartupOf1000Views)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

void MDB_AddViewOf1000Views(benchmark::State& state)
{
    for (auto _ : state) {
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        const Clock::time_point start = Clock::now();
        int failed = 0;
        for (_DLLView_& view : g_views)
            failed += MDB_AddView(&view) != 0 ? 1 : 0;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (failed != 0) {
            state.SkipWithError("MDB_AddView failed");
            break;
        }
    }
}
BENCHMARK(MDB_AddViewOf1000Views)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Both ways leave the same 1000 rows: checked once before the measurements.
bool ImportStoresEveryView()
{
    MDB_DeleteViews(-1, -1, ModuleType_Unknown);
    if (g_control->ImportSeriesStartup(g_file.c_str(), 1, nullptr, 0) != 1)
        return false;
    _DLLView_ head{};
    const int count = MDB_GetAllViews(&head);
    MDB_FreeMemory(&head);
    return count == kImportViews;
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    kvtest::OdbcTestInstallation installation;
    CString error;
    if (!EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "default databases: %s\n", error.GetString());
        return 1;
    }
    auto* control = new CTarvosCtrl;
    g_control = control;
    g_views = MakeViews();
    g_file = installation.Root() + "/Falcon.ibn";
    if (!WriteSeriesStartupFile(g_file, g_views) || !ImportStoresEveryView()) {
        std::fprintf(stderr, "the series start-up file of %d views was not written or not imported\n", kImportViews);
        control->Release();
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    MDB_DeleteViews(-1, -1, ModuleType_Unknown);
    control->Release();
    return 0;
}
