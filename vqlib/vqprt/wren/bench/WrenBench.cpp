// The Wren set record and a Wren set round trip.
//
// BM_SetEncodeDecode: a set with its parameters (a 16-character name) and two planes is encoded
//   as a set write carries it and decoded again. Counters: items_per_second (records per
//   second) and bytes_per_second (of the encoded record).
// BM_MemcpySameBytes: the reference: the same bytes copied there and back with memcpy.
// BM_SetWriteReadBack: against the simulated Wren module (the simmodule program beside this
//   one, a process of its own, answering at once) over loopback TCP: SetSet of the active set,
//   then QueryActiveSet reads it back, one request at a time, the callback sending the next.
//   Counters: items_per_second (sets written and read back per second) and cpu_us_per_set
//   (process CPU time, all threads, per set; the module's CPU is not counted).
//
// The "Protocols" log component runs at errors and warnings, as in operation.
//
//   build/bin/bench_vqprt_WrenBench
#include "SimModuleProcess.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/wren/WrenProtocol.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr BYTE kModule = 5;
constexpr int kBatch = 200;  // sets written and read back per benchmark iteration

void QuietLog()
{
    if (Base::g_pLogProtocols != nullptr)
        Base::g_pLogProtocols->hlpSetLevel(kLogLevelError | kLogLevelWarning);
}

void FillSet(Wren::CSet& set, BYTE number)
{
    set.SetSetNumber(number);
    Wren::CSetParams* params = set.GetSetParams();
    params->SetMode(Wren::CSetParams::eTwoPlane);
    params->SetAnalogScaling(2);
    params->SetSetName("Grinding wheel 1");
    for (Wren::CPlane* plane : {set.GetFirstPlane(), set.GetSecondPlane()}) {
        plane->SetSensorAdaption(3);
        plane->SetUnbalanceLimit1(120);
        plane->SetUnbalanceLimit2(240);
        plane->SetRPMLimit1(3200);
        plane->SetOffset(1);
    }
}

void BM_SetEncodeDecode(benchmark::State& state)
{
    QuietLog();
    Wren::CSet set("bench");
    FillSet(set, 1);
    BYTE buffer[256];
    UINT written = 0;
    Wren::CSet decoded("bench");
    for (auto _ : state) {
        set.Encode(buffer, sizeof buffer, &written);
        benchmark::DoNotOptimize(buffer);
        UINT consumed = 0;
        decoded.Decode(buffer, written, &consumed);
        benchmark::DoNotOptimize(consumed);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written));
    state.counters["record_bytes"] = written;
}

void BM_MemcpySameBytes(benchmark::State& state)
{
    Wren::CSet set("bench");
    FillSet(set, 1);
    BYTE record[256];
    UINT written = 0;
    set.Encode(record, sizeof record, &written);
    BYTE there[256];
    BYTE back[256];
    for (auto _ : state) {
        std::memcpy(there, record, written);
        benchmark::DoNotOptimize(there);
        std::memcpy(back, there, written);
        benchmark::DoNotOptimize(back);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(written));
}

// Writes the active set, reads it back, and again until the batch is done; on the loop thread.
class CBenchWren final : public Wren::CWrenProtocol {
public:
    CBenchWren() { FillSet(m_set, 1); }

    // Starts a batch of `sets` round trips; `done` is raised after the last read-back.
    void Begin(int sets, kvtest::Signal* done)
    {
        m_left = sets;
        m_done = done;
        m_reading = false;
        SetSet(m_set);
    }
    int Failures() const { return m_failures; }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnSetRequest(int reason, const Wren::CSet* set) override
    {
        if (reason == eIndication)
            return;
        if (reason != eSuccess || set == nullptr) {
            ++m_failures;
        } else if (m_reading && set->GetSetNumber() != m_set.GetSetNumber()) {
            ++m_failures;
        }
        if (!m_reading) {
            m_reading = true;
            QueryActiveSet();
            return;
        }
        m_reading = false;
        if (--m_left > 0) {
            m_set.GetFirstPlane()->SetOffset(static_cast<BYTE>(m_left));  // a different set each time
            SetSet(m_set);
        } else if (m_done != nullptr) {
            m_done->Raise();
        }
    }

private:
    Wren::CSet m_set{"bench"};
    int m_left = 0;
    bool m_reading = false;
    int m_failures = 0;
    kvtest::Signal* m_done = nullptr;
};

using kvbench::ProcessCpuSeconds;

void BM_SetWriteReadBack(benchmark::State& state)
{
    QuietLog();
    const simmodule::CSimModuleProcess sim(std::vector<std::string>{"--module", "5:2"});
    if (sim.Port() == 0) {
        state.SkipWithError("the simulated module did not start");
        return;
    }
    kvtest::LoopThread loop;
    std::unique_ptr<CBenchWren> wren;
    loop.Run([&] { wren = std::make_unique<CBenchWren>(); });
    kvtest::HandlerWindow window(loop, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
            return std::nullopt;
        if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam))
            wren->PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()));
        FreeBuffer(Devlink::SlotIndexOf(wParam));
        return 0;
    });
    loop.Run([&] { wren->AttachToModule(window.Handle(), kModule); });
    Notify(window.Handle(), Devlink::kNotifyModuleSet | Devlink::kNotifyModuleState, kModule);
    if (OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 || !kvtest::WaitUntil([] { return IsConnected() == 1; })) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        kvtest::Signal done;
        const double before = ProcessCpuSeconds();
        loop.Run([&] { wren->Begin(kBatch, &done); });
        if (!done.WaitFor(kvtest::kBoundMs)) {
            state.SkipWithError("the module stopped answering");
            break;
        }
        cpu += ProcessCpuSeconds() - before;
    }
    const double sets = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(sets));
    state.counters["cpu_us_per_set"] = benchmark::Counter(cpu * 1e6 / sets);
    Notify(window.Handle(), 0, kModule);
    loop.Run([&] {
        state.counters["failures"] = wren->Failures();
        CloseConnection();
        wren.reset();
    });
}

}  // namespace

BENCHMARK(BM_SetEncodeDecode);
BENCHMARK(BM_MemcpySameBytes);
BENCHMARK(BM_SetWriteReadBack)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
