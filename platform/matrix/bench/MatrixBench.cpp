// The kit's 4 x 4 inverse and determinant (the influence matrix of a two-plane run) per second,
// beside Eigen's inverse() of the same matrices.
#include "platform/matrix/Matrix.h"

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kMatrices = 64;

std::vector<math::matrix<double>> KitMatrices()
{
    std::vector<math::matrix<double>> matrices;
    for (int i = 0; i < kMatrices; ++i) {
        math::matrix<double> m(4, 4);
        // The remainder lies in 0..10, so off-diagonal elements run from -1.2 to 2.5 and diagonal
        // ones from 3.8 to 7.5. For i = 0, element (0, 1) gives 7 % 11 = 7, hence 0.37 * 7 - 1.2 =
        // 1.39. The pattern repeats after 11 values of i.
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 4; ++c)
                m(r, c) = (r == c ? 5.0 : 0.0) + 0.37 * static_cast<double>((i + 3 * r + 7 * c) % 11) - 1.2;
        matrices.push_back(m);
    }
    return matrices;
}

void BM_KitInverseAndDeterminant4x4(benchmark::State& state)
{
    const auto matrices = KitMatrices();
    std::size_t i = 0;
    for (auto _ : state) {
        const math::matrix<double>& m = matrices[i++ % matrices.size()];
        // DoNotOptimize keeps the compiler from dropping results nobody reads. One counted item
        // here is an inverse plus a determinant, while an Eigen item is an inverse alone.
        benchmark::DoNotOptimize(m.Inv());
        benchmark::DoNotOptimize(m.Det());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KitInverseAndDeterminant4x4);

void BM_EigenInverse4x4(benchmark::State& state)
{
    std::vector<Eigen::Matrix4d> matrices;
    // The conversion runs before the timed loop, so its cost stays out of the figures.
    for (const auto& m : KitMatrices()) {
        Eigen::Matrix4d e;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                e(r, c) = m(static_cast<std::size_t>(r), static_cast<std::size_t>(c));
        matrices.push_back(e);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Eigen's inverse() yields an expression; assigning it to a Matrix4d forces the
        // computation.
        Eigen::Matrix4d inverse = matrices[i++ % matrices.size()].inverse();
        benchmark::DoNotOptimize(inverse);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EigenInverse4x4);

}  // namespace

BENCHMARK_MAIN();
