// libFuzzer target of the compiled help files the help pane opens ("<name>.chm" in the
// installation's help folder, read through chmlib): the input is the bytes of such a file. Every
// file must be read without a fault or a leak, and a file that is read as damaged leaves no text.
// Of a file the reader opens, every topic the container lists can be asked for with the
// address the pages build ("mk:@MSITStore:<file>::/<topic>"), whose parts come back as they went
// in; reading it gives the topic or says the file is damaged (never "no help file"), and a topic
// that is read has the length and the bytes the container gives for it. The container library is
// only called here on files the reader did not find damaged: the reader bounds the sizes the
// library would allocate for a hostile file.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/platform_fuzz_compiled_help-corpus
//   build-asan/fuzz/platform_fuzz_compiled_help -max_total_time=300 -dict=build-asan/fuzz/platform_fuzz_compiled_help.dict /tmp/platform_fuzz_compiled_help-corpus build-asan/fuzz/platform_fuzz_compiled_help.seeds
#include "platform/ui/HelpView.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Topics read back from one file; the rest only adds time.
constexpr size_t kHelpTopicsChecked = 32;
// Topics up to this length are compared byte for byte with the container's own reading (bytes).
constexpr unsigned long long kHelpComparedBytes = 65536;

[[noreturn]] void HelpMismatch(const char* what, const std::string& topic)
{
    std::fprintf(stderr, "compiled help: %s (topic \"%s\")\n", what, topic.c_str());
    std::abort();
}

const std::string& HelpFilePath()
{
    static const std::string path = [] {
        const std::filesystem::path folder =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        return (folder / ("platform_fuzz_compiled_help-" + std::to_string(::getpid()) + ".chm")).string();
    }();
    return path;
}

void RemoveHelpFile()
{
    std::error_code ignored;
    std::filesystem::remove(HelpFilePath(), ignored);
}

struct HelpCloser {
    void operator()(chmFile* file) const { chm_close(file); }
};

int CollectHelpTopic(chmFile* /*file*/, chmUnitInfo* unit, void* context)
{
    auto* topics = static_cast<std::vector<chmUnitInfo>*>(context);
    topics->push_back(*unit);
    return topics->size() < kHelpTopicsChecked ? CHM_ENUMERATOR_CONTINUE : CHM_ENUMERATOR_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    HelpFilePath();  // made before the clean-up is registered, so that it outlives it
    std::atexit(RemoveHelpFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& file = HelpFilePath();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The reader first: only a file it takes for sound (a topic found or missing, not damaged)
    // is handed to the container library here, whose sizes it bounds.
    std::string text;
    const platform::HelpTopicResult probe = platform::ReadCompiledHelpTopic(file, "index.htm", text);
    if (probe == platform::HelpTopicResult::NoHelpFile)
        HelpMismatch("a help file read as missing", "index.htm");
    if (probe == platform::HelpTopicResult::Damaged) {
        if (!text.empty())
            HelpMismatch("a damaged file that left text behind", "index.htm");
        return 0;
    }
    const std::unique_ptr<chmFile, HelpCloser> container(chm_open(file.c_str()));
    if (!container)
        HelpMismatch("a file the reader opened that the container does not open", "index.htm");
    std::vector<chmUnitInfo> topics;
    chm_enumerate(container.get(), CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectHelpTopic, &topics);
    for (chmUnitInfo& listed : topics) {
        const std::string path(listed.path);
        if (path.size() < 2 || path[0] != '/')
            continue;
        const std::string topic = path.substr(1);
        std::string helpFile;
        std::string page;
        const std::string address = "mk:@MSITStore:" + file + "::/" + topic;
        if (!platform::ParseHelpAddress(address, helpFile, page))
            continue;  // a topic named with ".." steps is never asked for
        std::string expectedPage = topic;
        std::replace(expectedPage.begin(), expectedPage.end(), '\\', '/');
        if (helpFile != file || page != expectedPage)
            HelpMismatch("an address whose file or topic comes back changed", topic);
        const platform::HelpTopicResult result = platform::ReadCompiledHelpTopic(helpFile, page, text);
        if (result == platform::HelpTopicResult::NoHelpFile)
            HelpMismatch("an opened file read as missing", topic);
        if (result != platform::HelpTopicResult::Found) {
            if (!text.empty())
                HelpMismatch("a topic not read that left text behind", topic);
            continue;
        }
        if (text.size() > platform::kMaxHelpTopicBytes)
            HelpMismatch("a topic read beyond the largest one", topic);
        // The topic the reader found is the one the container resolves for that path.
        chmUnitInfo resolved{};
        if (chm_resolve_object(container.get(), ("/" + page).c_str(), &resolved) != CHM_RESOLVE_SUCCESS)
            HelpMismatch("a topic read that the container does not resolve", topic);
        if (text.size() != resolved.length)
            HelpMismatch("a topic read with another length than the container gives", topic);
        if (resolved.length > 0 && resolved.length <= kHelpComparedBytes) {
            std::string bytes(static_cast<size_t>(resolved.length), '\0');
            const LONGINT64 read =
                chm_retrieve_object(container.get(), &resolved, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                    static_cast<LONGINT64>(resolved.length));
            if (read == static_cast<LONGINT64>(resolved.length) && bytes != text)
                HelpMismatch("a topic read with other bytes than the container gives", topic);
        }
    }
    return 0;
}
