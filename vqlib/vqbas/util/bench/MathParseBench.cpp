// EvaluateExpression of a set of ten expressions (numbers, arithmetic, comparison and logical
// operators, functions, nested parentheses) against muparser (the reference) parsing and
// evaluating the same texts with one parser object: SetExpr and Eval per text, which makes it
// parse every text anew as the evaluator does. Both must give the same values; a mismatch
// stops the benchmark. The counter "expressions" counts evaluated texts per second.
#include "vqlib/vqbas/util/ZRMathParse.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <iterator>

namespace {

// Texts that both grammars read the same way (no chained power: muparser groups it from the
// right, the evaluator from the left).
const char* const kMathBenchTexts[] = {
    "1+2*3",
    "(1.5+2.25)*3-4/8",
    "sin(0.5)*cos(0.25)+sqrt(16)",
    "2^10-exp(1)/3",
    "abs(-4.5)+tanh(0.3)*100",
    "(3 > 2) && (4 <= 5) || 0",
    "ln(2.5)+atan(0.75)*asin(0.5)",
    "((((1+2)*3)-4)/5)^2",
    "12345.678 * 0.001 + 987.65 / 3.21",
    "-(7.5 - 2) * (1 + 0.5) / (3 - 1.25)",
};

bool MathBenchSameValues()
{
    mu::Parser reference;
    for (const char* text : kMathBenchTexts) {
        double value = 0;
        if (!EvaluateExpression(text, value))
            return false;
        reference.SetExpr(text);
        if (std::fabs(reference.Eval() - value) > 1e-12 * (1 + std::fabs(value)))
            return false;
    }
    return true;
}

void BM_EvaluateExpression(benchmark::State& state)
{
    if (!MathBenchSameValues()) {
        state.SkipWithError("the evaluator and muparser disagree");
        return;
    }
    for (auto _ : state) {
        for (const char* text : kMathBenchTexts) {
            double value = 0;
            benchmark::DoNotOptimize(EvaluateExpression(text, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["expressions"] = benchmark::Counter(
        static_cast<double>(state.iterations() * std::size(kMathBenchTexts)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateExpression);

void BM_MuParser(benchmark::State& state)
{
    mu::Parser parser;
    for (auto _ : state) {
        for (const char* text : kMathBenchTexts) {
            parser.SetExpr(text);
            double value = parser.Eval();
            benchmark::DoNotOptimize(value);
        }
    }
    state.counters["expressions"] = benchmark::Counter(
        static_cast<double>(state.iterations() * std::size(kMathBenchTexts)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MuParser);

}  // namespace

BENCHMARK_MAIN();
