// The cost of a dispatch call against the direct call it stands for, and of firing an event.
// - BM_DirectVirtualCall: the handler SoftkeyEvent(short, long, short) -> short called through its
//   C++ interface (the reference).
// - BM_InvokeSoftkeyEvent: the same handler through IDispatch::Invoke with the arguments as a
//   container passes them (last first, exact types), BM_InvokeSoftkeyEventConverted with longs
//   that Invoke converts to the declared shorts.
// - BM_FireEvent*: an event fired to one connected sink whose handler takes it: three numbers,
//   and an AddSoftkey-shaped event of three texts and four numbers.
#include "platform/com/ConnectionPoint.h"
#include "platform/com/DispatchObject.h"

#include <benchmark/benchmark.h>

namespace {

const IID kIidSoftkeys = {0x7A6E0B10, 0x3C2D, 0x4F51, {0x9B, 0x40, 0x11, 0x2A, 0x63, 0x5C, 0x70, 0x01}};
const IID kIidEvents = {0x7A6E0B11, 0x3C2D, 0x4F51, {0x9B, 0x40, 0x11, 0x2A, 0x63, 0x5C, 0x70, 0x01}};

struct ISoftkeys {
    virtual SHORT SoftkeyEvent(SHORT execState, LONG eventId, SHORT softkeyState) = 0;

protected:
    ~ISoftkeys() = default;
};

class Softkeys final : public platform::com::DispatchObject, public ISoftkeys {
public:
    Softkeys();
    // Not inlined into either caller, so that both pay for one real call of it.
    [[gnu::noinline]] SHORT SoftkeyEvent(SHORT execState, LONG eventId, SHORT softkeyState) override
    {
        m_presses += softkeyState;
        return eventId > 7 ? 2 : static_cast<SHORT>(execState);
    }

private:
    LONG m_presses = 0;
};

const platform::com::DispatchTable<Softkeys>
    kSoftkeyTable(kIidSoftkeys, "_DSoftkeys",
                  {
                      platform::com::Method<&Softkeys::SoftkeyEvent>(1, "SoftkeyEvent"),
                  });

Softkeys::Softkeys()
{
    BindDispatch(kSoftkeyTable.Bind(this));
}

void BM_DirectVirtualCall(benchmark::State& state)
{
    auto* object = new Softkeys;
    ISoftkeys* volatile softkeys = object;  // read anew for every call
    SHORT result = 0;
    for (auto _ : state) {
        result = softkeys->SoftkeyEvent(0, 3, 1);
        benchmark::DoNotOptimize(result);
    }
    object->Release();
}
BENCHMARK(BM_DirectVirtualCall);

void InvokeSoftkeyEvent(benchmark::State& state, VARTYPE numbers)
{
    auto* object = new Softkeys;
    IDispatch* dispatch = object;
    VARIANT args[3];
    for (VARIANT& arg : args) {
        VariantInit(&arg);
        arg.vt = numbers;
    }
    // execState, eventID, softkeyState, passed last first.
    if (numbers == VT_I2) {
        args[2].iVal = 0;
        args[1].vt = VT_I4;
        args[1].lVal = 3;
        args[0].iVal = 1;
    } else {
        args[2].lVal = 0;
        args[1].lVal = 3;
        args[0].lVal = 1;
    }
    DISPPARAMS params{args, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    for (auto _ : state) {
        const HRESULT hr = dispatch->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        benchmark::DoNotOptimize(hr);
        benchmark::DoNotOptimize(result.iVal);
    }
    object->Release();
}

void BM_InvokeSoftkeyEvent(benchmark::State& state)
{
    InvokeSoftkeyEvent(state, VT_I2);
}
BENCHMARK(BM_InvokeSoftkeyEvent);

void BM_InvokeSoftkeyEventConverted(benchmark::State& state)
{
    InvokeSoftkeyEvent(state, VT_I4);
}
BENCHMARK(BM_InvokeSoftkeyEventConverted);

// The event source and the container's handlers.
const platform::com::DispInterface
    kEvents(kIidEvents, "_DEvents",
            {
                platform::com::Event(1, "Numbers", {VT_I2, VT_I4, VT_I2}),
                platform::com::Event(5, "AddSoftkey", {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I4}),
            });

class Source final : public platform::com::UnknownObject<IConnectionPointContainer> {
public:
    Source() : point(this, kEvents) {}
    HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
    platform::com::ConnectionPoint point;
};

class Handlers {
public:
    void OnNumbers(SHORT a, LONG b, SHORT c) { m_sum += a + b + c; }
    void OnAddSoftkey(LPCSTR id, LPCSTR caption, LPCSTR icon, LONG position, SHORT visible, SHORT enabled, LONG eventId)
    {
        m_sum += static_cast<LONG>(id[0] + caption[0] + icon[0]) + position + visible + enabled + eventId;
    }
    LONG m_sum = 0;
};

const platform::com::DispatchTable<Handlers>
    kSinkMap(kIidEvents, "sink",
             {
                 platform::com::Method<&Handlers::OnNumbers>(1, "Numbers"),
                 platform::com::Method<&Handlers::OnAddSoftkey>(5, "AddSoftkey"),
             });

template <typename Fire>
void FireEvent(benchmark::State& state, Fire fire)
{
    auto* source = new Source;
    Handlers handlers;
    auto* sink = new platform::com::EventSink(kIidEvents, kSinkMap.Bind(&handlers));
    DWORD cookie = 0;
    source->point.Advise(sink, &cookie);
    for (auto _ : state) {
        const HRESULT hr = fire(source->point);
        benchmark::DoNotOptimize(hr);
    }
    benchmark::DoNotOptimize(handlers.m_sum);
    source->point.Unadvise(cookie);
    sink->Release();
    source->Release();
}

void BM_FireEventNumbers(benchmark::State& state)
{
    FireEvent(state, [](platform::com::ConnectionPoint& point) { return point.FireEvent(1, SHORT{1}, 2, SHORT{3}); });
}
BENCHMARK(BM_FireEventNumbers);

void BM_FireEventAddSoftkey(benchmark::State& state)
{
    FireEvent(state, [](platform::com::ConnectionPoint& point) {
        return point.FireEvent(5, "3", "MENU", "", 4, SHORT{1}, SHORT{1}, 3);
    });
}
BENCHMARK(BM_FireEventAddSoftkey);

}  // namespace

BENCHMARK_MAIN();
