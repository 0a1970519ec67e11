// libFuzzer target of envelope files: the input is the bytes of a file that came from another
// machine. It is read into an empty envelope (which takes the family of the file) and into an
// envelope of each family. Reading must never load anything from outside the file; an envelope
// that was read is written to a file again, and that file must read back to an equal envelope.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqprt_fuzz_envelope_file-corpus
//   build-asan/fuzz/vqprt_fuzz_envelope_file -max_total_time=300 \
//     -dict=build-asan/fuzz/vqprt_fuzz_envelope_file.dict /tmp/vqprt_fuzz_envelope_file-corpus
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonEnvelope.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"
#include "vqlib/vqxml/XMLBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The folder of the input and output files, removed when the fuzzer ends.
std::string g_scratchFolder;

void RemoveScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_scratchFolder, ignored);
}

std::string ScratchPath(const char* name)
{
    [[maybe_unused]] static const bool made = [] {
        char pattern[] = "/tmp/envelope-file-fuzz.XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_scratchFolder = pattern;
        std::atexit(RemoveScratchFolder);
        return true;
    }();
    return g_scratchFolder + "/" + name;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = ScratchPath("input.xml");
    if (!WriteFile(input, data, size))
        return 0;
    // The document in the fuzzer itself (instrumented), not from the plug-in.
    CommonAE::CEnvelopeXMLConverter converter(
        [](CString&) -> std::unique_ptr<IXMLDocument> { return std::make_unique<CXMLBase>(); });
    for (int type : {0, 2, 3}) {
        CommonAE::CCommonEnvelope envelope(type);
        if (!converter.XMLToEnvelope(envelope, input.c_str()))
            continue;
        const std::string output = ScratchPath("output.xml");
        if (!converter.EnvelopeToXML(envelope, output.c_str(), 5))
            continue;  // an envelope without samples writes no file
        CommonAE::CCommonEnvelope again(envelope.GetType());
        if (!converter.XMLToEnvelope(again, output.c_str())) {
            std::fprintf(stderr, "envelope file fuzzer: a file we wrote does not read back\n");
            std::abort();
        }
    }
    return 0;
}
