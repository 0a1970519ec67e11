// A full read of the data storage unit's memory (3840 bytes, 480 block requests one after the
// other) through the transfer layer, against the simulated unit answering at once over loopback
// TCP. The unit runs as a separate process (the simmodule program beside this one), so the
// process CPU measured here is the PC side alone: the protocol and its owner window on a
// message-loop thread, libdevlink's socket thread, framing and delivery.
//
// Counters: us_per_block (wall time per block) and cpu_us_per_block. The reference is one bare
// request round trip of the request machinery (bench_vqprt_RequestBench, BM_RequestRoundTrip/1)
// on the same loopback: a block costs one round trip plus the transfer layer's copying.
//
//   build/bin/bench_vqprt_curlew_FullReadBench
#include "SimModuleProcess.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/curlew/DAProtocolEx.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

namespace {

constexpr BYTE kUnit = 5;
constexpr UINT kMemory = 3840;
constexpr UINT kBlocks = kMemory / 8;

using kvbench::ProcessCpuSeconds;

class CBenchDA final : public Curlew::CDAProtocolEx {
public:
    void Begin() { m_done = std::make_unique<kvtest::Signal>(); }
    bool Wait() { return m_done->WaitFor(kvtest::kBoundMs); }
    std::atomic<int> failures{0};

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnReadData(int reason, UINT, const CByteArray* pData) override
    {
        if (reason != Curlew::eSuccess || pData == nullptr || pData->GetSize() != kMemory)
            ++failures;
        m_done->Raise();
    }

private:
    std::unique_ptr<kvtest::Signal> m_done;
};

void BM_FullMemoryRead(benchmark::State& state)
{
    simmodule::CSimModuleProcess sim({"--module", "5:24"});
    if (sim.Port() == 0) {
        state.SkipWithError("no simulated unit");
        return;
    }
    kvtest::LoopThread loop;
    std::unique_ptr<CBenchDA> protocol;
    loop.Run([&] { protocol = std::make_unique<CBenchDA>(); });
    kvtest::HandlerWindow window(loop, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            Base::CTimer::NotifyWndTimer(wParam);
            return 0;
        }
        if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
            return std::nullopt;
        if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam)) {
            CSingleLock lock(&protocol->GetLock(), TRUE);
            protocol->PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()));
        }
        FreeBuffer(Devlink::SlotIndexOf(wParam));
        return 0;
    });
    loop.Run([&] {
        protocol->AttachToDAModule(window.Handle(), kUnit);
        Notify(window.Handle(), Devlink::kNotifyModuleSet, kUnit);
    });
    if (OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 || !kvtest::WaitUntil([] { return IsConnected() == 1; })) {
        state.SkipWithError("no link to the simulated unit");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        protocol->Begin();
        const double before = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        bool started = false;
        loop.Run([&] { started = protocol->ReadData(0, kMemory); });
        if (!started || !protocol->Wait()) {
            state.SkipWithError("the read did not finish");
            break;
        }
        cpu += ProcessCpuSeconds() - before;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double blocks = static_cast<double>(state.iterations()) * kBlocks;
    state.SetItemsProcessed(static_cast<int64_t>(blocks));
    state.counters["us_per_block"] = benchmark::Counter(wall * 1e6 / blocks);
    state.counters["cpu_us_per_block"] = benchmark::Counter(cpu * 1e6 / blocks);
    state.counters["failures"] = protocol->failures.load();
    Notify(window.Handle(), 0, kUnit);
    loop.Run([&] {
        CloseConnection();
        protocol.reset();
    });
}

}  // namespace

BENCHMARK(BM_FullMemoryRead)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
