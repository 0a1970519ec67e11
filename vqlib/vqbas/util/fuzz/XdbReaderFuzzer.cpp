// libFuzzer target of the ".xdb" reader and writer: the input is the bytes of a file. They are
// decoded as ReadTextFile decodes a file and parsed; a document that loads is written out again
// (as SaveToFile writes it), and that text must load and give the very same text once more.
// The writer may refuse a document it cannot hold, but then it must say why.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqutil_fuzz_xdb-corpus
//   build-asan/fuzz/vqutil_fuzz_xdb -max_total_time=300 -dict=build-asan/fuzz/vqutil_fuzz_xdb.dict /tmp/vqutil_fuzz_xdb-corpus
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Mismatch(const char* what, const CString& detail)
{
    std::fprintf(stderr, "xdb fuzzer: %s\n%s\n", what, detail.GetString());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CString text;
    if (DecodeTextBytes(std::string(reinterpret_cast<const char*>(data), size), text) == ZR_ENCODING_NONE)
        return 0;
    CZRXMLData loaded;
    if (!loaded.Parse(text)) {
        if (loaded.GetErrorText().IsEmpty() || !loaded.IsEmpty())
            Mismatch("a refused text left no reason or a document behind", loaded.GetErrorText());
        return 0;
    }
    if (loaded.IsEmpty())
        return 0;  // only a declaration and comments
    CString saved;
    if (!loaded.GetText(saved, 0)) {
        if (loaded.GetErrorText().IsEmpty())
            Mismatch("the writer refused a document without a reason", text);
        return 0;
    }
    CZRXMLData again;
    if (!again.Parse(saved))
        Mismatch("a saved document does not load", again.GetErrorText() + "\n" + saved);
    CString savedAgain;
    if (!again.GetText(savedAgain, 0))
        Mismatch("a saved document cannot be saved again", again.GetErrorText());
    if (savedAgain != saved)
        Mismatch("a saved document reads back differently", saved + "\n---\n" + savedAgain);
    return 0;
}
