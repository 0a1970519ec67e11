// Loading the registry file: one key with N values (N = 25 000, 100 000, 200 000; a 100 000
// value file is 1.4 MB), from a fresh look at the file to the first answer, side by side with
// reading the same bytes with std::ifstream into a std::string.
// Counters: "ifstream_ms" (median of the reference), "time_ratio" (load / reference),
// "peak_bytes" and "ifstream_peak_bytes" (most heap in use during one load, counted by this
// program's operator new), "memory_ratio" (their ratio), "bytes_per_value" (of the file).
// The time per value must stay flat as N grows: loading is linear in the file size.
#include "platform/core/Registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

// Heap in use and its high-water mark, in bytes (what malloc handed out, as it counts it).
std::atomic<size_t> g_heapInUse{0};
std::atomic<size_t> g_heapPeak{0};

void CountAllocation(void* block)
{
    const size_t inUse = g_heapInUse.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = g_heapPeak.load();
    while (inUse > peak && !g_heapPeak.compare_exchange_weak(peak, inUse)) {
    }
}

// Peak heap above what was in use when it was made, over its lifetime.
class HeapPeak {
public:
    HeapPeak() : m_base(g_heapInUse.load()) { g_heapPeak.store(m_base); }
    size_t Bytes() const { return g_heapPeak.load() - m_base; }

private:
    size_t m_base;
};

using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "Software\\Korvel\\Many";

// A registry file with one key of `values` text values, in a folder of its own.
class RegistryFile {
public:
    explicit RegistryFile(long values)
    {
        char pattern[] = "/tmp/kv-registry-bench-XXXXXX";
        m_dir = ::mkdtemp(pattern) ? pattern : "";
        m_path = m_dir + "/registry.reg";
        std::string text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\" + std::string(kKey) + "]\n";
        char line[64];
        for (long i = 0; i < values; ++i) {
            std::snprintf(line, sizeof line, "\"v%06ld\"=\"x\"\n", i);
            text += line;
        }
        std::ofstream(m_path, std::ios::binary) << text;
        m_size = text.size();
    }
    ~RegistryFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    RegistryFile(const RegistryFile&) = delete;
    RegistryFile& operator=(const RegistryFile&) = delete;

    const std::string& Path() const { return m_path; }
    size_t Size() const { return m_size; }

private:
    std::string m_dir;
    std::string m_path;
    size_t m_size = 0;
};

std::string ReadWithIfstream(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Forgets the tree, then asks for the key's size: the file is read and parsed once.
DWORD LoadAndCountValues(const std::string& path)
{
    platform::SetRegistryFile(path);
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD values = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                    nullptr);
    RegCloseKey(key);
    return values;
}

void BM_RegistryLoad(benchmark::State& state)
{
    const long values = state.range(0);
    const RegistryFile file(values);

    // The reference: median of a few reads, and the heap one read needs.
    std::vector<double> referenceMs;
    size_t referencePeak = 0;
    for (int i = 0; i < 9; ++i) {
        const HeapPeak peak;
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ReadWithIfstream(file.Path()));
        referenceMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        referencePeak = std::max(referencePeak, peak.Bytes());
    }
    std::nth_element(referenceMs.begin(), referenceMs.begin() + 4, referenceMs.end());

    double totalMs = 0;
    size_t loadPeak = 0;
    for (auto _ : state) {
        platform::SetRegistryFile("");  // the last load's tree goes before the peak is taken
        const HeapPeak peak;
        const auto start = Clock::now();
        const DWORD found = LoadAndCountValues(file.Path());
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        loadPeak = std::max(loadPeak, peak.Bytes());
        totalMs += ms;
        state.SetIterationTime(ms / 1000);
        if (found != static_cast<DWORD>(values)) {
            state.SkipWithError("the registry did not load every value");
            break;
        }
    }
    platform::SetRegistryFile("");

    const double meanMs = totalMs / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["ifstream_ms"] = referenceMs[4];
    state.counters["time_ratio"] = meanMs / referenceMs[4];
    state.counters["peak_bytes"] = static_cast<double>(loadPeak);
    state.counters["ifstream_peak_bytes"] = static_cast<double>(referencePeak);
    state.counters["memory_ratio"] =
        static_cast<double>(loadPeak) / static_cast<double>(std::max<size_t>(referencePeak, 1));
    state.counters["bytes_per_value"] = static_cast<double>(file.Size()) / static_cast<double>(values);
    state.counters["ns_per_value"] = meanMs * 1e6 / static_cast<double>(values);
}
BENCHMARK(BM_RegistryLoad)->Arg(25000)->Arg(100000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// Every allocation of the program (the registry's library included) is counted.
void* operator new(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    CountAllocation(block);
    return block;
}

void operator delete(void* block) noexcept
{
    if (!block)
        return;
    g_heapInUse.fetch_sub(malloc_usable_size(block));
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

BENCHMARK_MAIN();
