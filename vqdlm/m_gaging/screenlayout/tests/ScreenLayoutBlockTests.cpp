// The screen-layout block: a hand-written block round trip, short blocks, the kind table and the
// scale unit.
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ScreenLayoutBlockTests {

using namespace ScreenLayout;

TEST(ScreenLayoutBlock, RoundTripKeepsEveryByte)
{
    std::vector<BYTE> wire(kBlockSize);
    // Because 7 is odd, the 170 values all differ, so a byte decoded from or encoded to the wrong
    // place shows up. Byte 0 becomes 3 and byte 1 becomes 10, as checked below.
    for (UINT i = 0; i < kBlockSize; ++i)
        wire[i] = static_cast<BYTE>(i * 7 + 3);
    // Entry 2: a bar graph of variable M5 with the scale -400 counts.
    BYTE* e = wire.data() + 2 + 2 * kEntrySize;
    e[0] = 'B';
    e[1] = 'M';
    e[2] = 5;
    // Ten characters, the tab and the written zero make exactly 12 bytes; the literal's own
    // terminator is not copied.
    std::memcpy(e + 3, "Diameter 1\t\0", kLabelLength);
    e[16] = 'R';
    // Read from the last byte to the first this is 0xFFFFFE70, which is -400 as a signed 32-bit
    // number.
    const BYTE scale[] = {0x70, 0xFE, 0xFF, 0xFF};
    std::memcpy(e + 17, scale, 4);

    CScreenLayoutBlock block;
    ASSERT_TRUE(block.Decode(wire.data(), kBlockSize));
    EXPECT_EQ(block.m_SequenceNumber, 3);
    EXPECT_EQ(block.m_Carried, 10);
    const CLayoutEntry& entry = block.m_Entries[2];
    EXPECT_EQ(entry.kind, 'B');
    EXPECT_EQ(entry.varType, 'M');
    EXPECT_EQ(entry.varNumber, 5);
    EXPECT_EQ(entry.alignment, 'R');
    EXPECT_EQ(entry.scale, -400);
    EXPECT_EQ(0, std::memcmp(entry.label, "Diameter 1\t\0", kLabelLength));

    // The value 0xEE occurs nowhere in wire, so any byte that Encode left out would fail the
    // comparison.
    std::vector<BYTE> back(kBlockSize, 0xEE);
    block.Encode(back.data());
    EXPECT_EQ(back, wire);
}

TEST(ScreenLayoutBlock, AShortBlockChangesNothing)
{
    CScreenLayoutBlock block;
    // Filled with 'N' so that even a partly decoded first entry would no longer show the default
    // kind '0'.
    std::vector<BYTE> wire(kBlockSize, 'N');
    EXPECT_FALSE(block.Decode(wire.data(), kBlockSize - 1));
    EXPECT_EQ(block.m_Entries[0].kind, '0');
    EXPECT_FALSE(block.Decode(nullptr, kBlockSize));
}

TEST(ScreenLayoutBlock, KindTable)
{
    EXPECT_EQ(KindIndexOf('0'), 0);
    EXPECT_EQ(KindIndexOf('Z'), 15);
    EXPECT_EQ(KindIndexOf('J'), 16);
    // A character of no kind must give -1 and not 0, which is the index of the empty view.
    EXPECT_EQ(KindIndexOf('Q'), -1);
    EXPECT_EQ(KindAt(KindIndexOf('M')).numberMax, 127);
    EXPECT_EQ(KindAt(KindIndexOf('G')).digitsMax, 255);
    EXPECT_EQ(KindAt(KindIndexOf('C')).numberMax, 7);
    EXPECT_TRUE(KindAt(KindIndexOf('B')).hasScale);
    EXPECT_FALSE(KindAt(KindIndexOf('L')).hasType);
    EXPECT_STREQ(KindAt(KindIndexOf('X')).key, "TEXT_VIEW");
}

TEST(ScaleUnit, ShownInTheDisplayUnit)
{
    CScaleUnit unit;
    EXPECT_STREQ(static_cast<const char*>(unit.Format(40)), "40.0");  // before the basic settings
    EXPECT_FALSE(unit.SetDisplayUnit('X'));
    EXPECT_TRUE(unit.SetDisplayUnit(0xAC));
    EXPECT_STREQ(static_cast<const char*>(unit.Format(40)), "1.00");
    EXPECT_EQ(unit.ToCounts(1.0), 40);
    EXPECT_EQ(unit.ToCounts(-1.0), -39);  // + 0.5, truncated toward zero
    EXPECT_TRUE(unit.SetDisplayUnit('M'));
    EXPECT_STREQ(static_cast<const char*>(unit.Format(40000)), "1.0000");
    EXPECT_TRUE(unit.SetDisplayUnit('H'));
    // 1016000 counts of 0.025 µm are 25400 µm, one inch.
    EXPECT_STREQ(static_cast<const char*>(unit.Format(1016000)), "1.000000");
    EXPECT_EQ(unit.Decimals(), 6);
}

}  // namespace ScreenLayoutBlockTests
