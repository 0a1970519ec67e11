// The distance graph's range query: CDataContainer::Get of a 100-sample range in one pass of 10^6
// samples (the ends found by halving) beside a scan of the same pass for the same range.
#include "vqdlm/m_harrier/harrier003/DataContainer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kPassSamples = 1000000;

// One forward pass of 10^6 samples, 0.01 position units apart.
CDataContainer& FilledStore()
{
    static CDataContainer* store = [] {
        auto* made = new CDataContainer(nullptr);
        made->Start(0xB0, 2, 0, 1);
        for (int i = 0; i < kPassSamples; ++i)
            made->AddSampleToData(CDSample(i * 0.01, static_cast<BYTE>(i % 201)));
        return made;
    }();
    return *store;
}

// 100 samples from the middle of the pass, moving a little each round.
double RangeStart(int64_t round)
{
    return 4000.0 + static_cast<double>(round % 1000) * 1.0;
}

void BM_GetByHalving(benchmark::State& state)
{
    const CDataContainer& store = FilledStore();
    CDSamplesContainerArray out;
    int64_t round = 0;
    for (auto _ : state) {
        const double a = RangeStart(round++);
        store.Get(a, a + 0.995, out);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["samples"] = static_cast<double>(out[0].GetConstSamples().GetSize());
}
BENCHMARK(BM_GetByHalving);

void BM_LinearScan(benchmark::State& state)
{
    const CDataContainer& store = FilledStore();
    CDSampleArray out;
    int64_t round = 0;
    for (auto _ : state) {
        const double a = RangeStart(round++);
        const double b = a + 0.995;
        out.RemoveAll();
        for (const CDSamplesContainer& pass : store.GetData())
            for (const CDSample& sample : pass.GetConstSamples())
                if (sample.m_Position >= a && sample.m_Position <= b)
                    out.Add(sample);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["samples"] = static_cast<double>(out.GetSize());
}
BENCHMARK(BM_LinearScan);

}  // namespace

BENCHMARK_MAIN();
