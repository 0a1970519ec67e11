// The acoustic-emission records and envelopes, and an envelope's road to the module and back.
//
// BM_HarrierSetCodec: a Harrier set (set parameters, AE channel with limit and envelope
//   supervision) encoded into its record and decoded back; BM_MemcpyHarrierSet: the yardstick,
//   the same bytes copied out and in with memcpy. bytes_per_second: record bytes per pass.
// BM_OspreyContainerCodec: an Osprey set with 1600 samples encoded block by block (as written
//   to the module) and the blocks decoded into a second container; BM_MemcpyOspreyContainer:
//   the same bytes (header and samples) copied out and in.
// BM_HarrierExpansion: the expanded envelope of 5000 points (duration 5000, 2000 samples) with a
//   horizontal offset of 1 s (window +-100 points).
// BM_OspreyCalculateEnvelope: the expanded envelope of an Osprey set of 1600 samples.
// BM_OspreyEnvelopeWriteReadBack: a 1600-sample envelope written through the communication window
//   to the simulated Osprey module over loopback TCP and read back, pair after pair. The module
//   runs as a separate process (the simmodule program beside this one), so the process CPU
//   measured is the PC side alone. Counters: items_per_second (envelopes written and read back
//   per second), cpu_us_per_envelope (process CPU, all threads).
//
//   build/bin/bench_vqprt_CommonAEBench
#include "../tests/EnvelopeFixtures.h"

#include "SimModuleProcess.h"
#include "SimOsprey.h"

#include "platform/testing/BenchStats.h"
#include "vqlib/vqprt/commonae/CommunicationWnd.h"
#include "vqlib/vqprt/osprey/AEProtocol.h"

#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CommonAEBench {

namespace {

using namespace CommonAE;

constexpr DWORD kOspreySamples = 1600;
constexpr BYTE kOspreyModule = 6;
constexpr int kBatch = 20;  // envelopes per benchmark iteration

std::vector<BYTE> HarrierSetRecord()
{
    const CCommonEnvelope envelope = aetest::HarrierEnvelope(2, 1, 10, {});
    std::vector<BYTE> bytes(512);
    UINT written = 0;
    envelope.GetHarrierEnvelope()->GetSet().Encode(bytes.data(), 512, &written);
    bytes.resize(written);
    return bytes;
}

void BM_HarrierSetCodec(benchmark::State& state)
{
    const std::vector<BYTE> record = HarrierSetRecord();
    Harrier::CSet set("bench");
    UINT used = 0;
    set.Decode(record.data(), static_cast<UINT>(record.size()), &used);
    std::vector<BYTE> buffer(512);
    for (auto _ : state) {
        UINT written = 0;
        set.Encode(buffer.data(), 512, &written);
        benchmark::ClobberMemory();
        set.Decode(buffer.data(), written, &used);
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
    state.counters["record_bytes"] = static_cast<double>(record.size());
}

void MemcpyBoth(benchmark::State& state, size_t size)
{
    std::vector<BYTE> record(size, 7);
    std::vector<BYTE> buffer(size);
    for (auto _ : state) {
        std::memcpy(buffer.data(), record.data(), size);
        benchmark::ClobberMemory();
        std::memcpy(record.data(), buffer.data(), size);
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_MemcpyHarrierSet(benchmark::State& state)
{
    MemcpyBoth(state, HarrierSetRecord().size());
}

void BM_OspreyContainerCodec(benchmark::State& state)
{
    CCommonEnvelope source = aetest::OspreyEnvelope(3, kOspreySamples);
    Osprey::CEnvelopeContainer& container = *source.GetAEEnvelope();
    // The receiving side knows the module's minimum and maximum records, as after a range query.
    Osprey::CEnvelopeContainer target;
    target.SetParams(Osprey::CEnvelopeContainer::eMaximum, 255, 0xFFFFFFFFu, 655.35, 127.5, 127.5);
    target.SetParams(Osprey::CEnvelopeContainer::eMinimum, 0, 0, 0, 0, 0);
    std::vector<BYTE> block(Osprey::CAEProtocol::kBlockCapacity);
    bool complete = true;
    for (auto _ : state) {
        int last = 0;
        int first = 1;
        BYTE next = 1;
        while (last == 0) {
            const UINT length = container.Encode(&last, block.data(), static_cast<UINT>(block.size()), first);
            first = 0;
            if (length == 0)
                break;
            next = target.Decode(3, Osprey::CEnvelopeContainer::eSet, block.data(), length);
        }
        complete = complete && next == 0;
        benchmark::DoNotOptimize(target);
    }
    // The last block goes padded with zero pairs up to its size, which the decoder keeps.
    if (!complete || target.GetNumberSamples() < kOspreySamples) {
        static std::string why;
        why = "the blocks did not decode to the envelope: complete " + std::to_string(complete) + " samples " +
              std::to_string(target.GetNumberSamples());
        state.SkipWithError(why.c_str());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(Osprey::CEnvelopeContainer::kHeaderSize + 2 * kOspreySamples));
}

void BM_MemcpyOspreyContainer(benchmark::State& state)
{
    MemcpyBoth(state, Osprey::CEnvelopeContainer::kHeaderSize + 2 * kOspreySamples);
}

void BM_HarrierExpansion(benchmark::State& state)
{
    CCommonEnvelope envelope = aetest::HarrierEnvelope(2, 2000, 5000, {});
    Harrier::CEnvelopeData& data = envelope.GetHarrierEnvelope()->GetEnvelopeData();
    const Harrier::SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    for (auto _ : state) {
        data.GetExpandedEnvelope(&samples, &count, 1.0, 10.0, 12.5);
        benchmark::DoNotOptimize(samples);
    }
    if (count != 5000)
        state.SkipWithError("not 5000 expanded points");
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_OspreyCalculateEnvelope(benchmark::State& state)
{
    CCommonEnvelope envelope = aetest::OspreyEnvelope(3, kOspreySamples);
    Osprey::CEnvelopeContainer& container = *envelope.GetAEEnvelope();
    for (auto _ : state) {
        container.CalculateEnvelope();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOspreySamples);
}

using kvbench::ProcessCpuSeconds;

// Writes the envelope, reads it back when the write ended, and again, batch by batch; the
// owner's handler runs on the loop thread with the window.
struct CRoundTrips {
    std::unique_ptr<CCommunicationWnd> window;
    std::optional<CCommonEnvelope> envelope;
    std::unique_ptr<kvtest::Signal> done;
    std::atomic<int> left{0};
    std::atomic<int> failures{0};

    void Next()
    {
        if (window->SendEnvelopeRequest(*envelope) == 0)
            Fail();
    }
    void Fail()
    {
        ++failures;
        done->Raise();
    }
    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COMMONAE_ENVELOPE_SENT) {
            if (lParam != 1 || window->EnvelopeRequest(envelope->GetSetNumber()) == 0)
                Fail();
            return 0;
        }
        if (message == WM_COMMONAE_ENVELOPE_RECEIVED) {
            const auto* read = reinterpret_cast<const CCommonEnvelope*>(lParam);
            if (wParam != 1 || read == nullptr || read->GetNumberSamples() != kOspreySamples)
                Fail();
            else if (left.fetch_sub(1) > 1)
                Next();
            else
                done->Raise();
            return 0;
        }
        return std::nullopt;
    }
};

void BM_OspreyEnvelopeWriteReadBack(benchmark::State& state)
{
    // address : the simulator's Osprey type code
    const std::string module = std::to_string(kOspreyModule) + ":" + std::to_string(simmodule::kOspreyTypeCode);
    const simmodule::CSimModuleProcess sim(std::vector<std::string>{"--module", module});
    if (sim.Port() == 0) {
        state.SkipWithError("the simulated module did not start");
        return;
    }
    kvtest::LoopThread loop;
    CRoundTrips trips;
    kvtest::HandlerWindow owner(loop, [&trips](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        return trips.window ? trips.Handle(message, wParam, lParam) : std::nullopt;
    });
    loop.Run([&] {
        trips.envelope.emplace(aetest::OspreyEnvelope(3, kOspreySamples));
        trips.window = std::make_unique<CCommunicationWnd>();
        trips.window->Attach(owner.Handle(), kOspreyModule, CommonAEEnums::AE);
    });
    if (OpenTCPIPConnection("127.0.0.1", sim.Port()) != 1 || !kvtest::WaitUntil([] { return IsConnected() == 1; })) {
        state.SkipWithError("no link to the simulated module");
    } else {
        double cpu = 0;
        for (auto _ : state) {
            trips.done = std::make_unique<kvtest::Signal>();
            trips.left.store(kBatch);
            const double before = ProcessCpuSeconds();
            loop.Run([&] { trips.Next(); });
            if (!trips.done->WaitFor(kvtest::kBoundMs) || trips.failures.load() != 0) {
                state.SkipWithError("the module stopped answering");
                break;
            }
            cpu += ProcessCpuSeconds() - before;
        }
        const double envelopes = static_cast<double>(state.iterations()) * kBatch;
        state.SetItemsProcessed(static_cast<int64_t>(envelopes));
        state.counters["cpu_us_per_envelope"] = benchmark::Counter(cpu * 1e6 / envelopes);
    }
    loop.Run([&] {
        trips.window->Release();
        CloseConnection();
        trips.window.reset();
    });
}

}  // namespace

BENCHMARK(BM_HarrierSetCodec);
BENCHMARK(BM_MemcpyHarrierSet);
BENCHMARK(BM_OspreyContainerCodec);
BENCHMARK(BM_MemcpyOspreyContainer);
BENCHMARK(BM_HarrierExpansion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OspreyCalculateEnvelope)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OspreyEnvelopeWriteReadBack)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace CommonAEBench

BENCHMARK_MAIN();
