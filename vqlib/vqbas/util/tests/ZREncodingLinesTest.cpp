// Lines, ini sections, byte-order marks and whole files through CFile: the edge cases of line
// ends, trimming, sections, marks and zero bytes, on real files.
#include "vqlib/vqbas/util/ZREncoding.h"

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Writes small files into a temporary folder and checks what the text functions make of them, and
// in the other direction which bytes they write. Functions that take a path handle the whole file,
// while those that take an open CFile work from its current position and move it on. This helper
// collects the lines of a file for comparison with a plain vector; null trim sets leave the lines
// as they are.
Lines ReadAll(const std::string& path, const char* trimLeft = nullptr, const char* trimRight = nullptr)
{
    CStringList lines;
    EXPECT_TRUE(ReadTextLines(path.c_str(), lines, trimLeft, trimRight));
    return zrtest::ToVector(lines);
}

}  // namespace

TEST(ZREncodingLines, LineEndsCarriageReturnsAndZeroBytes)
{
    kvtest::TempDir dir;
    struct Row {
        const char* what;
        std::string content;
        Lines lines;
    };
    // A line feed ends a line and opens no further one, so "a\nb\nc\r\n" has three lines. In
    // "a\n\r" a byte follows the last line feed, so there is another line, which is empty once the
    // CR is dropped. The row with a zero byte gives its length of 6, or the string would end at
    // the zero. A lone 0xE9 is no valid UTF-8 and is converted from Latin-1.
    const Row rows[] = {
        {"empty file", "", {}},
        {"only a line feed", "\n", {""}},
        {"CR LF and LF give the same lines", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"last line without line feed", "a\nb", {"a", "b"}},
        {"a lone CR is a line of its own", "a\n\r", {"a", ""}},
        {"zero bytes and CRs inside are dropped", std::string("x\0y\rz\n", 6), {"xyz"}},
        {"Latin-1 byte keeps its meaning", "caf\xE9\n", {"caf\xC3\xA9"}},
        {"UTF-8 stays", "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(kvtest::WriteFile(dir / "t.txt", row.content));
        EXPECT_EQ(row.lines, ReadAll(dir / "t.txt"));
    }
    CStringList untouched;
    EXPECT_FALSE(ReadTextLines((dir / "missing.txt").c_str(), untouched));
}

TEST(ZREncodingLines, OneLineAtATimeLeavesThePositionAfterTheLine)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "t.txt", "\n  first line  \nsecond"));
    CFile file;
    ASSERT_TRUE(file.Open((dir / "t.txt").c_str(), CFile::modeRead));
    CString line = "unchanged";
    ASSERT_TRUE(ReadTextLine(file, line));
    // An empty line is a success with an empty text; the end of the file is the false further
    // down.
    EXPECT_EQ("", std::string(line));
    EXPECT_EQ(1u, file.GetPosition());
    // Trims on the left alone: the null right set keeps the two trailing blanks.
    ASSERT_TRUE(ReadTextLine(file, line, " ", nullptr));
    EXPECT_EQ("first line  ", std::string(line));
    // The line took 14 bytes and its line feed one, and 1 + 15 = 16. Trimming the text does not
    // change how far the file moves.
    EXPECT_EQ(16u, file.GetPosition());
    // The last line has no line feed and is still delivered. The right set removes "d" and then
    // "n", and stops at "o".
    ASSERT_TRUE(ReadTextLine(file, line, nullptr, "nd"));
    EXPECT_EQ("seco", std::string(line));
    // At the end of the file the call fails and leaves the variable with the last line.
    EXPECT_FALSE(ReadTextLine(file, line));
    EXPECT_EQ("seco", std::string(line));
}

TEST(ZREncodingLines, TrimSetsOfTheWholeList)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "t.txt", " \tkey = value\t \n\t\n"));
    // The line ends in a tab and then a blank, the reverse of the argument, so the argument is a
    // set of characters and not a suffix. A line trimmed to nothing stays in the list.
    EXPECT_EQ(Lines({"key = value", ""}), ReadAll(dir / "t.txt", " \t", " \t"));
    EXPECT_EQ(Lines({"key = value\t ", ""}), ReadAll(dir / "t.txt", " \t", nullptr));
}

TEST(ZREncodingLines, IniSections)
{
    kvtest::TempDir dir;
    const std::string text = "; head\n"
                             "  [main]  \n"
                             "alpha=1\n"
                             "\n"
                             "; comment\n"
                             "/ comment\n"
                             "  beta = 2  \n"
                             "[other]\n"
                             "gamma=3\n"
                             "[Xml]\n"
                             "delta=4\n"
                             "</config>\n"
                             "epsilon=5\n"
                             "[Empty]\n"
                             "; nothing\n";
    ASSERT_TRUE(kvtest::WriteFile(dir / "s.ini", text));
    struct Row {
        const char* section;
        bool found;
        Lines lines;
    };
    // The section name is compared without regard to case or outer blanks, and a leading bracket
    // is accepted. Blank lines and lines starting with ; or / are left out, while the others keep
    // their own blanks. In [Xml] the closing tag ends the section, so epsilon is not returned. A
    // section without usable lines counts as not found, as does an empty name.
    const Row rows[] = {
        {"Main", true, {"alpha=1", "  beta = 2  "}},
        {" [MAIN] ", true, {"alpha=1", "  beta = 2  "}},
        {"[main", true, {"alpha=1", "  beta = 2  "}},
        {"other", true, {"gamma=3"}},
        {"xml", true, {"delta=4"}},
        {"Empty", false, {"kept"}},
        {"Missing", false, {"kept"}},
        {"", false, {"kept"}},
        {"   ", false, {"kept"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        CStringList lines;
        // A failed search must leave the list as it was, so it starts with an entry that has to
        // survive.
        if (!row.found)
            lines.AddTail(CString("kept"));
        EXPECT_EQ(row.found, ReadIniSection((dir / "s.ini").c_str(), row.section, lines));
        EXPECT_EQ(row.lines, zrtest::ToVector(lines));
    }
    CStringList lines;
    EXPECT_FALSE(ReadIniSection((dir / "missing.ini").c_str(), "Main", lines));
}

TEST(ZREncodingLines, DetectsTheMarkOnly)
{
    kvtest::TempDir dir;
    struct Row {
        const char* what;
        std::string content;
        int encoding;
    };
    // The codes are 1 for no mark, 2 and 3 for UTF-16 little and big endian, and 4 for UTF-8; a
    // file that cannot be opened gives 0. The content is not examined, so zero bytes without a
    // mark stay 1. The literals are split after the mark because the letter "a" would otherwise be
    // read as part of the hex escape.
    const Row rows[] = {
        {"empty", "", 1},
        {"one byte", "\xFF", 1},
        {"UTF-16 LE", "\xFF\xFE", 2},
        {"UTF-16 BE",
         "\xFE\xFF"
         "a",
         3},
        {"UTF-8",
         "\xEF\xBB\xBF"
         "abc",
         4},
        {"half a UTF-8 mark", "\xEF\xBB", 1},
        {"zero bytes but no mark", std::string("a\0b\0", 4), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(kvtest::WriteFile(dir / "m.txt", row.content));
        EXPECT_EQ(row.encoding, DetectTextEncoding((dir / "m.txt").c_str()));
    }
    EXPECT_EQ(0, DetectTextEncoding((dir / "missing.txt").c_str()));
}

TEST(ZREncodingLines, WritesEncodedTextsWithTheirMarks)
{
    kvtest::TempDir dir;
    struct Row {
        int encoding;
        const char* text;
        std::string bytes;
    };
    // The codes match those of DetectTextEncoding; 0 and 1 both write the text without a mark. The
    // two bytes of UTF-8 for U+00E9 become the single unit E9 00 in little endian. An empty text
    // still gets its mark.
    const Row rows[] = {
        {3, "AB", std::string("\xFE\xFF\0A\0B", 6)},
        {2, "AB",
         std::string("\xFF\xFE"
                     "A\0B\0",
                     6)},
        {2, "\xC3\xA9", std::string("\xFF\xFE\xE9\0", 4)},
        {4, "\xC3\xA9", "\xEF\xBB\xBF\xC3\xA9"},
        {1, "AB", "AB"},
        {0, "AB", "AB"},
        {4, "", "\xEF\xBB\xBF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.encoding);
        {
            // The inner block destroys the file object and so closes the file before its bytes are
            // read back.
            CFile file;
            ASSERT_TRUE(file.Open((dir / "w.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
            EXPECT_TRUE(WriteEncodedText(file, row.text, row.encoding));
        }
        EXPECT_EQ(row.bytes, kvtest::ReadFile(dir / "w.txt"));
    }
}

TEST(ZREncodingLines, WritesLinesRawTextAndWideText)
{
    kvtest::TempDir dir;
    CStringList lines;
    lines.AddTail(CString("one"));
    lines.AddTail(CString(""));
    lines.AddTail(CString("caf\xC3\xA9"));
    ASSERT_TRUE(WriteTextLines((dir / "l.txt").c_str(), lines));
    // Each line is followed by CR LF, the empty one and the last one too, so reading gives the
    // same list again.
    EXPECT_EQ("one\r\n\r\ncaf\xC3\xA9\r\n", kvtest::ReadFile(dir / "l.txt"));
    EXPECT_EQ(Lines({"one", "", "caf\xC3\xA9"}), ReadAll(dir / "l.txt"));

    // Replaces the longer old content entirely and adds no line end.
    ASSERT_TRUE(WriteTextRaw((dir / "l.txt").c_str(), "raw"));
    EXPECT_EQ("raw", kvtest::ReadFile(dir / "l.txt"));
    // The UTF-16 text arrives in the file as UTF-8: U+00FC becomes C3 BC and U+00DF becomes C3 9F.
    ASSERT_TRUE(WriteWideTextAnsi((dir / "l.txt").c_str(), u"Gr\u00FC\u00DFe"));
    EXPECT_EQ("Gr\xC3\xBC\xC3\x9F"
              "e",
              kvtest::ReadFile(dir / "l.txt"));
    {
        CFile file;
        ASSERT_TRUE(file.Open((dir / "l.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        // A null text is written as an empty line, not refused.
        EXPECT_TRUE(WriteTextLine(file, nullptr));
    }
    EXPECT_EQ("\r\n", kvtest::ReadFile(dir / "l.txt"));

    // A folder that does not exist cannot take a file.
    EXPECT_FALSE(WriteTextLines((dir / "no/such.txt").c_str(), lines));
    EXPECT_FALSE(WriteTextRaw((dir / "no/such.txt").c_str(), "x"));
}

TEST(ZREncodingLines, WritesOnAReadOnlyFileFail)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "r.txt", "old"));
    CFile file;
    ASSERT_TRUE(file.Open((dir / "r.txt").c_str(), CFile::modeRead));
    // A file opened for reading makes the three writers return false; no exception reaches the
    // caller, and the content stays.
    EXPECT_FALSE(WriteTextLine(file, "x"));
    EXPECT_FALSE(WriteEncodedText(file, "x", 4));
    EXPECT_FALSE(WriteTextRaw(file, "x"));
    EXPECT_EQ("old", kvtest::ReadFile(dir / "r.txt"));
}

TEST(ZREncodingLines, WholeFileStopsAtTheFirstZero)
{
    kvtest::TempDir dir;
    CString text = "unchanged";
    ASSERT_TRUE(kvtest::WriteFile(dir / "z.bin", std::string("before\0after", 12)));
    // The file holds 12 bytes, but the text ends before the zero, and the call still reports
    // success.
    ASSERT_TRUE(ReadWholeFile((dir / "z.bin").c_str(), text));
    EXPECT_EQ("before", std::string(text));

    ASSERT_TRUE(kvtest::WriteFile(dir / "e.bin", ""));
    text = "unchanged";
    // An empty file counts as a failure, just like a missing one, and neither touches the caller's
    // text.
    EXPECT_FALSE(ReadWholeFile((dir / "e.bin").c_str(), text));
    EXPECT_FALSE(ReadWholeFile((dir / "missing.bin").c_str(), text));
    EXPECT_EQ("unchanged", std::string(text));

    // From the middle of an open file the read comes short of the file's length.
    ASSERT_TRUE(kvtest::WriteFile(dir / "s.txt", "whole"));
    CFile file;
    ASSERT_TRUE(file.Open((dir / "s.txt").c_str(), CFile::modeRead));
    // Leaves 3 of the 5 bytes to read. The function measures success against the full length, so a
    // caller must hand over the file at its beginning.
    file.Seek(2, CFile::begin);
    EXPECT_FALSE(ReadWholeFile(file, text));
    EXPECT_EQ("unchanged", std::string(text));
}
