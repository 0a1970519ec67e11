// Text files in their encodings, and the UTF-16 / UTF-8 conversions, on real files.
#include "vqlib/vqbas/util/ZREncoding.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a string from integer byte values, so a file image may hold zero bytes and bytes above
// 0x7F. The length comes from the list and not from a terminator: {0x41, 0, 0x42, 0} gives four
// bytes, where a conversion from a plain literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

}  // namespace

TEST(ZREncodingTest, ReadTextFileRecognisesEveryForm)
{
    // The expected text is UTF-8 whatever form the file has. In the utf16be row the units D83D and
    // DE00 are one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in
    // UTF-8. The row with surrogates one by one holds the same two units as three-byte sequences
    // and must join them to the same result.
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        const char* text;  // nullptr: the output stays as it was
    } cases[] = {
        {"ansi", "AB", ZR_ENCODING_ANSI, "AB"},
        {"ansi up to zero", Bytes({'A', 'B', 'C', 0, 'D'}), ZR_ENCODING_ANSI, "ABC"},
        {"utf16 without mark", Bytes({0x41, 0, 0x42, 0}), ZR_ENCODING_UTF16LE, "AB"},
        {"utf16le", Bytes({0xFF, 0xFE, 0xE4, 0x00, 0xAC, 0x20}), ZR_ENCODING_UTF16LE, "\xC3\xA4\xE2\x82\xAC"},
        {"utf16be", Bytes({0xFE, 0xFF, 0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}), ZR_ENCODING_UTF16BE, "A\xF0\x9F\x98\x80"},
        {"utf8", Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA4}), ZR_ENCODING_UTF8, "\xC3\xA4"},
        {"utf8 surrogates one by one", Bytes({0xEF, 0xBB, 0xBF, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), ZR_ENCODING_UTF8,
         "\xF0\x9F\x98\x80"},
        {"legacy western", Bytes({'G', 'r', 0xFC, 0xDF, 'e'}), ZR_ENCODING_ANSI,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"only the utf16 mark", Bytes({0xFF, 0xFE}), ZR_ENCODING_UTF16LE, nullptr},
        {"only the utf8 mark", Bytes({0xEF, 0xBB, 0xBF}), ZR_ENCODING_UTF8, nullptr},
        {"empty", "", ZR_ENCODING_NONE, nullptr},
        {"one byte", "x", ZR_ENCODING_ANSI, "x"},
    };
    kvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "file.txt";
        ASSERT_TRUE(kvtest::WriteFile(path, c.bytes));
        // Set anew in each round, so that an output left alone can be told from one that was set
        // to an empty string.
        CString text = "unchanged";
        EXPECT_EQ(ReadTextFile(path.c_str(), text), c.code);
        EXPECT_EQ(text, c.text != nullptr ? c.text : "unchanged");
    }
    CString text = "unchanged";
    EXPECT_EQ(ReadTextFile((dir / "missing").c_str(), text), ZR_ENCODING_NONE);
    // A folder is answered like a missing file, and the check after it covers both calls: neither
    // may touch the text.
    EXPECT_EQ(ReadTextFile(dir.Path().c_str(), text), ZR_ENCODING_NONE);
    EXPECT_EQ(text, "unchanged");
}

TEST(ZREncodingTest, WriteTextFileWritesMarksAndReadsBackUnchanged)
{
    // The ANSI row starts with the text itself, which shows that this form gets no mark.
    struct Case {
        int code;
        std::string start;  // the first bytes of the file
    } cases[] = {
        {ZR_ENCODING_ANSI, "x"},
        {ZR_ENCODING_UTF16LE, Bytes({0xFF, 0xFE, 'x', 0})},
        {ZR_ENCODING_UTF16BE, Bytes({0xFE, 0xFF, 0, 'x'})},
        {ZR_ENCODING_UTF8, Bytes({0xEF, 0xBB, 0xBF, 'x'})},
    };
    kvtest::TempDir dir;
    const CString text = "x \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80 end";  // ä € and a character beyond U+FFFF
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string path = dir / "out.txt";
        ASSERT_TRUE(WriteTextFile(path.c_str(), text, c.code));
        // Only the mark and the first character are compared here; reading the file back checks
        // the rest.
        EXPECT_EQ(kvtest::ReadFile(path).substr(0, c.start.size()), c.start);
        CString back;
        EXPECT_EQ(ReadTextFile(path.c_str(), back), c.code);
        // This holds for the ANSI row too, so that form must also bring back the euro sign and the
        // character beyond U+FFFF.
        EXPECT_EQ(back, text);
    }
    ASSERT_TRUE(WriteTextFile((dir / "be.txt").c_str(), "A", ZR_ENCODING_UTF16BE));
    // The whole file is compared, so a terminating zero unit after the text would fail here.
    EXPECT_EQ(kvtest::ReadFile(dir / "be.txt"), Bytes({0xFE, 0xFF, 0x00, 0x41}));
}

TEST(ZREncodingTest, WriteTextFileLeavesOldContentWhenItCannotWrite)
{
    kvtest::TempDir dir;
    const std::string path = dir / "kept.txt";
    ASSERT_TRUE(kvtest::WriteFile(path, "old"));
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(WriteTextFile(path.c_str(), "new", ZR_ENCODING_UTF8));
    // The error code has to be read directly after the failed call, since later calls may set it
    // again.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(kvtest::ReadFile(path), "old");
    // Missing parent folders are not created on the way: the write just fails, as it does for a
    // path that names a folder.
    EXPECT_FALSE(WriteTextFile((dir / "no/folder/file.txt").c_str(), "x", ZR_ENCODING_ANSI));
    EXPECT_FALSE(WriteTextFile(dir.Path().c_str(), "x", ZR_ENCODING_ANSI));
}

TEST(ZREncodingTest, UnicodeToUtf8EncodesEachUnit)
{
    // Each row is checked in both directions. The lone unit D83D splits into the bits 1101, 100000
    // and 111101, which gives ED A0 BD.
    struct Case {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"A", "A"},
        {u"\u00E4", "\xC3\xA4"},
        {u"\u20AC", "\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD83D)), "\xED\xA0\xBD"},  // a lone surrogate survives the way back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(UnicodeToUTF8(CStringW(c.units)).StdString(), c.bytes);
        EXPECT_EQ(UTF8ToUnicode(CString(c.bytes)).StdString(), c.units);
    }
}

TEST(ZREncodingTest, Utf8ToUnicodeIsLenient)
{
    // Two kinds of bad input are told apart. A byte that starts no complete sequence becomes the
    // character of the same value, so E4 gives U+00E4 and a cut C3 gives U+00C3. A complete
    // sequence with a value out of range becomes a single U+FFFD, not one for each byte: F4 90 80
    // 80 stands for 0x110000, one past the last code point.
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"lone latin-1 byte", Bytes({0xE4}), u"\u00E4"},
        {"four-byte form", Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {"beyond U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD"},
        {"five-byte form", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), u"\uFFFD"},
        {"six-byte form", Bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}), u"\uFFFD"},
        {"cut sequence", Bytes({0xC3}), u"\u00C3"},
        {"two bytes", Bytes({0xC3, 0xA4, 'x'}), u"\u00E4x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UTF8ToUnicode(CString(c.bytes)).StdString(), c.units);
    }
}
