// Requests per second through the request machinery, and the CPU each costs the PC side, against
// the simulated bus module answering at once over loopback TCP. The module runs as a separate
// process (the simmodule program beside this one), so the process CPU measured here is the PC
// side alone: the protocol and its owner window on a message-loop thread, libdevlink's socket
// thread, framing and delivery.
//
// BM_RequestRoundTrip/1: one request at a time; OnResponse sends the next one.
// BM_RequestRoundTrip/8: eight requests pending at once, each answer followed by the next one.
// BM_RawRoundTrip: the floor: the same telegram sent with SendRawData and its answer taken in
//   the window handler, without the protocol in between.
// Counters: items_per_second (requests per second) and cpu_us_per_request (process CPU time,
// all threads, per request).
//
//   build/bin/bench_vqprt_RequestBench
#include "SimBenchLink.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/Protocol.h"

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

namespace RequestBench {

namespace {

using namespace ModuleTelegram;

constexpr BYTE kModule = 5;
constexpr int kBatch = 500;  // requests per benchmark iteration

using simmodule::ITelegramSink;

// One batch of requests (the benchmark thread begins and waits, the loop thread answers).
using CBatch = simmodule::CBenchBatch;

// The protocol under measurement: every answer sends the next request of its command until the
// batch has been answered.
class CBenchProtocol final : public CProtocol, public ITelegramSink {
public:
    explicit CBenchProtocol(CBatch& batch) : m_batch(batch) {}

    void SendNext(BYTE command)
    {
        BYTE query[] = {command, kRequestSenderPlaceholder, kModule};
        SendRequest(kMatchHeader, query, sizeof query, 500, 3, nullptr);
    }
    void OnTelegram(const BYTE* data, UINT length) override { PutReceivedModuleData(data, length); }
    int Timeouts() const { return m_timeouts; }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnResponse(int, const BYTE* data, UINT) override
    {
        if (m_batch.OnAnswer())
            SendNext(data[kCommandOffset]);
    }
    void OnRequestTimeout(int) override { ++m_timeouts; }

private:
    CBatch& m_batch;
    int m_timeouts = 0;
};

// The floor: the same exchange without the protocol.
class CRawExchange final : public ITelegramSink {
public:
    explicit CRawExchange(CBatch& batch) : m_batch(batch) {}

    void SendNext(BYTE command)
    {
        const BYTE query[] = {command, static_cast<BYTE>(GetTransmitAddress()), kModule};
        SendRawData(query, sizeof query);
    }
    void OnTelegram(const BYTE* data, UINT) override
    {
        if (m_batch.OnAnswer())
            SendNext(data[kCommandOffset]);
    }

private:
    CBatch& m_batch;
};

using kvbench::ProcessCpuSeconds;

// The link to the module, the loop thread and the owner window of one benchmark run. The window
// hands every telegram of the module to the sink.
class CBenchLink : public simmodule::CSimBenchLink {
public:
    explicit CBenchLink(ITelegramSink& sink)
        : CSimBenchLink({}, kModule,
                        Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleVector,
                        [&sink](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
                            return simmodule::TakeDelivery(message, wParam, lParam, [&sink](WPARAM w, LPARAM l) {
                                if (const auto telegram = CView::FromDelivery(w, l))
                                    sink.OnTelegram(telegram->Data(), static_cast<UINT>(telegram->Length()));
                            });
                        })
    {
    }
};

// Runs batches of kBatch requests, `inFlight` of them pending at any time (module-state queries,
// which the module answers in order).
template <typename Exchange>
void RunBatches(benchmark::State& state, CBenchLink& link, CBatch& batch, Exchange& exchange)
{
    const int inFlight = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        batch.Begin(kBatch, inFlight);
        const double before = ProcessCpuSeconds();
        link.Loop().Run([&] {
            for (int i = 0; i < inFlight; ++i)
                exchange.SendNext(kModuleState);
        });
        if (!batch.Wait()) {
            state.SkipWithError("the module stopped answering");
            return;
        }
        cpu += ProcessCpuSeconds() - before;
    }
    const double requests = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(requests));
    state.counters["cpu_us_per_request"] = benchmark::Counter(cpu * 1e6 / requests);
}

void BM_RequestRoundTrip(benchmark::State& state)
{
    CBatch batch;
    // The link delivers until it is destroyed, after the protocol: the window reaches the
    // protocol only through `forward`, which stops forwarding on the loop thread before the
    // protocol is destroyed there (its request timers are that thread's).
    simmodule::CTelegramForward forward;
    CBenchLink link(forward);
    if (!link.Ready()) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    auto protocol = std::make_unique<CBenchProtocol>(batch);
    link.Loop().Run([&] { forward.target = protocol.get(); });
    RunBatches(state, link, batch, *protocol);
    link.Loop().Run([&] {
        state.counters["timeouts"] = protocol->Timeouts();
        forward.target = nullptr;
        protocol.reset();
    });
}

void BM_RawRoundTrip(benchmark::State& state)
{
    CBatch batch;
    CRawExchange exchange(batch);
    CBenchLink link(exchange);
    if (!link.Ready()) {
        state.SkipWithError("no link to the simulated module");
        return;
    }
    RunBatches(state, link, batch, exchange);
}

}  // namespace

BENCHMARK(BM_RequestRoundTrip)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRoundTrip)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace RequestBench

BENCHMARK_MAIN();
