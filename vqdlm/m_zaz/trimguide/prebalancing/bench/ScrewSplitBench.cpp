// The exhaustive screw split: 24 holes, three screws, a table of 10 screws (2024 hole triples x
// 1000 screw triples), through CScrewCompensation::UA2Screws, against a plain loop over the same
// combinations in the same order with the unit vectors precomputed and only the best kept (the
// least the search can cost). Both must give the same screws (holes, weights) and residual;
// the program stops with an error when they do not. Reported: time per split; the counter
// "ratio" of the split's median to the plain loop's (target below 2).
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewCompensation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ScrewSplitBench {

using namespace Trimguide;

namespace {

constexpr int kHoles = 24;
constexpr int kScrews = 3;
constexpr double kReferenceWeight = 10.0;
constexpr double kBetter = 2.220446049250313e-13;

std::vector<PreBalDB::CScrew> Table()
{
    std::vector<PreBalDB::CScrew> table;
    for (int i = 1; i <= 10; ++i)
        table.emplace_back("S" + std::to_string(i), 1.5 * i);
    return table;
}

math::matrix<double> Target()
{
    math::matrix<double> ua(2, 1);
    ua(0, 0) = 1.37;
    ua(1, 0) = -0.82;
    return ua;
}

struct PlainResult {
    int holes[3] = {0, 0, 0};       // 1-based
    double weights[3] = {0, 0, 0};  // grams
    double residual = 0;
};

// The same enumeration and tie-break as the split, nothing else.
PlainResult PlainLoop(const std::vector<double>& w, const std::vector<double>& ex, const std::vector<double>& ey,
                      double tx, double ty)
{
    PlainResult r;
    double bestX = 100000.0, bestY = 100000.0;
    const int n = static_cast<int>(w.size());
    for (int i = 0; i < kHoles; ++i)
        for (int j = i + 1; j < kHoles; ++j)
            for (int k = j + 1; k < kHoles; ++k)
                for (int s1 = 0; s1 < n; ++s1)
                    for (int s2 = 0; s2 < n; ++s2)
                        for (int s3 = 0; s3 < n; ++s3) {
                            const double dx = w[s1] * ex[i] + w[s2] * ex[j] + w[s3] * ex[k] - tx;
                            const double dy = w[s1] * ey[i] + w[s2] * ey[j] + w[s3] * ey[k] - ty;
                            if (bestX * bestX + bestY * bestY - (dx * dx + dy * dy) > kBetter) {
                                bestX = dx;
                                bestY = dy;
                                r = {{i + 1, j + 1, k + 1}, {w[s1], w[s2], w[s3]}, 0};
                            }
                        }
    r.residual = std::sqrt(bestX * bestX + bestY * bestY);
    return r;
}

double g_SplitMedianNs = 0;

double MedianNs(benchmark::State& state, std::vector<double>& samples)
{
    std::sort(samples.begin(), samples.end());
    const double median = samples.empty() ? 0 : samples[samples.size() / 2];
    state.counters["median_ms"] = median / 1e6;
    return median;
}

void BM_ScrewSplit(benchmark::State& state)
{
    CScrewCompensation split(Table(), 40.0, kScrews, kHoles, 0);
    const math::matrix<double> ua = Target();
    std::vector<double> samples;
    for (auto _ : state) {
        std::vector<CScrew> screws;
        math::matrix<double> achieved(2, 1);
        const auto start = std::chrono::steady_clock::now();
        split.UA2Screws(ua, screws, kReferenceWeight, nullptr, achieved);
        samples.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(screws.data());
    }
    g_SplitMedianNs = MedianNs(state, samples);
}
BENCHMARK(BM_ScrewSplit)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PlainLoop(benchmark::State& state)
{
    const std::vector<PreBalDB::CScrew> table = Table();
    std::vector<double> w;
    for (const PreBalDB::CScrew& screw : table)
        w.push_back(screw.GetWeight());
    std::vector<double> ex(kHoles), ey(kHoles);
    for (int h = 0; h < kHoles; ++h) {
        ex[h] = std::cos(h * 2.0 * 3.141592653589793 / kHoles);
        ey[h] = std::sin(h * 2.0 * 3.141592653589793 / kHoles);
    }
    const math::matrix<double> ua = Target();
    const double tx = ua(0, 0) * kReferenceWeight, ty = ua(1, 0) * kReferenceWeight;

    // Same result and tie-break as the split.
    CScrewCompensation split(table, 40.0, kScrews, kHoles, 0);
    std::vector<CScrew> screws;
    math::matrix<double> achieved(2, 1);
    split.UA2Screws(ua, screws, kReferenceWeight, nullptr, achieved);
    const PlainResult plain = PlainLoop(w, ex, ey, tx, ty);
    for (int i = 0; i < kScrews; ++i) {
        if (screws[i].m_Hole != plain.holes[i] || screws[i].m_Weight != plain.weights[i]) {
            state.SkipWithError("the plain loop and the split disagree");
            return;
        }
    }
    const double splitResidual =
        std::hypot(achieved(0, 0) * kReferenceWeight - tx, achieved(1, 0) * kReferenceWeight - ty);
    if (std::fabs(splitResidual - plain.residual) > 1e-9) {
        state.SkipWithError("the residuals differ");
        return;
    }

    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PlainResult r = PlainLoop(w, ex, ey, tx, ty);
        samples.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(r);
    }
    const double median = MedianNs(state, samples);
    state.counters["residual_g"] = plain.residual;
    if (median > 0 && g_SplitMedianNs > 0)
        state.counters["ratio"] = g_SplitMedianNs / median;
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

}  // namespace ScrewSplitBench

BENCHMARK_MAIN();
