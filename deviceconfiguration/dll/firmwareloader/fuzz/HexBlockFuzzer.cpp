// libFuzzer target of the hex-file block builder (HexBlockBuilder.h) on arbitrary files. Beside
// the sanitizers' findings it checks, against a plain conversion of the whole input written
// here, that the blocks put together are the converted bytes, that every block but the last is
// full, that a failure comes exactly when the conversion fails, and that reading the same bytes
// from a file (in /dev/shm) gives the very same blocks as reading them from memory.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run:
//   mkdir -p /tmp/firmwareloader_fuzz_hex_blocks-corpus
//   build-asan/fuzz/firmwareloader_fuzz_hex_blocks -max_total_time=300
//       -dict=build-asan/fuzz/firmwareloader_fuzz_hex_blocks.dict
//       /tmp/firmwareloader_fuzz_hex_blocks-corpus build-asan/fuzz/firmwareloader_fuzz_hex_blocks.seeds
//   (one command line)
#include "deviceconfiguration/dll/firmwareloader/HexBlockBuilder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr DWORD kFuzzBlockSize = 1024;

[[noreturn]] void HexBlockFuzzMismatch(const char* what)
{
    std::fprintf(stderr, "hex block fuzzer: %s\n", what);
    std::abort();
}

int HexBlockFuzzDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The whole input converted at once; nothing when it is refused.
std::optional<std::vector<BYTE>> ConvertWhole(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == ':') {
            bytes.push_back(0x3A);
        } else if (data[i] != '\r' && data[i] != '\n') {
            const int high = HexBlockFuzzDigit(data[i]);
            const int low = i + 1 < size ? HexBlockFuzzDigit(data[i + 1]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.push_back(static_cast<BYTE>(high << 4 | low));
            ++i;
        }
    }
    return bytes;
}

struct SFuzzBlocks {
    std::vector<std::vector<BYTE>> blocks;
    bool failed = false;
};

SFuzzBlocks BuildFuzzBlocks(Flash::CHexCharSource& source)
{
    SFuzzBlocks result;
    BYTE block[kFuzzBlockSize];
    for (;;) {
        DWORD length = 0;
        const Flash::EHexBlock end = Flash::BuildHexBlock(source, block, kFuzzBlockSize, length);
        if (length > kFuzzBlockSize)
            HexBlockFuzzMismatch("a block longer than its buffer");
        if (end == Flash::EHexBlock::Failed) {
            result.failed = true;
            return result;
        }
        if (end == Flash::EHexBlock::Full && length != kFuzzBlockSize)
            HexBlockFuzzMismatch("a full block that is not full");
        result.blocks.emplace_back(block, block + length);
        if (end == Flash::EHexBlock::Last)
            return result;
    }
}

SFuzzBlocks BuildFromFile(const uint8_t* data, size_t size)
{
    static const std::string path = "/dev/shm/firmwareloader_fuzz_hex_blocks." + std::to_string(::getpid());
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        HexBlockFuzzMismatch("the input file could not be created");
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written)
        HexBlockFuzzMismatch("the input file could not be written");
    auto file = std::make_unique<CFile>();
    if (!file->Open(path.c_str(), CFile::modeRead))
        HexBlockFuzzMismatch("the input file could not be opened");
    SFuzzBlocks blocks;
    {
        Flash::CHexFileSource source(std::move(file));
        blocks = BuildFuzzBlocks(source);
    }
    std::remove(path.c_str());
    return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Flash::CHexMemorySource memory(data, size);
    const SFuzzBlocks fromMemory = BuildFuzzBlocks(memory);
    const std::optional<std::vector<BYTE>> whole = ConvertWhole(data, size);
    if (fromMemory.failed != !whole.has_value())
        HexBlockFuzzMismatch("the builder and the whole conversion disagree on failure");
    if (whole) {
        std::vector<BYTE> joined;
        for (const auto& block : fromMemory.blocks)
            joined.insert(joined.end(), block.begin(), block.end());
        if (joined != *whole)
            HexBlockFuzzMismatch("the blocks are not the converted bytes");
    }
    const SFuzzBlocks fromFile = BuildFromFile(data, size);
    if (fromFile.failed != fromMemory.failed || fromFile.blocks != fromMemory.blocks)
        HexBlockFuzzMismatch("the file and memory give different blocks");
    return 0;
}
