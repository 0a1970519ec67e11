// libFuzzer target of the registry file's parser. Every input must be refused with a line and
// a reason, or load; a text that loads is written again, and that text must load to the same
// tree and write to the same text once more.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/platform_fuzz_registry_text-corpus
//   build-asan/fuzz/platform_fuzz_registry_text -max_total_time=300 -dict=build-asan/fuzz/platform_fuzz_registry_text.dict /tmp/platform_fuzz_registry_text-corpus build-asan/fuzz/platform_fuzz_registry_text.seeds
#include "platform/core/internal/RegistryStoreText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::registry::KeyNode;

[[noreturn]] void Mismatch(const char* what, const std::string& path)
{
    std::fprintf(stderr, "registry text round trip: %s at \"%s\"\n", what, path.c_str());
    std::abort();
}

// Compares names, values (name, type, data, order) and subkeys, without recursion.
void ExpectSameTree(const KeyNode& expected, const KeyNode& actual)
{
    std::vector<std::pair<const KeyNode*, const KeyNode*>> pending{{&expected, &actual}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (a->name != b->name)
            Mismatch("key name", a->name);
        if (a->values.size() != b->values.size())
            Mismatch("number of values", a->name);
        for (size_t i = 0; i < a->values.size(); ++i) {
            if (a->values[i].name != b->values[i].name || a->values[i].type != b->values[i].type ||
                a->values[i].data != b->values[i].data)
                Mismatch("value", a->name + " / " + a->values[i].name);
        }
        if (a->subkeys.size() != b->subkeys.size())
            Mismatch("number of subkeys", a->name);
        for (auto ia = a->subkeys.begin(), ib = b->subkeys.begin(); ia != a->subkeys.end(); ++ia, ++ib) {
            if (ia->first != ib->first)
                Mismatch("subkey", a->name + " / " + ia->first);
            pending.emplace_back(ia->second.get(), ib->second.get());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::registry;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ParseResult loaded = ParseRegistryText(text);
    if (!loaded.tree) {
        if (loaded.errorLine == 0 || loaded.error.empty())
            Mismatch("a refusal without a line or a reason", "");
        return 0;
    }
    const std::optional<std::string> written = FormatRegistryText(*loaded.tree, kMaxRegistryFileBytes);
    if (!written)
        Mismatch("a small tree too large to write", "");
    const ParseResult reloaded = ParseRegistryText(*written);
    if (!reloaded.tree) {
        std::fprintf(stderr, "line %zu: %s\n%s\n", reloaded.errorLine, reloaded.error.c_str(), written->c_str());
        Mismatch("the written text does not load", "");
    }
    ExpectSameTree(*loaded.tree, *reloaded.tree);
    if (FormatRegistryText(*reloaded.tree, kMaxRegistryFileBytes) != written)
        Mismatch("the text written again differs", "");
    return 0;
}
