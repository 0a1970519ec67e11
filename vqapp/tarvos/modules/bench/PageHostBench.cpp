// The page host's cost per view: loading the test page library, binding its exports, creating
// the view's window and deleting it again through the library (which unloads it), on the
// offscreen platform; beside it the bare load and unload of the same library. The target for
// the whole cycle is under 5 ms. Run with --benchmark_repetitions=N for medians.
#include "BenchControl.h"

#include "platform/core/Library.h"
#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/pagehost/ModuleView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kAddress = 7;
constexpr char kPage[] = "testpage_full.dll";

// The control window the views are children of.
using BenchControl = TBenchControl<WS_POPUP | WS_VISIBLE, 800, 600>;

BenchControl* g_control = nullptr;

void LoadCreateDeleteView(benchmark::State& state)
{
    CModuleViewList views;
    for (auto _ : state) {
        auto* view = new CModuleView(&views);
        if (view->CreateView(kPage, kAddress, g_control) != 1) {
            state.SkipWithError("the test page made no view");
            delete view;
            break;
        }
        CModule::m_wndList.AddTail(view->m_pWnd);
        view->DeleteView();
        state.PauseTiming();
        QCoreApplication::processEvents();  // drops the WM_INITWINDOW posted to the gone window
        state.ResumeTiming();
    }
}
BENCHMARK(LoadCreateDeleteView)->Unit(benchmark::kMillisecond);

void LoadAndUnloadLibraryOnly(benchmark::State& state)
{
    const std::string file = platform::ExecutableFolder() + "/testpage_full.so";
    for (auto _ : state) {
        HMODULE module = ::LoadLibraryA(file.c_str());
        if (module == nullptr) {
            state.SkipWithError("the test page did not load");
            break;
        }
        ::FreeLibrary(module);
    }
}
BENCHMARK(LoadAndUnloadLibraryOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_control);
}
