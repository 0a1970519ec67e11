// Throughput of the frame coder in MB/s: framing, decoding, the whole receive path of a channel
// (state machine, slot, unpacking, check), and the CRC alone, beside Boost.CRC's CRC with the
// same parameters over the same bytes as the yardstick.
//
//   ninja -C <build> bench_devlink_codec && <build>/bin/bench_devlink_codec
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/core/FrameReceiver.h"
#include "vqdll/devlink/core/ReceivePool.h"

#include <benchmark/benchmark.h>
#include <boost/crc.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
// CRC-16 with polynomial 0x1021, initial value 0, no reflection, no final XOR.
using BoostCrc16 = boost::crc_optimal<16, 0x1021, 0, 0, false, false>;

Bytes Telegram(size_t dataLength)
{
    std::mt19937 random(11);
    Bytes telegram(3 + dataLength);
    for (BYTE& b : telegram)
        b = static_cast<BYTE>(random());
    telegram[0] = 0x1C;
    telegram[1] = 0x05;
    telegram[2] = 0x64;
    return telegram;
}

Bytes Frame(const Bytes& telegram)
{
    Bytes frame(Devlink::FrameLength(telegram.size() - 3));
    Devlink::EncodeFrame(telegram, frame);
    return frame;
}

void BM_Encode(benchmark::State& state)
{
    const Bytes telegram = Telegram(static_cast<size_t>(state.range(0)));
    Bytes frame(Devlink::kSendBufferSize);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Devlink::EncodeFrame(telegram, frame));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * telegram.size()));
}

void BM_Decode(benchmark::State& state)
{
    const Bytes frame = Frame(Telegram(static_cast<size_t>(state.range(0))));
    Bytes scratch(frame.size());
    for (auto _ : state) {
        std::memcpy(scratch.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(Devlink::DecodeFrame(scratch));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}

// The whole receive path: bytes in, frames found, stored in slots, unpacked, checked,
// slots given back (no receivers registered).
void BM_ReceiveWhole(benchmark::State& state)
{
    const Bytes frame = Frame(Telegram(static_cast<size_t>(state.range(0))));
    Bytes stream;
    while (stream.size() < 64 * 1024)
        stream.insert(stream.end(), frame.begin(), frame.end());
    Devlink::CReceivePool pool;
    Devlink::CFrameReceiver receiver(0);
    receiver.SetPool(&pool);
    for (auto _ : state)
        benchmark::DoNotOptimize(receiver.ProcessData(stream));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
    if (pool.UsedSlots() != 0)
        state.SkipWithError("slots left held");
}

void BM_CrcOurs(benchmark::State& state)
{
    const Bytes bytes = Frame(Telegram(static_cast<size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(Devlink::ComputeCrc(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_CrcBoost(benchmark::State& state)
{
    const Bytes bytes = Frame(Telegram(static_cast<size_t>(state.range(0))));
    for (auto _ : state) {
        BoostCrc16 crc;
        crc.process_bytes(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(crc.checksum());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Data lengths: a state telegram, a typical data block, the largest telegram.
#define KV_DATA_LENGTHS Arg(8)->Arg(256)->Arg(1024)

BENCHMARK(BM_Encode)->KV_DATA_LENGTHS;
BENCHMARK(BM_Decode)->KV_DATA_LENGTHS;
BENCHMARK(BM_ReceiveWhole)->KV_DATA_LENGTHS;
BENCHMARK(BM_CrcOurs)->KV_DATA_LENGTHS;
BENCHMARK(BM_CrcBoost)->KV_DATA_LENGTHS;

}  // namespace

BENCHMARK_MAIN();
