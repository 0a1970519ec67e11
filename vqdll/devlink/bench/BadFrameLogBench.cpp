// The log file a hostile module peer leaves behind: frames with a broken check arrive on a
// channel's receive path at a steady rate for 200 s of wall-clock time, and every one of them
// is reported by the channel's "Devlink" log component, as in the program. The flood itself
// (fixed clock, the other warnings, the counters) is the shared driver of
// platform/testing/BadFrameFlood.h; this file gives the channel's receiver and frames.
//
//   ninja -C <build> bench_devlink_bad_frames && <build>/bin/bench_devlink_bad_frames
#include "platform/testing/BadFrameFlood.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/core/FrameReceiver.h"
#include "vqdll/devlink/core/ReceivePool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Bad frames per second. The program's log grew by 9 MB in 200 s of bad telegrams, about 45 kB
// a second; one reported frame of this size takes about 370 bytes of the HTML file.
constexpr int kFramesPerSecond = 120;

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

// The receive path of one channel.
struct FloodedChannel {
    Devlink::CReceivePool pool;
    Devlink::CFrameReceiver receiver{0};
    FloodedChannel() { receiver.SetPool(&pool); }
    ~FloodedChannel() { receiver.SetPool(nullptr); }
};

std::filesystem::path g_logFile;

void BadFramesFor200Seconds(benchmark::State& state)
{
    const Bytes frame = BadFrame();
    std::optional<FloodedChannel> channel;
    kvbench::BadFrameFloodFamily family;
    family.logFile = g_logFile;
    family.stepsPerSecond = kFramesPerSecond;
    family.reportText = "CRC error (channel";
    family.warningText = "peer closed (event";
    family.resetLog = [] { Devlink::g_pLogDevlink->LogResetLogFile(); };
    family.beginRun = [&] { channel.emplace(); };
    family.feedStep = [&] { channel->receiver.ProcessData(frame); };
    family.warn = [](int step) {
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: peer closed (event %d)", 1, step);
    };
    family.endRun = [&] {
        benchmark::DoNotOptimize(channel->pool.Stats().crcErrors);
        channel.reset();
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "the flood is over");
    };
    kvbench::RunBadFrameFlood(state, family);
}

BENCHMARK(BadFramesFor200Seconds)->Name("BadFrames/200s")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    kvbench::BadFrameLogRoot root("devlink_bad_frames");
    if (!root.IsMade())
        return 1;
    g_logFile = root.LogFile("bad frames");
    CLogComponent component("Devlink", &Devlink::g_pLogDevlink);
    component.SetApplicationName("bad frames", 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
