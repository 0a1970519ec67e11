// Start-up and function-key benchmarks of the control-center program's main dialog, offscreen,
// with the real control on a channel to the simulated bus module (N modules on loopback):
// - BM_MainDialogFirstPaint/N: from making the main dialog (INI read, control created by class
//   id, bus channel opened) to its first paint;
// - BM_BareQtDialogFirstPaint: the reference, a bare QDialog from construction to its first paint;
// - BM_FunctionKeyToRepaintedBar: a function key pressed (as the dialog receives it) to the
//   repainted bar button.
// The installation is made in a temporary folder as the program makes it on first start.
#include "SimModuleProcess.h"
#include "platform/core/LastError.h"
#include "platform/core/Library.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/TestTree.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paint events of one widget.
class PaintCounter : public QObject {
public:
    // Only ever counts up, so a caller who wants the next paint compares with a value taken
    // beforehand.
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the widget handle the event as usual. The count therefore rises just before
        // the widget paints, but PumpUntil looks at it only after processEvents has returned.
        return false;
    }
};

// Runs the event loop until the condition holds, and gives up with false after ten seconds so that
// a missing paint cannot hang the run. The condition is tested first, so one that already holds
// costs no event processing. The short limit on each round keeps the check frequent.
template <typename Condition>
bool PumpUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

QWidget* WidgetOf(HWND hwnd)
{
    // Gives the Qt widget behind a window handle, which is where an event filter can be installed.
    return platform::WindowWidget(hwnd);
}

// The installation, registry and simulated bus of one module count.
class Bench {
public:
    explicit Bench(int modules)
    {
        std::vector<std::string> arguments;
        // Modules get consecutive addresses from 5: three modules give "5:1", "6:1" and "7:1".
        for (int i = 0; i < modules; ++i) {
            arguments.push_back("--module");
            arguments.push_back(std::to_string(5 + i) + ":1");
        }
        // The simulator has to start before the INI file is written, because the file needs the
        // port it reports.
        m_sim = std::make_unique<simmodule::CSimModuleProcess>(arguments);
        // Opening the stream replaces the file of an earlier Bench. It must be complete before a
        // dialog is made, since the dialog reads it at start-up.
        std::ofstream ini(GetIniFilePath().GetString());
        ini << "[Version]\nINIFILE=1.0\n[Communication]\nSelected=1\nPC_Address=100\n[TCPIP]\nIP_Address=127.0.0.1\n"
            << "TCP_Port=" << m_sim->Port() << "\n";
    }
    bool Ready() const { return m_sim->Port() != 0; }

private:
    // The simulator object lives as long as the Bench, so the benchmarks declare the Bench ahead
    // of the dialog, which is then destroyed first.
    std::unique_ptr<simmodule::CSimModuleProcess> m_sim;
};

// Set by PrepareInstallation and removed with all its contents at the end of main.
std::string g_root;

bool PrepareInstallation()
{
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/cockpit-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    g_root = pattern;
    setenv("KORVEL_ROOT_DIR", g_root.c_str(), 1);
    std::filesystem::create_directories(g_root + "/ctrl");
    std::ofstream(g_root + "/ctrl/cockpit") << "#!/bin/sh\n";
    CString error;
    if (!EnsureInstallationDirectories() || !EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "installation: %s\n", error.GetString());
        return false;
    }
    // Set before the control registers itself, so that its entries go to the file in the temporary
    // folder.
    platform::SetRegistryFile(g_root + "/registry.reg");
    // The library stays loaded after this function returns; it is not freed here.
    HMODULE library = LoadLibraryA(kvtest::BuildPath(KV_TARVOS_LIBRARY).c_str());
    using RegisterFn = HRESULT (*)();
    auto registerServer =
        library ? reinterpret_cast<RegisterFn>(GetProcAddress(library, "DllRegisterServer")) : nullptr;
    // Evaluated from left to right: the dialog templates are registered only once the control's
    // own registration has succeeded.
    return registerServer != nullptr && registerServer() == S_OK && CCockpitDlg::RegisterTemplates();
}

// The simulator and INI file are made once, outside the loop, so only the dialog's own start-up is
// timed. Each iteration builds and destroys a complete dialog.
void BM_MainDialogFirstPaint(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)));
    if (!bench.Ready()) {
        state.SkipWithError("the simulated bus module did not start");
        return;
    }
    CommandLineOptions options;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto dialog = std::make_unique<CCockpitDlg>(options);
        if (!dialog->Create(IDD_COCKPIT_DIALOG)) {
            state.SkipWithError("the main dialog was not made");
            return;
        }
        PaintCounter counter;
        QWidget* widget = WidgetOf(dialog->GetSafeHwnd());
        // Installed before the first PumpUntil round, so that a paint delivered there is counted.
        widget->installEventFilter(&counter);
        const bool painted = PumpUntil([&] { return counter.paints > 0; });
        // Taken before the teardown below, which therefore does not count towards the result.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        widget->removeEventFilter(&counter);
        dialog->DestroyWindow();
        dialog.reset();
        // Clears events left over from the destroyed dialog, so that they are not charged to the
        // next iteration.
        QCoreApplication::processEvents();
        if (!painted) {
            state.SkipWithError("no paint");
            return;
        }
    }
}

// Follows the same steps as BM_MainDialogFirstPaint without simulator or control, so the
// difference between the two is what the program adds to plain Qt.
void BM_BareQtDialogFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        auto dialog = std::make_unique<QDialog>();
        dialog->resize(640, 480);
        PaintCounter counter;
        dialog->installEventFilter(&counter);
        dialog->show();
        const bool painted = PumpUntil([&] { return counter.paints > 0; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        dialog->removeEventFilter(&counter);
        dialog.reset();
        QCoreApplication::processEvents();
        if (!painted) {
            state.SkipWithError("no paint");
            return;
        }
    }
}

void BM_FunctionKeyToRepaintedBar(benchmark::State& state)
{
    // One dialog serves all iterations here, since the measurement is about a running program and
    // not its start-up.
    Bench bench(5);
    CommandLineOptions options;
    auto dialog = std::make_unique<CCockpitDlg>(options);
    if (!bench.Ready() || !dialog->Create(IDD_COCKPIT_DIALOG)) {
        state.SkipWithError("the main dialog was not made");
        return;
    }
    // Handles events pending from creation first, so that start-up paints are less likely to be
    // taken for an answer to the first key.
    QCoreApplication::processEvents();
    // F7: the program's settings key on the first menu; its press and release switch the menu
    // and back through F8 ("Back"), so every press repaints the bar's captions.
    const HWND bar = dialog->MenuBar().GetSafeHwnd();
    CWnd* button = dialog->MenuBar().ButtonById(1008);
    PaintCounter counter;
    WidgetOf(button->GetSafeHwnd())->installEventFilter(&counter);
    int key = VK_F7;
    for (auto _ : state) {
        // The counter runs on through all iterations, so the baseline is read anew: with 12 paints
        // so far, the press is answered at 13.
        const int before = counter.paints;
        const auto start = Clock::now();
        MSG down{bar, WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {}};
        // The message goes straight to the dialog, so no time in a message queue is included.
        dialog->PreTranslateMessage(&down);
        const bool painted = PumpUntil([&] { return counter.paints > before; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The release comes after the time is taken, and its events are handled before the next
        // baseline is read.
        MSG up{bar, WM_KEYUP, static_cast<WPARAM>(key), 0, 0, {}};
        dialog->PreTranslateMessage(&up);
        QCoreApplication::processEvents();
        // The keys alternate F7, F8, F7 and so on, as the same key twice would not switch the menu
        // back.
        key = key == VK_F7 ? VK_F8 : VK_F7;
        if (!painted) {
            state.SkipWithError("no repaint");
            // Leaves the loop instead of returning, so that the filter is removed and the window
            // destroyed below.
            break;
        }
    }
    WidgetOf(button->GetSafeHwnd())->removeEventFilter(&counter);
    dialog->DestroyWindow();
}

// UseManualTime makes the library use the values from SetIterationTime. Ten iterations in three
// repetitions give 30 dialog starts for each module count, and only the aggregates are printed.
BENCHMARK(BM_MainDialogFirstPaint)
    ->Arg(5)
    ->Arg(20)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtDialogFirstPaint)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
// Fifty iterations are 25 presses of each key, so both menu directions weigh the same.
BENCHMARK(BM_FunctionKeyToRepaintedBar)
    ->UseManualTime()
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before UiApplication, because Qt chooses its platform when the application object
    // is made. The final 0 keeps a value already set in the environment, so a run can be shown on
    // a real screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::UiApplication ui(argc, argv);
    platform::ScopedMessageBoxAnswer boxes;  // nothing waits for a person
    if (!PrepareInstallation())
        return 1;
    // Takes the library's own options out of argv; whatever remains is reported as unrecognized
    // and ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes last, since the benchmarks use the INI file and registry in this folder.
    std::filesystem::remove_all(g_root);
    return 0;
}
