// The Palomir set on the wire and through the whole road.
//
// BM_PalomirSetCodec: one Palomir set encoded into its 18-byte record and decoded back, per
//   item; BM_MemcpySetRecord: the yardstick, the same 18 bytes copied out and back in with memcpy.
//   Counters: items_per_second (records per second) and bytes_per_second (18 bytes per record).
// BM_PalomirSetReadModifyWrite: a full read-modify-write of the active set against the simulated
//   Palomir module over loopback TCP: QueryActiveSet, the AE amplification changed, SetActiveSet,
//   then SetSet saves it; the next read follows the save's answer. The module runs as a separate
//   process (the simmodule program beside this one, playing a Palomir module), so the process
//   CPU measured here is the PC side alone: the protocol and its owner window on a message-loop
//   thread, libdevlink's socket thread, framing and delivery.
//   Counters: items_per_second (sets per second) and cpu_us_per_set (process CPU, all threads,
//   per set).
//
//   build/bin/bench_vqprt_PalomirBench
#include "SimModuleProcess.h"
#include "platform/core/Messages.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/palomir/PalomirProtocol.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace PalomirBench {

namespace {

using namespace Palomir;

constexpr BYTE kModule = 6;
constexpr const char* kPalomirModuleArgument = "6:18";  // address : the simulator's Palomir type code
constexpr int kBatch = 200;                             // sets per benchmark iteration

const BYTE kSetRecord[CSet::kRecordSize] = {0x03, 0xFF, 0xFF, 0x01, 0xFF, 0x02, 0x0A, 0x14, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1E, 0xFF, 0xFF};

void BM_PalomirSetCodec(benchmark::State& state)
{
    CSet set("Palomir");
    UINT consumed = 0;
    set.Decode(kSetRecord, sizeof kSetRecord, &consumed);
    BYTE buffer[CSet::kRecordSize];
    for (auto _ : state) {
        UINT length = 0;
        set.Encode(buffer, sizeof buffer, &length);
        benchmark::ClobberMemory();
        set.Decode(buffer, length, &consumed);
        benchmark::DoNotOptimize(set);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(CSet::kRecordSize));
}

void BM_MemcpySetRecord(benchmark::State& state)
{
    BYTE record[CSet::kRecordSize];
    std::memcpy(record, kSetRecord, sizeof record);
    BYTE buffer[CSet::kRecordSize];
    for (auto _ : state) {
        std::memcpy(buffer, record, sizeof buffer);
        benchmark::ClobberMemory();
        std::memcpy(record, buffer, sizeof record);
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(CSet::kRecordSize));
}

// Reads, changes and writes the active set, then saves it, batch by batch. Lives on the loop
// thread; Begin and Wait come from the benchmark thread.
class CReadModifyWrite final : public CPalomirProtocol {
public:
    void Begin(int sets)
    {
        m_done = std::make_unique<kvtest::Signal>();
        m_left.store(sets);
    }
    bool Wait() { return m_done->WaitFor(kvtest::kBoundMs); }
    int Failures() const { return m_failures.load(); }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnActiveSetRequest(int reason, const CSet* pSet) override
    {
        CPalomirProtocol::OnActiveSetRequest(reason, pSet);
        if (!Check(reason, pSet))
            return;
        if (!m_Written) {
            // The read: change the AE amplification and write it as the active set.
            CSet changed(*pSet);
            changed.SetAEAmplification(static_cast<BYTE>((pSet->GetAEAmplification() + 1) % 31));
            m_Written = true;
            SetActiveSet(changed);
        } else {
            m_Written = false;
            SetSet(*pSet);
        }
    }
    void OnSetRequest(int reason, const CSet* pSet) override
    {
        CPalomirProtocol::OnSetRequest(reason, pSet);
        if (!Check(reason, pSet))
            return;
        if (m_left.fetch_sub(1) > 1)
            QueryActiveSet();
        else
            m_done->Raise();
    }

private:
    bool Check(int reason, const CSet* pSet)
    {
        if (reason == eSuccess && pSet != nullptr)
            return true;
        ++m_failures;
        m_done->Raise();
        return false;
    }

    std::unique_ptr<kvtest::Signal> m_done;
    std::atomic<int> m_left{0};
    std::atomic<int> m_failures{0};
    bool m_Written = false;
};

using kvbench::ProcessCpuSeconds;

void BM_PalomirSetReadModifyWrite(benchmark::State& state)
{
    const simmodule::CSimModuleProcess sim(std::vector<std::string>{"--module", kPalomirModuleArgument});
    if (sim.Port() == 0) {
        state.SkipWithError("the simulated module did not start");
        return;
    }
    kvtest::LoopThread loop;
    std::unique_ptr<CReadModifyWrite> protocol;
    kvtest::HandlerWindow window(
        loop, [&protocol](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_TIMER) {
                Base::CTimer::NotifyWndTimer(wParam);
                return 0;
            }
            if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
                return std::nullopt;
            if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam); telegram && protocol)
                protocol->PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()));
            FreeBuffer(Devlink::SlotIndexOf(wParam));
            return 0;
        });
    loop.Run([&] {
        protocol = std::make_unique<CReadModifyWrite>();
        protocol->AttachToModule(window.Handle(), kModule);
    });
    Notify(window.Handle(),
           Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet |
               Devlink::kNotifyModuleOther | Devlink::kNotifyModuleVector,
           kModule);
    if (OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 || !kvtest::WaitUntil([] { return IsConnected() == 1; })) {
        state.SkipWithError("no link to the simulated module");
    } else {
        double cpu = 0;
        for (auto _ : state) {
            protocol->Begin(kBatch);
            const double before = ProcessCpuSeconds();
            loop.Run([&] { protocol->QueryActiveSet(); });
            if (!protocol->Wait() || protocol->Failures() != 0) {
                state.SkipWithError("the module stopped answering");
                break;
            }
            cpu += ProcessCpuSeconds() - before;
        }
        const double sets = static_cast<double>(state.iterations()) * kBatch;
        state.SetItemsProcessed(static_cast<int64_t>(sets));
        state.counters["cpu_us_per_set"] = benchmark::Counter(cpu * 1e6 / sets);
    }
    Notify(window.Handle(), 0, kModule);
    loop.Run([&] {
        CloseConnection();
        protocol.reset();
    });
}

}  // namespace

BENCHMARK(BM_PalomirSetCodec);
BENCHMARK(BM_MemcpySetRecord);
BENCHMARK(BM_PalomirSetReadModifyWrite)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace PalomirBench

BENCHMARK_MAIN();
