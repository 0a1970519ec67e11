// libFuzzer target of the expression evaluator (ZRMathParse.h). The first byte chooses the
// number base (bit 0: 16, else 10) and the angle flag (bit 1: radians); the rest is the
// expression text, up to its first NUL byte. Beside the sanitizers' findings it checks that a
// failed evaluation gives 0, that success goes with error code 0, and that the same text
// evaluated twice gives the very same result (errno must not leak from one into the next).
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqutil_fuzz_math-corpus
//   build-asan/fuzz/vqutil_fuzz_math -max_total_time=300 -dict=build-asan/fuzz/vqutil_fuzz_math.dict \
//     /tmp/vqutil_fuzz_math-corpus build-asan/fuzz/vqutil_fuzz_math.seeds
#include "vqlib/vqbas/util/ZRMathParse.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void MathFuzzMismatch(const char* what, const std::string& text)
{
    std::fprintf(stderr, "math fuzzer: %s\ntext: \"%s\"\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int base = (data[0] & 1) != 0 ? 16 : 10;
    const int angleFlag = (data[0] & 2) != 0 ? 1 : 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);  // ends at a NUL

    CZRMathParse parser;
    double first = 1.0;
    const bool ok = parser.Evaluate(text.c_str(), first, base, angleFlag);
    if (ok != (parser.GetErrorCode() == 0))
        MathFuzzMismatch("the result disagrees with the error code", text);
    if (!ok && first != 0.0)
        MathFuzzMismatch("a failed evaluation did not give 0", text);

    errno = EDOM;  // left over from elsewhere: must not change the next evaluation
    double second = 2.0;
    const bool okAgain = EvaluateExpression(text.c_str(), second, base, angleFlag);
    if (okAgain != ok || std::memcmp(&first, &second, sizeof first) != 0)
        MathFuzzMismatch("the same text gave another result", text);
    return 0;
}
