// The block builder of the hex-file transfer on its own: blocks of 1024 bytes, the last one with
// what is left (possibly nothing), and the characters it refuses; from memory and from a file.
#include "deviceconfiguration/dll/firmwareloader/HexBlockBuilder.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Flash::EHexBlock;

namespace {

// Drives BuildHexBlock until it reports the last block or a failure, and keeps the block lengths,
// the joined bytes and the way it ended. The tests feed the same loop from memory and from a file,
// then compare lengths and bytes with values worked out by hand.
struct SBuiltBlocks {
    std::vector<DWORD> lengths;
    std::vector<BYTE> bytes;
    EHexBlock end = EHexBlock::Full;
};

SBuiltBlocks BuildAllBlocks(Flash::CHexCharSource& source)
{
    SBuiltBlocks built;
    BYTE block[1024];
    for (;;) {
        // The one buffer is reused in each round, so its bytes are copied out before the next
        // call.
        DWORD length = 0;
        built.end = Flash::BuildHexBlock(source, block, sizeof block, length);
        // A failed block adds neither a length nor bytes; what earlier blocks delivered stays in
        // the result.
        if (built.end == EHexBlock::Failed)
            return built;
        built.lengths.push_back(length);
        built.bytes.insert(built.bytes.end(), block, block + length);
        // Checked only after the block is recorded, because the last block can carry data, or be
        // empty and still count.
        if (built.end == EHexBlock::Last)
            return built;
    }
}

SBuiltBlocks BuildFromText(const std::string& text)
{
    Flash::CHexMemorySource source(reinterpret_cast<const BYTE*>(text.data()), text.size());
    return BuildAllBlocks(source);
}

// A text of `pairs` hex pairs in lines of 32 characters, without ':' (one byte per pair).
std::string HexPairs(size_t pairs)
{
    std::string text;
    for (size_t i = 0; i < pairs; ++i) {
        text += "A5";
        if (i % 16 == 15)
            text += "\r\n";
    }
    return text;
}

}  // namespace

TEST(HexBlockBuilder, CutsTheConvertedBytesIntoBlocks)
{
    // 2500 bytes are two full blocks and 452 left over. With 2048 bytes the second block is
    // reported as full, so one more block of length 0 has to mark the end.
    const struct {
        const char* name;
        std::string text;
        std::vector<DWORD> lengths;
    } cases[] = {
        {"2500 bytes", HexPairs(2500), {1024, 1024, 452}},
        {"exactly 2048 bytes end with an empty block", HexPairs(2048), {1024, 1024, 0}},
        {"an empty file", "", {0}},
        {"line ends only", "\r\n\r\n", {0}},
    };
    for (const auto& c : cases) {
        const SBuiltBlocks built = BuildFromText(c.text);
        EXPECT_EQ(built.end, EHexBlock::Last) << c.name;
        EXPECT_EQ(built.lengths, c.lengths) << c.name;
    }
}

TEST(HexBlockBuilder, KeepsColonsAsBytesAndPairsAsBytes)
{
    // A colon becomes its own character code 3A, a pair of digits becomes one byte, and line ends
    // leave nothing behind.
    const SBuiltBlocks built = BuildFromText(":0300\r\n:FF\n");
    EXPECT_EQ(built.end, EHexBlock::Last);
    EXPECT_EQ(built.bytes, (std::vector<BYTE>{0x3A, 0x03, 0x00, 0x3A, 0xFF}));
}

TEST(HexBlockBuilder, RefusesWhatIsNoUpperCaseHexPair)
{
    // Besides lower case, a non-hex letter, a blank and a byte above 7F, this covers pairs that
    // are cut in half: by the end of the text in ":123" and by a line end in "1\r2".
    for (const char* text : {":0a\r\n", ":0G", "12 34", ":123", "1\r2", "\x80"}) {
        const SBuiltBlocks built = BuildFromText(text);
        EXPECT_EQ(built.end, EHexBlock::Failed) << text;
    }
}

TEST(HexBlockBuilder, ReadsAFileInChunks)
{
    kvtest::TempDir dir;
    const std::string text = HexPairs(5000);
    const std::string path = dir / "big.hex";
    ASSERT_TRUE(kvtest::WriteFile(path, text));
    auto file = std::make_unique<CFile>();
    ASSERT_TRUE(file->Open(path.c_str(), CFile::modeRead));
    Flash::CHexFileSource source(std::move(file));
    const SBuiltBlocks built = BuildAllBlocks(source);
    EXPECT_EQ(built.end, EHexBlock::Last);
    // Four full blocks hold 4096 bytes, which leaves 904 of the 5000.
    EXPECT_EQ(built.lengths, (std::vector<DWORD>{1024, 1024, 1024, 1024, 904}));
    EXPECT_EQ(built.bytes, std::vector<BYTE>(5000, 0xA5));
}
