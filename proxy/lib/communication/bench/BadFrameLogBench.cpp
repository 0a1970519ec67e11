// The proxy's log file after a hostile peer's flood: frames with a broken check arrive on a
// transport's frame search at a steady rate for 200 s of wall-clock time, and the search reports
// every one of them on the "Communication" log component, as in the proxy service. The clock is
// the layer's fixed test clock, advanced read by read, so the 200 s take a few seconds. A few
// other warnings fall into the flood; the counters say how large the HTML log file is afterwards,
// how many reports of bad frames it shows, whether the other lines are still in it, and how many
// lines give the count of reports left out.
//
//   ninja -C <build> bench_proxy_bad_frames && <build>/bin/bench_proxy_bad_frames
#include "platform/core/Environment.h"
#include "platform/core/Time.h"
#include "proxy/lib/communication/CommunicationLog.h"
#include "proxy/lib/communication/FalconBasicCommunication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

constexpr int kFloodSeconds = 200;
// The proxy's log grew by 3.7 MB in 20 s of bad frames, about 185 kB a second; one report takes
// about 110 bytes of the HTML file. The frames come in reads of 15 (one read every 10 ms).
constexpr int kFramesPerRead = 15;
constexpr int kReadsPerSecond = 100;
constexpr int kOtherWarnings = 10;  // spread over the flood

// A frame of the wire form (start byte with the mark, 7-bit bytes, end byte with the mark)
// whose check cannot hold.
Bytes BadFrames()
{
    const Bytes frame = {0x88, 0x05, 0x64, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x81, 0x82};
    Bytes all;
    for (int i = 0; i < kFramesPerRead; ++i)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

// The frame search of a transport whose good frames go nowhere.
class CFloodedSearch : public CFalconBasicCommunication {
public:
    CFloodedSearch() : CFalconBasicCommunication(nullptr) {}
    void OnCommand(BYTE, BYTE, BYTE, BYTE*, DWORD) override { ++m_goodFrames; }
    void OnKeepAliveReceived(BYTE) override {}
    CString GetName() override { return "ControlCenter(10.0.0.66:50123)"; }

    void Read(const Bytes& bytes)
    {
        BYTE* data = nullptr;
        DWORD room = 0;
        if (!GetReceiveDataBuffer(data, room))
            return;
        const size_t n = std::min(bytes.size(), static_cast<size_t>(room));
        std::copy_n(bytes.begin(), n, data);
        NewDataReceived(static_cast<DWORD>(n));
    }

    int m_goodFrames = 0;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::filesystem::path g_logFile;

void BadFramesFor200Seconds(benchmark::State& state)
{
    const Bytes reads = BadFrames();
    size_t bytes = 0;
    size_t kept = 0;
    size_t reported = 0;
    size_t counts = 0;
    for (auto _ : state) {
        Proxy::g_pLogCommunication->LogResetLogFile();
        SYSTEMTIME start{};
        start.wYear = 2026;
        start.wMonth = 3;
        start.wDay = 2;
        start.wHour = 10;
        platform::ScopedFixedTime clock(start);
        CFloodedSearch search;
        constexpr int kReads = kFloodSeconds * kReadsPerSecond;
        for (int i = 0; i < kReads; ++i) {
            search.Read(reads);
            clock.Advance(std::chrono::milliseconds(1000 / kReadsPerSecond));
            if (i % (kReads / kOtherWarnings) == kReads / kOtherWarnings / 2)
                COMM_LOG("ModuleConnection(192.168.10.20)", COMM_LEVEL_WARNING, "module %d refused the link", i);
        }
        benchmark::DoNotOptimize(search.m_goodFrames);
        // An error line is handed to the file at once, with everything before it.
        COMM_LOG("bench", COMM_LEVEL_ERROR, "the flood is over");
        const std::string file = ReadAll(g_logFile);
        bytes = file.size();
        kept = CountOf(file, "refused the link");
        reported = CountOf(file, "> CRC Error<");
        counts = CountOf(file, " suppressed in ");
    }
    state.counters["log_bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = kFloodSeconds * kReadsPerSecond * kFramesPerRead;
    state.counters["frames_in_log"] = static_cast<double>(reported);
    state.counters["other_warnings_kept"] = static_cast<double>(kept);
    state.counters["suppressed_counts"] = static_cast<double>(counts);
}

BENCHMARK(BadFramesFor200Seconds)->Name("BadFrames/200s")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/proxy_bad_frames_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr || Proxy::g_pLogCommunication == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    std::filesystem::create_directories(root / "ctrl");
    std::filesystem::create_directories(root / "log");
    std::ofstream(root / "ctrl" / "cockpit").put('\n');
    platform::SetEnv("KORVEL_ROOT_DIR", root.string());
    platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
    g_logFile = root / "log" / "log_proxy_bad_frames.htm";
    Proxy::g_pLogCommunication->SetApplicationName("proxy bad frames", 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
