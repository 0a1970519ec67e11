// Base::CDump: dump lines with and without address and ASCII columns, the padding of a short
// last line in both address formats, the line count, and refused lines.
#include "vqlib/vqbas/Dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values count up from first and wrap at 256 through the cast; Bytes('a', 5) gives 0x61 to 0x65.
std::vector<BYTE> Bytes(BYTE first, int count)
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<BYTE>(first + i));
    return bytes;
}

TEST(Dump, LinesCarryAddressValuesAndAsciiAlignedOverAShortLastLine)
{
    // Ten bytes at 8 per line make one full line and one of 2 bytes. 0x00, 0x7F, 0xFF and 0x0A
    // must show as dots in the ASCII column, while the space and '~' stay as they are.
    const std::vector<BYTE> data = {'A', 'B', 0x00, 'c', 0x7F, 0xFF, ' ', '~', 'x', 0x0A};
    struct Case {
        int addressFormat;
        const char* valueFormat;
        UINT line;
        std::string expected;
    };
    const Case cases[] = {
        {Base::CDump::eHexadecimal, "0x%02X, ", 0,
         "0x00000064  0x41, 0x42, 0x00, 0x63, 0x7F, 0xFF, 0x20, 0x7E, \tAB.c.. ~"},
        {Base::CDump::eHexadecimal, "0x%02X, ", 1, "0x0000006C  0x78, 0x0A, " + std::string(36, ' ') + "\tx."},
        {Base::CDump::eDecimal, "%03d, ", 0, "0000000100  065, 066, 000, 099, 127, 255, 032, 126, \tAB.c.. ~"},
        {Base::CDump::eDecimal, "%03d, ", 1, "0000000108  120, 010, " + std::string(30, ' ') + "\tx."},
    };
    for (const Case& c : cases) {
        Base::CDump dump(data.data(), static_cast<UINT>(data.size()));
        dump.SetBytesPerLine(8);
        dump.SetBaseAddress(100);
        dump.SetAddressFormat(c.addressFormat);
        dump.SetValueFormat(c.valueFormat);
        CString line;
        ASSERT_TRUE(dump.GetDumpLine(c.line, line));
        EXPECT_EQ(std::string(line), c.expected);
    }
}

TEST(Dump, ColumnsIndentAndJoinedLines)
{
    const std::vector<BYTE> data = Bytes('a', 5);
    Base::CDump dump(data.data(), 5);
    dump.SetBytesPerLine(2);
    dump.SetIndent(1);
    dump.ShowAddress(FALSE);
    dump.ShowAscii(FALSE);
    dump.SetValueFormat("%02X ");
    // Five bytes at 2 per line round up to 3 lines.
    EXPECT_EQ(dump.GetLineCount(), 3u);
    CString text;
    ASSERT_TRUE(dump.GetDump(text));
    // Without the ASCII column the short last line gets no padding, and "\r\n" stands between
    // lines but not after the last.
    EXPECT_EQ(std::string(text), "\t61 62 \r\n\t63 64 \r\n\t65 ");
}

TEST(Dump, LinesThatDoNotExistAreRefused)
{
    const std::vector<BYTE> data = Bytes(0, 16);
    CString text = "kept";
    Base::CDump empty;
    EXPECT_FALSE(empty.GetDumpLine(0, text));
    EXPECT_FALSE(empty.GetDump(text));
    // The text started as "kept", so a refused call does not preserve the caller's string here.
    EXPECT_EQ(std::string(text), "");
    Base::CDump zeroWidth(data.data(), 16);
    zeroWidth.SetBytesPerLine(0);
    EXPECT_FALSE(zeroWidth.GetDumpLine(0, text));
    Base::CDump twoLines(data.data(), 16);
    twoLines.SetBytesPerLine(8);
    EXPECT_TRUE(twoLines.GetDumpLine(1, text));
    EXPECT_FALSE(twoLines.GetDumpLine(2, text));
}

}  // namespace
