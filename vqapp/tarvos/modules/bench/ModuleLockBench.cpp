// One state telegram's key-locking pass over the 37 menus of a balancer (the mechanical and the
// hydro balancer share it): every key locked by an error flag, then every key unlocked by the
// next state, alternately, so each pass changes all 259 code words of keys 0..6. Beside it, the
// reference: copying the same table of 37 x 8 code words. Report the ratio of the two.
//
//   build-X/bin/bench_tarvos_ModuleLockBench
#include "BenchControl.h"

#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/ModuleDUZ.h"
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using benchsupport::BenchControl;

BenchControl* g_control = nullptr;

template <class Balancer>
void BM_LockPass(benchmark::State& state)
{
    auto module = std::make_unique<Balancer>(g_control, 5, "   M:05");
    int flags = 0x80;
    for (auto _ : state) {
        benchmark::DoNotOptimize(module->LockKeysByState(1, flags, 1));
        flags ^= 0x80;
        benchmark::ClobberMemory();
    }
}

void BM_CopyMenuTable(benchmark::State& state)
{
    auto module = std::make_unique<CModuleZUV>(g_control, 5, "   M:05");
    std::vector<std::array<int, kSoftkeyCount>> copy(module->m_nMenuCode.size());
    for (auto _ : state) {
        copy = module->m_nMenuCode;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_LockPass<CModuleZUV>);
BENCHMARK(BM_LockPass<CModuleDUZ>);
BENCHMARK(BM_CopyMenuTable);

}  // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, g_control, false, 400, 150);
}
