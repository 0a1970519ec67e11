// libFuzzer target of the proxy's frame path: the frame search of its transports with the
// in-place codec, fed with a byte stream as a peer sends it. The first input byte chooses the
// size of the reads (0: all at once), the rest is the stream. Every frame handed on must be in
// canonical wire form: marked first and last byte, no mark between, a good CRC, and decoding
// and encoding it again gives the same bytes with the same command, source and destination.
// The search never holds more than its buffer.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/proxy_communication_fuzz_frames-corpus
//   build-asan/fuzz/proxy_communication_fuzz_frames -max_total_time=300 -dict=build-asan/fuzz/proxy_communication_fuzz_frames.dict /tmp/proxy_communication_fuzz_frames-corpus build-asan/fuzz/proxy_communication_fuzz_frames.seeds
#include "proxy/lib/communication/FalconBasicCommunication.h"
#include "proxy/lib/communication/ProxyFrameCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void FrameMismatch(const char* what, const BYTE* frame, DWORD length)
{
    std::fprintf(stderr, "proxy frame search: %s:", what);
    for (DWORD i = 0; i < length; ++i)
        std::fprintf(stderr, " %02X", frame[i]);
    std::fprintf(stderr, "\n");
    std::abort();
}

// Checks every frame the search hands on.
class CCheckingSearch : public CFalconBasicCommunication {
public:
    CCheckingSearch() : CFalconBasicCommunication(nullptr) {}

    void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) override
    {
        if (length < 5 || length > kReceiveBufferSize)
            FrameMismatch("a frame of impossible length", frame, std::min<DWORD>(length, 16));
        if (firstByte != frame[0] || source != frame[1] || destination != frame[2])
            FrameMismatch("header arguments that differ from the frame", frame, length);
        if ((frame[0] & 0x80) == 0 || (frame[length - 1] & 0x80) == 0)
            FrameMismatch("a frame without its marks", frame, length);
        for (DWORD i = 3; i + 1 < length; ++i) {
            if ((frame[i] & 0x80) != 0)
                FrameMismatch("a mark inside a frame", frame, length);
        }
        std::vector<BYTE> copy(frame, frame + length);
        Proxy::CMessageBuffer buffer{copy.data(), length, length};
        if (!Proxy::DecodeMessage(buffer))
            FrameMismatch("a frame handed on with a bad CRC", frame, length);
        if (copy[0] != (firstByte & 0x7F) || copy[1] != source || copy[2] != destination)
            FrameMismatch("a decoded header that differs", frame, length);
        if (!Proxy::EncodeMessage(buffer) || buffer.m_nLength != length || std::memcmp(copy.data(), frame, length) != 0)
            FrameMismatch("a frame that does not encode back to itself", frame, length);
        m_LastCommand = firstByte;
    }

    void OnKeepAliveReceived(BYTE /*source*/) override
    {
        if (m_LastCommand != kKeepAliveFirstByte)
            std::abort();
    }

    CString GetName() override { return "fuzz"; }

private:
    BYTE m_LastCommand = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = data[0] == 0 ? size : data[0];
    CCheckingSearch search;
    for (size_t at = 1; at < size;) {
        BYTE* room = nullptr;
        DWORD free = 0;
        if (!search.GetReceiveDataBuffer(room, free) || free == 0)
            std::abort();
        const size_t n = std::min({chunk, size - at, static_cast<size_t>(free)});
        std::memcpy(room, data + at, n);
        search.NewDataReceived(static_cast<DWORD>(n));
        if (search.GetHeldBytes() >= CFalconBasicCommunication::kReceiveBufferSize)
            std::abort();
        at += n;
    }
    return 0;
}
