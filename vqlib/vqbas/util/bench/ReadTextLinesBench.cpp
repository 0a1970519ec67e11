// ReadTextLines of a 10 MB file of 200 000 lines (CR LF ends, 50 bytes of text each) into a
// CStringList, against std::getline on a std::ifstream into a vector of strings (the
// reference). The counter "lines" checks that both read every line. The file lies in a
// private temporary folder and is read from the page cache after the first run.
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/util/ZREncoding.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBenchLines = 200000;
constexpr size_t kBenchLineBytes = 50;  // text of a line, without CR LF

class BenchTextFile {
public:
    BenchTextFile()
    {
        std::string content;
        content.reserve(static_cast<size_t>(kBenchLines) * (kBenchLineBytes + 2));
        for (int i = 0; i < kBenchLines; ++i) {
            std::string line = "line " + std::to_string(i) + " value=";
            line.resize(kBenchLineBytes, static_cast<char>('a' + i % 26));
            content += line;
            content += "\r\n";
        }
        kvtest::WriteFile(Path(), content);
    }
    std::string Path() const { return m_dir / "lines.txt"; }

private:
    kvtest::TempDir m_dir;
};

const BenchTextFile& SharedFile()
{
    static const BenchTextFile file;
    return file;
}

void BM_ReadTextLines(benchmark::State& state)
{
    const std::string path = SharedFile().Path();
    INT_PTR count = 0;
    for (auto _ : state) {
        CStringList lines;
        benchmark::DoNotOptimize(ReadTextLines(path.c_str(), lines));
        count = lines.GetCount();
    }
    state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_ReadTextLines)->Unit(benchmark::kMillisecond);

void BM_ReferenceGetline(benchmark::State& state)
{
    const std::string path = SharedFile().Path();
    size_t count = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        count = lines.size();
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = static_cast<double>(count);
}
BENCHMARK(BM_ReferenceGetline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
