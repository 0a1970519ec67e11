// The band level of 16384 samples as the frequency page computes it at the end of a measurement
// (CAEGraph::GetBandLevel with its own transform) beside the same level with FFTW's planned
// complex transform (fftw_plan_dft_1d, planned once outside the timed loop) between the same
// preparation and summation steps, on the same samples in the same binary.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/BandLevel.h"

#include <fftw3.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBandSamples = 16384;

int BandSample(int n)
{
    return 90 + static_cast<int>(50 * std::sin(n * 0.013)) + (n * 7919) % 61;
}

void FillBand(CAEGraph& graph)
{
    graph.m_valueMax = 255;
    graph.SetCurves(1, "LOW_FRQ", 1);
    for (int n = 0; n < kBandSamples; ++n)
        graph.AddValue(1, BandSample(n), 0, 0);
}

void BM_BandLevelOwnTransform(benchmark::State& state)
{
    CAEGraph graph;
    FillBand(graph);
    double level = 0;
    for (auto _ : state) {
        level = graph.GetBandLevel();
        benchmark::DoNotOptimize(level);
    }
    state.counters["level"] = level;
}

void BM_BandLevelFftw(benchmark::State& state)
{
    CAEGraph graph;
    FillBand(graph);
    fftw_complex* in = fftw_alloc_complex(kBandSamples);
    fftw_complex* out = fftw_alloc_complex(kBandSamples);
    fftw_plan plan = fftw_plan_dft_1d(kBandSamples, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    std::vector<int> values(kBandSamples);
    TimeGraph::CBandSpectrum spectrum;
    double level = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = graph.GetSample(1, i).y;
        TimeGraph::PrepareBandSpectrum(values.data(), values.size(), true, graph.m_valueMax, spectrum);
        const int points = 1 << spectrum.order;
        for (int i = 0; i < points; ++i) {
            in[i][0] = spectrum.re[static_cast<size_t>(i)];
            in[i][1] = spectrum.im[static_cast<size_t>(i)];
        }
        fftw_execute(plan);
        for (int i = 0; i < points; ++i) {
            spectrum.re[static_cast<size_t>(i)] = out[i][0];
            spectrum.im[static_cast<size_t>(i)] = out[i][1];
        }
        level = TimeGraph::SumBandSpectrum(spectrum);
        benchmark::DoNotOptimize(level);
    }
    state.counters["level"] = level;
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

BENCHMARK(BM_BandLevelOwnTransform)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BandLevelFftw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
