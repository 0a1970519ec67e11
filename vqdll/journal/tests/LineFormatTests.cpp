// The line format language and the dump layout, on fixed values (no clock, no thread).
#include "vqdll/journal/format/LogDumpLayout.h"
#include "vqdll/journal/format/LogLineFormat.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

using journal::CLogLineFormat;
using journal::LogLineValues;

// Starting point for the line format tests: each caller gets its own copy and changes just the
// fields its case is about. The identifier and the open block count are left at their defaults,
// and the tests rely on that: "[ID]" renders as "[]" and "hello" comes out without indentation.
LogLineValues SampleValues()
{
    LogLineValues values;
    values.component = "Net";
    values.file = "a.cpp";
    values.line = 42;
    values.function = "Fn";
    // Bit value 0x4 is the third bit, so the LEVEL token prints 3, while LEVELSTRING takes its
    // text from levelName.
    values.level = 0x4;
    values.levelName = "Information";
    values.message = "hello";
    // SYSTEMTIME puts the day of the week between month and day, so the 2 is Tuesday and the 5 is
    // the day: 2024-03-05 14:07:09.250.
    values.localTime = SYSTEMTIME{2024, 3, 2, 5, 14, 7, 9, 250};
    values.tickCount = 123456;
    values.threadId = 1234;
    return values;
}

// Builds a new format object for each call, so nothing parsed from one format can reach the next
// case. The returned line includes the final line feed, which callers must add to what they
// expect.
std::string Render(const std::string& format, const LogLineValues& values)
{
    std::string line;
    CLogLineFormat(format).Render(values, line);
    return line;
}

struct FormatCase {
    const char* name;
    const char* format;
    std::string expected;  // without the final line feed
};

// "!N" pads and cuts, ":N" only pads. With "LEVELSTRING!14ID!6" the eleven letters of
// "Information" get 3 blanks and the absent identifier 6, which makes the 9 blanks before ">".
// "LEVELSTRING!5" keeps two letters and spends the other three places on the dots. In
// "LINE:-6|LINE" the first LINE yields nothing, not even its padding, because a repeated token
// shows at its last place.
TEST(LineFormat, RendersEveryTokenAndWidth)
{
    const FormatCase cases[] = {
        {"default", "DATETIME [THREAD] #3C;LEVELSTRING!14ID!6#3E; MESSAGE",
         "2024-03-05 14:07:09.250 [1234] <Information         > hello"},
        {"all plain tokens", "COMPONENT FILE LINE FUNCTION LEVELSTRING LEVEL TIME TIMESTAMP THREAD THREADX",
         "Net a.cpp 42 Fn Information 3 14:07:09.250 123456 1234 0x4D2"},
        {"cut to five", "LEVELSTRING!5", "In..."},
        {"pad never cuts", "LEVELSTRING:5", "Information"},
        {"right aligned", "LEVELSTRING:+14", "   Information"},
        {"left aligned with sign", "LEVELSTRING:-14|", "Information   |"},
        {"number padded", "LINE:-6|LINE", "|42"},
        {"number right", "[LINE:+6]", "[    42]"},
        {"angle brackets lower case", "#3c;MESSAGE#3e;", "<hello>"},
        {"file and line", "FILE(LINE)", "a.cpp(42)"},
        {"colon without digits is text", "MESSAGE:x", "hello:x"},
        {"token inside a word", "FILENAME", "a.cppNAME"},
        {"tilde swallows two characters", "a~bcMESSAGE", "ahello"},
        {"token twice shows at the last place", "MESSAGE-MESSAGE", "-hello"},
        {"no identifier is empty", "[ID][SPACEID]", "[][ ]"},
        {"empty format", "", ""},
    };
    const LogLineValues values = SampleValues();
    for (const FormatCase& c : cases)
        EXPECT_EQ(Render(c.format, values), c.expected + "\n") << c.name;
}

// The dots count towards the width: "ID!20" leaves 17 characters plus "...". The blank of SPACEID
// lies outside the field, so "SPACEID!6" gives 7 characters. A width below three still yields all
// three dots, as "ID!2" shows.
TEST(LineFormat, IdentifiersAreCutAndPadded)
{
    struct Case {
        const char* format;
        std::string id;
        std::string expected;
    };
    const std::string thirty(30, 'x');
    const std::string longId(150, 'y');
    const Case cases[] = {
        {"ID!20", thirty, std::string(17, 'x') + "..."},
        {"ID!100", longId, std::string(97, 'y') + "..."},
        {"SPACEID!6", "ab", " ab    "},
        {"SPACEID:6", "ab", " ab    "},
        {"SPACEID:6", "abcdefghij", " abcdefghij"},
        {"SPACEID!6", "abcdefghij", " abc..."},
        {"ID!2", "abc", "..."},
    };
    for (const Case& c : cases) {
        LogLineValues values = SampleValues();
        // The flag is separate from the text: an identifier can be present and empty, which
        // differs from having none.
        values.hasId = true;
        values.id = c.id;
        EXPECT_EQ(Render(c.format, values), c.expected + "\n") << c.format << " " << c.id;
    }
}

TEST(LineFormat, ThreadInHexKeepsItsPadding)
{
    LogLineValues values = SampleValues();
    values.threadId = 0x1A2C;
    EXPECT_EQ(Render("THREADX", values), "0x1A2C\n");
    // "0x" stands outside the field: an eight-character field is padded, not cut.
    EXPECT_EQ(Render("THREADX!8|", values), "0x1A2C    |\n");
    // Right alignment puts the blanks between "0x" and the digits, because only the digits belong
    // to the padded field.
    EXPECT_EQ(Render("THREADX:+8|", values), "0x    1A2C|\n");
    // "!N" cuts the whole value to N + 2 characters, "0x" included.
    EXPECT_EQ(Render("THREADX!4|", values), "0x1A2C|\n");
    // The limit is 3 + 2 = 5 characters and "0x1A2C" has 6, so two are kept and three dots follow.
    // With "!1" the limit is 3, which leaves room for the dots alone.
    EXPECT_EQ(Render("THREADX!3|", values), "0x...|\n");
    EXPECT_EQ(Render("THREADX!1|", values), "...|\n");
}

// A single bit gives its position counted from one, so 0x8000 (bit 15) gives 16. The other rows
// fix the values that are no single bit: 0x3 gives 3, the same as 0x4, and 0 gives 1, the same as
// 0x1.
TEST(LineFormat, LevelNumbers)
{
    const std::pair<DWORD, DWORD> cases[] = {{0x1, 1}, {0x8000, 16}, {0x3, 3}, {0, 1}, {0x80000000u, 32}};
    for (const auto& [level, number] : cases) {
        LogLineValues values = SampleValues();
        values.level = level;
        EXPECT_EQ(Render("LEVEL", values), std::to_string(number) + "\n") << level;
    }
}

// Each open block adds two blanks, so two blocks give four. The indentation comes before the
// identifier, and the blank between identifier and message depends on hasId, not on the text: an
// empty identifier gives 4 + 1 = 5 blanks.
TEST(LineFormat, OpenBlocksIndentTheMessage)
{
    LogLineValues values = SampleValues();
    values.openBlocks = 2;
    EXPECT_EQ(Render("MESSAGE", values), "    hello\n");
    EXPECT_EQ(Render("IDMESSAGE", values), "    hello\n");
    values.hasId = true;
    values.id = "X1";
    EXPECT_EQ(Render("IDMESSAGE", values), "    X1 hello\n");
    values.id = "";
    EXPECT_EQ(Render("IDMESSAGE", values), "     hello\n") << "an empty identifier still gets its blank";
}

TEST(LineFormat, TickCountsPastTwoBillionStayPositive)
{
    LogLineValues values = SampleValues();
    // Above 2147483647, the largest signed 32-bit value; read as signed it would print as
    // -1294967296. The width of 4 is shorter than the ten digits and must not cut them.
    values.tickCount = 3000000000u;
    EXPECT_EQ(Render("TIMESTAMP:4", values), "3000000000\n");
}

TEST(LineFormat, HugeWidthsAreBounded)
{
    // The width does not fit in 32 bits, so this covers reading the number as well as limiting it.
    // The extra 1 in the expected size is the line feed.
    const std::string line = Render("MESSAGE:99999999999", SampleValues());
    EXPECT_EQ(line.size(), static_cast<size_t>(journal::kMaxFieldWidth) + 1);
}

// --- dumps ---------------------------------------------------------------------------------------

const unsigned char kBytes[20] = {'A', 'B', 0x00, 'z', 0x7F, '0', '1', 0xFF, ' ', '~',
                                  '<', '&', 0x10, 'q', 'r',  's', 't', 'u',  'v', 'w'};

// Writes the address as the dump header does: "0x" and sixteen upper-case digits with leading
// zeros. "%p" would not do, since its form is left to the implementation.
std::string Address(const void* data)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIXPTR, reinterpret_cast<uintptr_t>(data));
    return text;
}

// Without a caption, a dump that fits one row stays on the header's line. The 72 blanks stand for
// the 12 missing bytes of a 16-byte row, six characters each as in "0x41, ". The zero byte shows
// as a dot.
TEST(DumpLayout, ShortDumpIsOneRow)
{
    const std::string text = journal::BuildDumpText(kBytes, 4, nullptr, {});
    EXPECT_EQ(text, "Dump: " + Address(kBytes) + "[4] ->\t0x41, 0x42, 0x00, 0x7A, " + std::string(72, ' ') + "AB.z");
}

// A caption moves the bytes to a line of their own even when one row is enough. A full row has no
// comma after its last byte and a tab before the text. "<" and "&" stay as they are at this stage.
TEST(DumpLayout, CaptionedFullRow)
{
    const std::string text = journal::BuildDumpText(kBytes, 16, "frame 7", {});
    EXPECT_EQ(text, "frame 7\r\n\t\t\tDump: " + Address(kBytes) +
                        "[16] ->\r\n\t\t\t0x41, 0x42, 0x00, 0x7A, 0x7F, 0x30, 0x31, 0xFF, 0x20, 0x7E, 0x3C, 0x26, "
                        "0x10, 0x71, 0x72, 0x73\tAB.z.01. ~<&.qrs");
}

// Ten bytes at eight per row give a full row and a row of two. The 36 blanks are six for each of
// the six missing bytes, and indentTabs sets the tabs before the header and before each row.
TEST(DumpLayout, SeveralRowsWithOwnSettings)
{
    journal::LogDumpSettings settings;
    settings.bytesPerRow = 8;
    settings.byteFormat = "%02x";
    settings.indentTabs = 1;
    const std::string text = journal::BuildDumpText(kBytes, 10, nullptr, settings);
    EXPECT_EQ(text, "\tDump: " + Address(kBytes) +
                        "[10] ->\r\n\t41, 42, 00, 7a, 7f, 30, 31, ff\tAB.z.01.\r\n\t20, 7e, " + std::string(36, ' ') +
                        " ~");
}

TEST(DumpLayout, NoBytesPerRowGivesNothingAndHugeRowsAreBounded)
{
    journal::LogDumpSettings settings;
    // Zero bytes per row gives an empty result, with even the caption dropped.
    settings.bytesPerRow = 0;
    EXPECT_EQ(journal::BuildDumpText(kBytes, 4, "x", settings), "");
    settings.bytesPerRow = 0xFFFFFFFFu;
    const std::string text = journal::BuildDumpText(kBytes, 4, nullptr, settings);
    EXPECT_LT(text.size(), 7000u) << "a row is padded to at most kMaxDumpBytesPerRow bytes";
    // Null data still gets a header with the requested length, but no bytes are read.
    EXPECT_EQ(journal::BuildDumpText(nullptr, 4, nullptr, {}), "Dump: " + Address(nullptr) + "[4] ->\t");
}

// The format is applied to one int-sized value, so it must consume exactly one. "%02X%02X" and
// "%*d" would need a second argument, "%s", "%n" and "%p" expect pointers, and "%lx" expects a
// long. "%%" is a literal percent sign and does not count as a conversion.
TEST(DumpLayout, ByteFormatMustBeOneIntegerConversion)
{
    const std::pair<const char*, bool> cases[] = {
        {"0x%02X", true}, {"%d", true},   {"%c", true},        {"[%hhu]", true}, {"%%%x", true},
        {"%s", false},    {"%n", false},  {"%02X%02X", false}, {"abc", false},   {"%lx", false},
        {"%999d", false}, {"%*d", false}, {"", false},         {"%", false},     {"%p", false},
    };
    for (const auto& [format, ok] : cases)
        EXPECT_EQ(journal::IsSingleIntegerFormat(format), ok) << format;
    EXPECT_FALSE(journal::IsSingleIntegerFormat(nullptr));
}

}  // namespace
