// Loading and saving a 10 MB ".xdb" store, in time and in peak heap memory, beside the reference:
// reading the same bytes with std::ifstream into a string. The counters give each figure as a
// ratio to the reference (time_ratio, peak_ratio) and the peak in bytes per byte of the file.
//
// Peak memory is the highest number of heap bytes alive at once during one operation, counted by
// the program's own operator new/delete (everything the store allocates goes through them).
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "platform/testing/heap/HeapPeak.h"
#include "vqlib/vqbas/util/ZRXMLData.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using kvtest::HeapPeak;

// --- the store file -----------------------------------------------------------------------------

// A private folder holding a store of about `bytes` bytes in the shape of a real one: the
// default content and then modules of 20 parameters each; removed at the end.
class StoreFile {
public:
    explicit StoreFile(size_t bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-xdbload-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        m_path = m_folder + "/cockpit.xdb";
        CVQXMLConfig config;
        config.OpenFile(m_path.c_str());
        config.SetDefaultContent();
        config.Save();
        CZRXMLData document;
        document.LoadFromFile(m_path.c_str());
        CZRXMLData::CNode* modules = document.AddNode(document.FindNode("System_4700"), "Modules");
        // About 56 bytes an entry and 40 a module in the text.
        const int moduleCount = static_cast<int>(bytes / (20 * 56 + 40)) + 1;
        for (int module = 0; module < moduleCount; ++module) {
            CZRXMLData::CNode* node = document.AddNode(modules, FormatString("Module%05d", module));
            for (int entry = 0; entry < 20; ++entry)
                document.AddEntry(node, FormatString("Parameter%02d", entry),
                                  FormatString("value %d of module %d with text", entry, module));
        }
        document.SaveToFile(m_path.c_str());
        m_size = std::filesystem::file_size(m_path);
    }
    ~StoreFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    const std::string& Path() const { return m_path; }
    size_t Size() const { return m_size; }

private:
    std::string m_folder;
    std::string m_path;
    size_t m_size = 0;
};

constexpr size_t kStoreBytes = 10u << 20;

const StoreFile& TheStore()
{
    static const StoreFile* file = new StoreFile(kStoreBytes);
    return *file;
}

// --- reference: the bytes into a string -----------------------------------------------------

std::string ReadWithStream(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Reference {
    double seconds = 0;
    long long peakBytes = 0;
};

// The reference's time (best of a few rounds) and peak, measured once.
const Reference& TheReference()
{
    static const Reference reference = [] {
        Reference r;
        r.seconds = 1e9;
        for (int round = 0; round < 5; ++round) {
            HeapPeak measure;
            const auto start = std::chrono::steady_clock::now();
            const std::string bytes = ReadWithStream(TheStore().Path());
            benchmark::DoNotOptimize(bytes.data());
            r.seconds =
                std::min(r.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            r.peakBytes = std::max(r.peakBytes, measure.Peak());
        }
        return r;
    }();
    return reference;
}

// Runs `operation` once per iteration, timed by hand, and reports the ratios to the reference.
template <typename Operation>
void Measure(benchmark::State& state, Operation operation)
{
    const StoreFile& file = TheStore();
    const Reference& reference = TheReference();
    long long peak = 0;
    double best = 1e9;
    for (auto _ : state) {
        HeapPeak measure;
        const auto start = std::chrono::steady_clock::now();
        if (!operation(file)) {
            state.SkipWithError("the store could not be loaded or saved");
            return;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        peak = std::max(peak, measure.Peak());
    }
    const double size = static_cast<double>(file.Size());
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) / size;
    state.counters["time_ratio"] = best / reference.seconds;
    state.counters["peak_ratio"] = static_cast<double>(peak) / static_cast<double>(reference.peakBytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}

void BM_ReadBytesWithIfstream(benchmark::State& state)
{
    Measure(state, [](const StoreFile& file) {
        const std::string bytes = ReadWithStream(file.Path());
        benchmark::DoNotOptimize(bytes.data());
        return !bytes.empty();
    });
}
BENCHMARK(BM_ReadBytesWithIfstream)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StoreOpen(benchmark::State& state)
{
    Measure(state, [](const StoreFile& file) {
        CVQXMLConfig config;
        return config.OpenFile(file.Path().c_str()) == 1 &&
               !config.GetString("System_4700\\Proxy", "ProxyLinks", "").IsEmpty();
    });
}
BENCHMARK(BM_StoreOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DocumentLoadFromFile(benchmark::State& state)
{
    Measure(state, [](const StoreFile& file) {
        CZRXMLData document;
        return document.LoadFromFile(file.Path().c_str());
    });
}
BENCHMARK(BM_DocumentLoadFromFile)->UseManualTime()->Unit(benchmark::kMillisecond);

// A store of a million small nodes, 1000 to a parent: with one short entry each (about 42 MB)
// or empty (about 16 MB); loading it shows the memory a node costs beside its text.
class SmallNodesFile {
public:
    explicit SmallNodesFile(bool withEntry)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-xdbnodes-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        m_path = m_folder + "/cockpit.xdb";
        CZRXMLData document;
        document.CreateRoot(CVQXMLConfig::kRootName);
        CZRXMLData::CNode* parent = nullptr;
        for (int node = 0; node < 1000000; ++node) {
            if (node % 1000 == 0)
                parent = document.AddNode(nullptr, FormatString("Group%04d", node / 1000));
            CZRXMLData::CNode* small = document.AddNode(parent, FormatString("N%06d", node));
            if (withEntry)
                document.AddEntry(small, "v", "1");
        }
        document.SaveToFile(m_path.c_str());
        m_size = std::filesystem::file_size(m_path);
    }
    ~SmallNodesFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    SmallNodesFile(const SmallNodesFile&) = delete;
    SmallNodesFile& operator=(const SmallNodesFile&) = delete;

    const std::string& Path() const { return m_path; }
    size_t Size() const { return m_size; }

private:
    std::string m_folder;
    std::string m_path;
    size_t m_size = 0;
};

void BM_StoreOpenSmallNodes(benchmark::State& state)
{
    static const SmallNodesFile* withEntry = new SmallNodesFile(true);
    static const SmallNodesFile* empty = new SmallNodesFile(false);
    const SmallNodesFile* file = state.range(0) != 0 ? withEntry : empty;
    long long peak = 0;
    long long live = 0;
    for (auto _ : state) {
        HeapPeak measure;
        CVQXMLConfig config;
        if (config.OpenFile(file->Path().c_str()) != 1) {
            state.SkipWithError("the store could not be loaded");
            return;
        }
        live = measure.Live();
        peak = std::max(peak, measure.Peak());
    }
    const double size = static_cast<double>(file->Size());
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) / size;
    state.counters["open_per_file_byte"] = static_cast<double>(live) / size;
}
BENCHMARK(BM_StoreOpenSmallNodes)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// A store of 3.3 million sections of one short entry each, laid out by hand: one section of ten
// bytes a line, "<s a="1"/>" (about 36 MB). It is the shape that costs most per byte of text:
// peak_per_file_byte is the most heap the open holds at once as a multiple of the file, and
// open_per_file_byte what the open document keeps.
void BM_StoreOpenManySections(benchmark::State& state)
{
    static const std::string* path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-xdbsections-XXXXXX").string();
        auto* file = new std::string(mkdtemp(pattern.data()) != nullptr ? pattern + "/cockpit.xdb" : "");
        std::ofstream out(*file, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Korvel>\n";
        for (int section = 0; section < 3300000; ++section)
            out << "<s a=\"1\"/>\n";
        out << "</Korvel>\n";
        return file;
    }();
    long long peak = 0;
    long long live = 0;
    for (auto _ : state) {
        CZRXMLData::ReleaseKeptMemory();  // everything the open takes is counted
        HeapPeak measure;
        const auto start = std::chrono::steady_clock::now();
        CVQXMLConfig config;
        if (config.OpenFile(path->c_str()) != 1) {
            state.SkipWithError("the store could not be loaded");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        live = measure.Live();
        peak = std::max(peak, measure.Peak());
    }
    const double size = static_cast<double>(std::filesystem::file_size(*path));
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_file_byte"] = static_cast<double>(peak) / size;
    state.counters["open_per_file_byte"] = static_cast<double>(live) / size;
}
BENCHMARK(BM_StoreOpenManySections)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Open, change one value and save (the save reads the file again and replaces it): the store's
// whole read-modify-save cycle.
void BM_StoreOpenChangeSave(benchmark::State& state)
{
    int value = 0;
    Measure(state, [&value](const StoreFile& file) {
        CVQXMLConfig config;
        return config.OpenFile(file.Path().c_str()) == 1 && config.SetInt("System_4700", "pcAddress", ++value) == 1 &&
               config.Save() == 1;
    });
}
BENCHMARK(BM_StoreOpenChangeSave)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
