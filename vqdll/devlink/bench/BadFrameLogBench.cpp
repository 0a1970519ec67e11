// The log file a hostile module peer leaves behind: frames with a broken check arrive on a
// channel's receive path at a steady rate for 200 s of wall-clock time, and every one of them
// is reported by the channel's "Devlink" log component, as in the program. The clock is the
// layer's fixed test clock, advanced frame by frame, so the 200 s take a fraction of a second.
// Ten other warnings of the same component fall into the flood; the counters say how large the
// HTML log file is afterwards, how many frames it shows, whether the other lines are still in
// it, and how many lines give the count of frames left out.
//
//   ninja -C <build> bench_devlink_bad_frames && <build>/bin/bench_devlink_bad_frames
#include "platform/core/Environment.h"
#include "platform/core/Time.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/core/FrameReceiver.h"
#include "vqdll/devlink/core/ReceivePool.h"

#include <benchmark/benchmark.h>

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
// Bad frames per second. The program's log grew by 9 MB in 200 s of bad telegrams, about 45 kB
// a second; one reported frame of this size takes about 370 bytes of the HTML file.
constexpr int kFramesPerSecond = 120;
constexpr int kOtherWarnings = 10;  // spread over the flood

// A request telegram of 20 data bytes, framed, with one bit of its check flipped.
Bytes BadFrame()
{
    Bytes telegram(3 + 20);
    for (size_t i = 0; i < telegram.size(); ++i)
        telegram[i] = static_cast<BYTE>(0x11 * i);
    telegram[0] = 0x1C;
    telegram[1] = 0x05;
    telegram[2] = 0x01;
    Bytes frame(Devlink::FrameLength(20) + 8);
    frame.resize(static_cast<size_t>(Devlink::EncodeFrame(telegram, frame)));
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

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
    const Bytes frame = BadFrame();
    size_t bytes = 0;
    size_t kept = 0;
    size_t reported = 0;
    size_t counts = 0;
    for (auto _ : state) {
        Devlink::g_pLogDevlink->LogResetLogFile();
        SYSTEMTIME start{};
        start.wYear = 2026;
        start.wMonth = 3;
        start.wDay = 2;
        start.wHour = 10;
        platform::ScopedFixedTime clock(start);
        Devlink::CReceivePool pool;
        Devlink::CFrameReceiver receiver(0);
        receiver.SetPool(&pool);
        constexpr int kFrames = kFloodSeconds * kFramesPerSecond;
        for (int i = 0; i < kFrames; ++i) {
            receiver.ProcessData(frame);
            clock.Advance(std::chrono::milliseconds(1000 / kFramesPerSecond));
            if (i % (kFrames / kOtherWarnings) == kFrames / kOtherWarnings / 2)
                LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: peer closed (event %d)", 1, i);
        }
        receiver.SetPool(nullptr);
        benchmark::DoNotOptimize(pool.Stats().crcErrors);
        // An error line is handed to the file at once, with everything before it.
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "the flood is over");
        const std::string file = ReadAll(g_logFile);
        bytes = file.size();
        kept = CountOf(file, "peer closed (event");
        reported = CountOf(file, "CRC error (channel");
        counts = CountOf(file, " suppressed in ");
    }
    state.counters["log_bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = kFloodSeconds * kFramesPerSecond;
    state.counters["frames_in_log"] = static_cast<double>(reported);
    state.counters["other_warnings_kept"] = static_cast<double>(kept);
    state.counters["suppressed_counts"] = static_cast<double>(counts);
}

BENCHMARK(BadFramesFor200Seconds)->Name("BadFrames/200s")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/devlink_bad_frames_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return 1;
    const std::filesystem::path root = folder;
    std::filesystem::create_directories(root / "ctrl");
    std::filesystem::create_directories(root / "log");
    std::ofstream(root / "ctrl" / "cockpit").put('\n');
    platform::SetEnv("KORVEL_ROOT_DIR", root.string());
    platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
    g_logFile = root / "log" / "log_bad_frames.htm";

    CLogComponent component("Devlink", &Devlink::g_pLogDevlink);
    component.SetApplicationName("bad frames", 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}
