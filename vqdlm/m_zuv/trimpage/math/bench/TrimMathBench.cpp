// The two-plane calculation of one calibration (runs, transformations, the 4 x 4 system, its
// inverse and UA) beside an Eigen partialPivLu solve of the same 4 x 4 system; and the
// exhaustive screw search for 128 holes and a table of 20 screws.
#include "vqdlm/m_zuv/trimpage/math/Calculations.h"
#include "vqdlm/m_zuv/trimpage/math/Compensation.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

namespace trimmathbench {

using namespace Trimpage;

namespace {

// One full calibration from fixed inputs. The resets come before the angles and runs because the
// benchmark loop reuses one calculator.
void Calibrate(CCalculations& calc)
{
    calc.SetDirection(1, 1);
    calc.ResetRuns();
    calc.ResetTransformations();
    calc.SetTestWeightAngles(0, 30, 100);
    calc.SetTestWeightAngles(1, 200, 250);
    calc.SetInitialRun(TrimVector{3.0, -1.2}, TrimVector{-0.8, 2.1});
    calc.SetTestRunPlane1(TrimVector{4.1, 0.3}, TrimVector{-0.2, 2.9});
    calc.SetTestRunPlane2(TrimVector{3.7, -0.6}, TrimVector{-2.3, 1.4});
    calc.BuildMatrices();
    calc.CalculateUAValues();
}

void BM_TwoPlaneCalibration(benchmark::State& state)
{
    CCalculations calc;
    for (auto _ : state) {
        Calibrate(calc);
        // Keeps the result observable, so the optimiser cannot drop the calculation.
        benchmark::DoNotOptimize(calc.GetUA());
    }
}
BENCHMARK(BM_TwoPlaneCalibration);

void BM_EigenPartialPivLu4x4(benchmark::State& state)
{
    CCalculations calc;
    // Calibration runs once, outside the timed loop; only the factorisation and solve of the
    // finished matrix are measured here.
    Calibrate(calc);
    Eigen::Matrix4d a;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            a(r, c) = calc.GetA()(static_cast<std::size_t>(r), static_cast<std::size_t>(c));
    // The two initial-run vectors of Calibrate stacked, plane 1 first; both places must change
    // together.
    const Eigen::Vector4d u(3.0, -1.2, -0.8, 2.1);
    for (auto _ : state) {
        // Makes the compiler treat the matrix as possibly changed, so the solve cannot be moved
        // out of the loop.
        benchmark::DoNotOptimize(a);
        const Eigen::Vector4d ua = a.partialPivLu().solve(-u);
        benchmark::DoNotOptimize(ua);
    }
}
BENCHMARK(BM_EigenPartialPivLu4x4);

void BM_ScrewSearch128Holes20Screws(benchmark::State& state)
{
    CScrewSearch search;
    search.SetNumberOfHoles(128);
    search.SetNumberOfScrews(2);
    search.SetReferenceWeight(10.0);
    math::matrix<double> weights(20, 1);
    // Twenty ascending weights from 0.5 to 14.75. The target, UA times the reference weight 10, is
    // (3.7, -8.1) with length about 8.9, below the heaviest screw.
    for (std::size_t i = 0; i < 20; ++i)
        weights(i, 0) = 0.5 + 0.75 * static_cast<double>(i);
    search.SetScrewWeights(weights);
    math::matrix<double> ua(2, 1);
    ua(0, 0) = 0.37;
    ua(1, 0) = -0.81;
    for (auto _ : state)
        benchmark::DoNotOptimize(search.Calculate(ua));
}
// Five repetitions are run and only their aggregates are printed, in milliseconds.
BENCHMARK(BM_ScrewSearch128Holes20Screws)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

}  // namespace trimmathbench

BENCHMARK_MAIN();
