// The proxy's log file after a hostile peer's flood: frames with a broken check arrive on a
// transport's frame search at a steady rate for 200 s of wall-clock time, and the search reports
// every one of them on the "Communication" log component, as in the proxy service. The flood
// itself (fixed clock, the other warnings, the counters) is the shared driver of
// platform/testing/BadFrameFlood.h; this file gives the transport's frame search and frames.
//
//   ninja -C <build> bench_proxy_bad_frames && <build>/bin/bench_proxy_bad_frames
#include "platform/testing/BadFrameFlood.h"
#include "proxy/lib/communication/CommunicationLog.h"
#include "proxy/lib/communication/FalconBasicCommunication.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The proxy's log grew by 3.7 MB in 20 s of bad frames, about 185 kB a second; one report takes
// about 110 bytes of the HTML file. The frames come in reads of 15 (one read every 10 ms).
constexpr int kFramesPerRead = 15;
constexpr int kReadsPerSecond = 100;

// A frame of the wire form (start byte with the mark, 7-bit bytes, end byte with the mark)
// whose check cannot hold, kFramesPerRead times.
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

std::filesystem::path g_logFile;

void BadFramesFor200Seconds(benchmark::State& state)
{
    const Bytes reads = BadFrames();
    std::optional<CFloodedSearch> search;
    kvbench::BadFrameFloodFamily family;
    family.logFile = g_logFile;
    family.stepsPerSecond = kReadsPerSecond;
    family.framesPerStep = kFramesPerRead;
    family.reportText = "> CRC Error<";
    family.warningText = "refused the link";
    family.resetLog = [] { Proxy::g_pLogCommunication->LogResetLogFile(); };
    family.beginRun = [&] { search.emplace(); };
    family.feedStep = [&] { search->Read(reads); };
    family.warn = [](int step) {
        COMM_LOG("ModuleConnection(192.168.10.20)", COMM_LEVEL_WARNING, "module %d refused the link", step);
    };
    family.endRun = [&] {
        benchmark::DoNotOptimize(search->m_goodFrames);
        search.reset();
        COMM_LOG("bench", COMM_LEVEL_ERROR, "the flood is over");
    };
    kvbench::RunBadFrameFlood(state, family);
}

BENCHMARK(BadFramesFor200Seconds)->Name("BadFrames/200s")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    kvbench::BadFrameLogRoot root("proxy_bad_frames");
    if (!root.IsMade() || Proxy::g_pLogCommunication == nullptr)
        return 1;
    g_logFile = root.LogFile("proxy bad frames");
    Proxy::g_pLogCommunication->SetApplicationName("proxy bad frames", 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
