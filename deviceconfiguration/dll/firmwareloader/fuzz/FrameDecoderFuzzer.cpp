// libFuzzer target of the flashing library's frame decoder (PutBytes). The first byte of an input
// seeds the sizes of the chunks the rest is fed in; the decoder must find the same frames however
// the stream is cut, never hand on more than a frame can hold, and every payload it hands on must
// come back unchanged when framed again and decoded.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run:
//   build-asan/fuzz/firmwareloader_fuzz_frame_decoder -max_total_time=300 /tmp/frame-decoder-corpus
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Payloads = std::vector<std::vector<BYTE>>;

Payloads Decode(const BYTE* data, size_t size, unsigned seed, DWORD& found)
{
    Payloads payloads;
    Flash::CFrameDecoder decoder([&](const BYTE* payload, DWORD length) {
        // The largest frame (1176 wire bytes) holds 1024 payload bytes.
        if (length > 1024)
            __builtin_trap();
        payloads.emplace_back(payload, payload + length);
    });
    found = 0;
    size_t offset = 0;
    while (offset < size) {
        seed = seed * 1103515245u + 12345u;
        size_t chunk = seed == 0 ? size : 1 + (seed >> 16) % 97;
        if (chunk > size - offset)
            chunk = size - offset;
        found += decoder.PutBytes(data + offset, static_cast<DWORD>(chunk));
        offset += chunk;
    }
    return payloads;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const unsigned seed = data[0];
    DWORD cutFound = 0;
    DWORD wholeFound = 0;
    const Payloads cut = Decode(data + 1, size - 1, seed, cutFound);
    const Payloads whole = Decode(data + 1, size - 1, 0, wholeFound);
    if (cut != whole || cutFound != cut.size() || wholeFound != whole.size())
        __builtin_trap();
    for (const std::vector<BYTE>& payload : whole) {
        BYTE frame[Flash::kBootloaderFrameBufferSize];
        const DWORD length = Flash::EncodeBootloaderFrame(payload.data(), static_cast<DWORD>(payload.size()), frame);
        if (length == 0)
            __builtin_trap();
        DWORD again = 0;
        const Payloads back = Decode(frame, length, 0, again);
        if (back.size() != 1 || back[0] != payload)
            __builtin_trap();
    }
    return 0;
}
