// The cost of a soft-key press as the container sees it: from the call of SoftkeyExecutionUp
// through IDispatch to the last AddSoftkey event its sink receives (the control's menu switch,
// the machine database's function count on the way back to the main menu, and the firing of the
// key list). Beside it, as the reference, a bare method call through the same IDispatch
// (GetApiVersion). Run with --benchmark_repetitions=N for medians.
#include "platform/com/ConnectionPoint.h"
#include "platform/ui/UiServices.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps the time of the last AddSoftkey event.
class TimingSink : public platform::com::UnknownObject<IDispatch> {
public:
    Clock::time_point lastAdd;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id == eventAddSoftkey)
            lastAdd = Clock::now();
        return S_OK;
    }

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, TarvosEventsIid()) ? static_cast<IDispatch*>(this)
                                                                                    : nullptr;
    }
};

CTarvosCtrl* g_control = nullptr;
TimingSink* g_sink = nullptr;

HRESULT CallWithLong(DISPID id, LONG argument, VARIANT* result)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = argument;
    DISPPARAMS params{&value, nullptr, 1, 0};
    return g_control->GetIDispatch(FALSE)->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

// Alternates "MANAGEMENT" (main menu -> management menu) and "MENU_BACK" (back to the main menu).
void KeyPressToLastAddSoftkey(benchmark::State& state)
{
    g_control->UpdateCurrentMenu();
    const LONG keys[] = {5, 7};
    size_t next = 0;
    for (auto _ : state) {
        VARIANT result;
        VariantInit(&result);
        const Clock::time_point start = Clock::now();
        if (FAILED(CallWithLong(9, keys[next], &result)) || result.lVal != 0) {  // SoftkeyExecutionUp
            state.SkipWithError("the key press failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(g_sink->lastAdd - start).count());
        next ^= 1u;
    }
}
BENCHMARK(KeyPressToLastAddSoftkey)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BareMethodCall(benchmark::State& state)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    for (auto _ : state) {
        VARIANT result;
        VariantInit(&result);
        g_control->GetIDispatch(FALSE)->Invoke(43, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr,
                                               nullptr);  // GetApiVersion
        benchmark::DoNotOptimize(result.lVal);
    }
}
BENCHMARK(BareMethodCall)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    kvtest::OdbcTestInstallation installation;
    CString error;
    if (!EnsureDefaultDatabases(&error))
        return 1;

    auto* control = new CTarvosCtrl;
    g_control = control;
    IConnectionPointContainer* container = nullptr;
    IConnectionPoint* point = nullptr;
    DWORD cookie = 0;
    g_sink = new TimingSink;
    if (control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK ||
        container->FindConnectionPoint(TarvosEventsIid(), &point) != S_OK || point->Advise(g_sink, &cookie) != S_OK)
        return 1;
    container->Release();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    point->Unadvise(cookie);
    point->Release();
    g_sink->Release();
    control->Release();
    return 0;
}
