// The container's read of a whole measurement block: GetMeasurementDataSamples of 1024 samples
// through IDispatch into the container's array of VARIANTs (argument conversion, the checks of
// the array, the lock, the per-element writes and the call's "Interface" log lines as the
// control's log component is set), against the same array filled directly
// (SafeArrayAccessData and VT_I4 writes). The last line gives the ratio of the two median real
// times. Run with --benchmark_repetitions=N for medians.
#include "ControlTestAccess.h"

#include "platform/com/SafeArray.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// One number ties three places together: the module that main adds, the address in the measurement
// block and the moduleID argument of the call.
constexpr SHORT kBenchAe = 5;
constexpr ULONG kBlockSamples = kMeasurementSamples;  // 1024

CTarvosCtrl* g_control = nullptr;
// Made in main before the runs and destroyed there after them; both benchmarks write into this one
// array.
SAFEARRAY* g_array = nullptr;  // the container's array, 1024 VARIANTs

// Each iteration builds the whole argument list anew, as a container does for a call, so that this
// cost is part of the measured time.
void SamplesThroughDispatch(benchmark::State& state)
{
    VARIANT holder;
    VariantInit(&holder);
    // The holder only points to g_array. It is not cleared at the end, because VariantClear would
    // destroy the array that the other benchmark and main still use.
    holder.vt = VT_ARRAY | VT_VARIANT;
    holder.parray = g_array;
    for (auto _ : state) {
        VARIANT args[3];
        VariantInit(&args[2]);
        args[2].vt = VT_I2;  // moduleID (arguments last first)
        args[2].iVal = kBenchAe;
        VariantInit(&args[1]);
        args[1].vt = VT_I2;  // channelId
        args[1].iVal = 0;
        VariantInit(&args[0]);
        // Passed by reference, so the method fills the container's own array and no array has to
        // come back in the result.
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &holder;
        DISPPARAMS params{args, nullptr, 3, 0};
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = g_control->GetIDispatch(FALSE)->Invoke(47, IID_NULL, 0, DISPATCH_METHOD, &params, &result,
                                                                  nullptr, nullptr);
        // Two checks: the HRESULT tells whether the dispatch worked, the returned value whether
        // the method did, with 0 as success.
        if (FAILED(hr) || result.lVal != 0) {
            state.SkipWithError("GetMeasurementDataSamples failed");
            break;
        }
        // Makes the compiler treat the written elements as read, so the stores cannot be dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SamplesThroughDispatch)->Unit(benchmark::kMicrosecond);

void SamplesFilledDirectly(benchmark::State& state)
{
    const CMeasurementBlock& block = CTarvosCtrlTestAccess::Measurement(*g_control);
    for (auto _ : state) {
        void* data = nullptr;
        // Locks the array and gives a plain pointer to its elements. A failed call leaves no lock,
        // so the error path has nothing to undo.
        if (FAILED(SafeArrayAccessData(g_array, &data))) {
            state.SkipWithError("the array cannot be locked");
            break;
        }
        auto* elements = static_cast<VARIANT*>(data);
        for (ULONG i = 0; i < kBlockSamples; ++i) {
            // The type is overwritten without clearing the element first; it holds nothing or a
            // plain number here, so no memory is lost.
            elements[i].vt = VT_I4;
            elements[i].lVal = block.samples[i];
        }
        SafeArrayUnaccessData(g_array);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(SamplesFilledDirectly)->Unit(benchmark::kMicrosecond);

// The console's lines, then the ratio of the two (median) real times per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // May be called several times per benchmark. With 5 repetitions the single runs overwrite each
    // other's entry, then the median replaces the last one; mean and deviation are skipped.
    // Without repetitions the only run stays.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            // The function name carries no suffix for repetitions, so the lookups in Finalize
            // match. The time is in the benchmark's own unit: both must stay registered with the
            // same one for the ratio to hold.
            m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    // Runs after the last benchmark. When a filter leaves one of the two out, no ratio is printed;
    // 300 against 20 microseconds would print 15.00.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto through = m_times.find("SamplesThroughDispatch");
        const auto direct = m_times.find("SamplesFilledDirectly");
        if (through != m_times.end() && direct != m_times.end() && direct->second > 0)
            std::printf("ratio through IDispatch / direct fill: %.2f\n", through->second / direct->second);
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A value
    // set by the caller is kept.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    kvtest::OdbcTestInstallation installation;
    CString error;
    if (!EnsureDefaultDatabases(&error))
        return 1;

    CWnd container;
    if (!container.CreateEx(0, AfxRegisterWndClass(0), "container", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                            nullptr))
        return 1;
    auto* control = new CTarvosCtrl;
    g_control = control;
    HWND window = nullptr;
    if (control->CreateControlWindow(container.GetSafeHwnd(), CRect(0, 0, 800, 600), 1, WS_VISIBLE, &window) != S_OK)
        return 1;
    control->GetModuleList()->AddModule(new CModuleAE(control, kBenchAe, "  AE:05"));
    CMeasurementBlock block;
    block.address = kBenchAe;
    block.moduleType = 3;
    block.sampleCount = static_cast<int>(kBlockSamples);
    // The values 0 to 255, four times over in the 1024 samples.
    for (ULONG i = 0; i < kBlockSamples; ++i)
        block.samples[i] = static_cast<int>(i % 256);
    CTarvosCtrlTestAccess::SetMeasurement(*control, block);
    // Lower bound 0 and one element per sample; the elements start as VT_EMPTY.
    g_array = SafeArrayCreateVector(VT_VARIANT, 0, kBlockSamples);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    SafeArrayDestroy(g_array);
    // The control's window goes before its parent, the container window.
    control->DestroyControlWindow();
    control->Release();
    container.DestroyWindow();
    return 0;
}
