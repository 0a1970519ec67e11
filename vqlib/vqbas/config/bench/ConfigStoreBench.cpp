// Cost of the configuration store on a large ".xdb" file (about 200 KB): open + read one
// value + close, and a save with one change.
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A private folder holding a store file of about `bytes` bytes; removed at the end.
class LargeStoreFile {
public:
    explicit LargeStoreFile(size_t bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-xdb-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        m_path = m_folder + "/cockpit.xdb";
        CVQXMLConfig config;
        config.OpenFile(m_path.c_str());
        config.SetDefaultContent();
        for (int module = 0; config.Save() == 1 && std::filesystem::file_size(m_path) < bytes; ++module) {
            const CString section = FormatString("System_4700\\Modules\\Module%03d", module);
            for (int entry = 0; entry < 20; ++entry)
                config.SetString(section, FormatString("Parameter%02d", entry),
                                 FormatString("value %d of module %d with some text", entry, module));
        }
        m_size = std::filesystem::file_size(m_path);
    }
    ~LargeStoreFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_path; }
    size_t Size() const { return m_size; }

private:
    std::string m_folder;
    std::string m_path;
    size_t m_size = 0;
};

void BM_OpenReadOneValueClose(benchmark::State& state)
{
    LargeStoreFile file(200 * 1024);
    for (auto _ : state) {
        CVQXMLConfig config;
        if (config.OpenFile(file.Path().c_str()) != 1) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(config.GetString("system_4700\\proxy", "ProxyLinks", ""));
        config.Close();
    }
    state.counters["file_bytes"] = static_cast<double>(file.Size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}
BENCHMARK(BM_OpenReadOneValueClose)->Unit(benchmark::kMicrosecond);

void BM_OpenChangeOneValueSave(benchmark::State& state)
{
    LargeStoreFile file(200 * 1024);
    int value = 0;
    for (auto _ : state) {
        CVQXMLConfig config;
        if (config.OpenFile(file.Path().c_str()) != 1 || config.SetInt("System_4700", "pcAddress", ++value) != 1 ||
            config.Save() != 1) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(file.Size());
}
BENCHMARK(BM_OpenChangeOneValueSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
