// Loading hostile series start-up files with CXMLBase, in time and in peak heap memory: an
// internal entity as large as the file referenced many times (1 MB and 8 MB files), a million
// nested elements and one element with 100 000 attributes. Each case reports the file size, the
// peak heap bytes of one load (peak_bytes, counted by the program's own operator new/delete,
// which the parser's memory manager uses too) and whether the file loaded (loaded: 1 or 0).
#include "vqlib/vqxml/XMLBase.h"
#include "platform/testing/heap/HeapPeak.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// An entity whose replacement text fills the file, referenced 60 times in one element.
std::string HostileEntityText(size_t bytes)
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [\n<!ENTITY a \"";
    text.append(bytes > 2048 ? bytes - 2048 : 1, 'x');
    text += "\">\n]>\n<Falcon><module_configuration><module><id>";
    for (int i = 0; i < 60; ++i)
        text += "&a;";
    text += "</id></module></module_configuration></Falcon>\n";
    return text;
}

std::string NestedText(size_t depth)
{
    std::string text = "<Falcon>";
    for (size_t i = 0; i < depth; ++i)
        text += "<a>";
    for (size_t i = 0; i < depth; ++i)
        text += "</a>";
    text += "</Falcon>\n";
    return text;
}

std::string AttributesText(size_t count)
{
    std::string text = "<Falcon><set";
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    text += "/></Falcon>\n";
    return text;
}

void RunLoad(benchmark::State& state, const std::string& text)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kvbench-hostile-" + std::to_string(getpid()) + ".xml")).string();
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    long long peak = 0;
    bool loaded = false;
    for (auto _ : state) {
        const kvtest::HeapPeak heap;
        {
            CXMLBase document;
            loaded = document.Load(path.c_str());
        }
        peak = heap.Peak();
    }
    std::filesystem::remove(path);
    state.counters["file_bytes"] = static_cast<double>(text.size());
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.counters["loaded"] = loaded ? 1 : 0;
}

void BM_EntityExpansion(benchmark::State& state)
{
    RunLoad(state, HostileEntityText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_EntityExpansion)->Arg(1 << 20)->Arg(8 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NestedElements(benchmark::State& state)
{
    RunLoad(state, NestedText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_NestedElements)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Attributes(benchmark::State& state)
{
    RunLoad(state, AttributesText(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_Attributes)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
