// Merlin requests per second against the simulated gauging module answering at once over
// loopback TCP, beside plain requests of the request machinery on the same link: the module
// runs as a separate process (the simmodule program playing a Merlin module at address 5), so the
// process CPU measured here is the PC side alone.
//
// BM_MerlinModuleState: CMerlinProtocol::SendModuleState, one at a time; OnModuleState sends the
//   next one (the protocol allows one command at a time).
// BM_ProtocolModuleState: the same telegram through CProtocol::SendRequest (the request benchmark
//   of vqprt_core, one request at a time): the reference of the ratio.
// Counters: items_per_second (requests per second) and cpu_us_per_request.
//
//   build/bin/bench_vqprt_merlin_MerlinRequestBench
#include "SimBenchLink.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/merlin/MerlinProtocol.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <optional>

namespace MerlinRequestBench {

namespace {

using namespace ModuleTelegram;

constexpr BYTE kModule = 5;
constexpr int kBatch = 500;                // requests per benchmark iteration
constexpr UINT kNextRequest = WM_APP + 1;  // posted to the owner window: send the next request

using simmodule::ITelegramSink;

// One batch of requests (the benchmark thread begins and waits, the loop thread answers).
using CBatch = simmodule::CBenchBatch;

using kvbench::ProcessCpuSeconds;

// The link to the module, the loop thread and the owner window of one benchmark run. The window
// hands every telegram of the module, and (null) every turn of the next request, to the sink.
class CBenchLink : public simmodule::CSimBenchLink {
public:
    explicit CBenchLink(ITelegramSink& sink)
        : CSimBenchLink({"--module", "5:100"}, kModule,
                        Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleVector,
                        [&sink](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                            if (message == kNextRequest) {
                                sink.OnTelegram(nullptr, 0);
                                return 0;
                            }
                            return simmodule::TakeDelivery(message, wParam, lParam, [&sink](WPARAM w, LPARAM l) {
                                if (const auto telegram = CView::FromDelivery(w, l))
                                    sink.OnTelegram(telegram->Data(), static_cast<UINT>(telegram->Length()));
                            });
                        })
    {
    }
};

// The Merlin protocol: every module-state answer sends the next request.
class CBenchMerlin final : public Merlin::CMerlinProtocol, public ITelegramSink {
public:
    explicit CBenchMerlin(CBatch& batch) : m_batch(batch) { AttachToAEModule(kModule); }
    // Refused while the previous answer is still being reported: tried again from the queue.
    void SendNext()
    {
        if (!SendModuleState() && GetState() != eIdle)
            ::PostMessage(m_window, kNextRequest, 0, 0);
    }
    // A telegram of the module, or (null) the turn of the next request.
    void OnTelegram(const BYTE* data, UINT length) override
    {
        if (data == nullptr)
            SendNext();
        else
            PutReceivedModuleData(data, length);
    }
    void SetWindow(HWND window) { m_window = window; }
    int Failures() const { return m_failures; }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnModuleState(int reason, const Merlin::CModuleState*) override
    {
        if (reason == Merlin::eIndication)
            return;  // the module's own state report to all, no answer
        if (reason != Merlin::eSuccess)
            ++m_failures;
        // The protocol is idle again once the callback has returned: the next request is posted.
        if (m_batch.OnAnswer())
            ::PostMessage(m_window, kNextRequest, 0, 0);
    }

private:
    CBatch& m_batch;
    HWND m_window = nullptr;
    int m_failures = 0;
};

// The reference: the same module-state query through the request machinery alone.
class CBenchProtocol final : public CProtocol, public ITelegramSink {
public:
    explicit CBenchProtocol(CBatch& batch) : m_batch(batch) {}
    void SendNext()
    {
        BYTE query[] = {kModuleState, kRequestSenderPlaceholder, kModule};
        SendRequest(kMatchHeader, query, sizeof query, 500, 3, nullptr);
    }
    void OnTelegram(const BYTE* data, UINT length) override
    {
        if (data != nullptr)
            PutReceivedModuleData(data, length);
    }
    void SetWindow(HWND) {}

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnResponse(int, const BYTE*, UINT) override
    {
        if (m_batch.OnAnswer())
            SendNext();
    }
    void OnRequestTimeout(int) override {}

private:
    CBatch& m_batch;
};

template <typename Exchange>
void RunBatches(benchmark::State& state)
{
    CBatch batch;
    // The exchange lives on the loop thread (its timers are that thread's).
    simmodule::CTelegramForward forward;
    CBenchLink link(forward);
    if (!link.Ready()) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    std::unique_ptr<Exchange> exchange;
    link.Loop().Run([&] {
        exchange = std::make_unique<Exchange>(batch);
        exchange->SetWindow(link.Window());
        forward.target = exchange.get();
    });
    // On every way out: the window stops forwarding before the exchange goes, both on the loop
    // thread, while the link may still deliver.
    const auto endExchange = [&] {
        link.Loop().Run([&] {
            forward.target = nullptr;
            exchange.reset();
        });
    };
    double cpu = 0;
    for (auto _ : state) {
        batch.Begin(kBatch, 1);
        const double before = ProcessCpuSeconds();
        link.Loop().Run([&] { exchange->SendNext(); });
        if (!batch.Wait()) {
            state.SkipWithError("the module stopped answering");
            endExchange();
            return;
        }
        cpu += ProcessCpuSeconds() - before;
    }
    const double requests = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(requests));
    state.counters["cpu_us_per_request"] = benchmark::Counter(cpu * 1e6 / requests);
    endExchange();
}

void BM_MerlinModuleState(benchmark::State& state)
{
    RunBatches<CBenchMerlin>(state);
}

void BM_ProtocolModuleState(benchmark::State& state)
{
    RunBatches<CBenchProtocol>(state);
}

}  // namespace

// Fixed iterations: the loop thread of the test kit ends itself after its bound (some seconds).
BENCHMARK(BM_MerlinModuleState)->Iterations(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtocolModuleState)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace MerlinRequestBench

BENCHMARK_MAIN();
