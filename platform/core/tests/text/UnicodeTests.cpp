// UTF-8 <-> UTF-16: round trips, replacement of every kind of invalid input, and the
// size-probe protocol of MultiByteToWideChar / WideCharToMultiByte.
#include "platform/core/Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

TEST(UnicodeTest, RoundTripsEveryEncodedLength)
{
    // The last sample is built with an explicit length of 10 so that the zero character and the
    // text after it belong to the string.
    const std::u16string samples[] = {
        u"",
        u"plain ASCII",
        u"\u00E4\u00F6\u00FC\u00DF \u00A9",    // two-byte UTF-8
        u"\u20AC \u4E2D\u6587 \uFFFD \uFEFF",  // three-byte
        u"\U0001F600 \U00010000 \U0010FFFF",   // four-byte, surrogate pairs
        std::u16string(u"nul\0inside", 10),
    };
    for (const std::u16string& sample : samples) {
        const std::string utf8 = Utf16ToUtf8(sample);
        EXPECT_TRUE(platform::IsValidUtf8(utf8));
        // The view carries the length, so the embedded zero does not end the conversion early.
        EXPECT_EQ(Utf8ToUtf16(std::string_view(utf8)), sample);
    }
    // A round trip would also pass if both directions made the same mistake, so fixed byte
    // sequences pin down each direction on its own.
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("\xE2\x82\xAC"), u"\u20AC");
}

TEST(UnicodeTest, InvalidUtf8BecomesOneReplacementPerMaximalSubpart)
{
    struct Case {
        const char* what;
        std::string input;
        std::u16string expected;
    };
    // Bytes that form a valid beginning share one replacement, and a byte that cannot continue the
    // sequence starts anew. F0 9F 98 before "A" gives one, while E0 80 AF gives three, because 80
    // may not follow E0. Some literals are split so that a hex escape does not swallow a following
    // letter such as b or A.
    const Case cases[] = {
        {"stray continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"lead without continuation",
         "\xC3"
         "x",
         u"\uFFFDx"},
        {"truncated at end", "ok\xE2\x82", u"ok\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xF5\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},
        {"valid prefix then break",
         "\xF0\x9F\x98"
         "A",
         u"\uFFFD"
         "A"},
        {"Latin-1 text",
         "Gr\xFC\xDF"
         "e",
         u"Gr\uFFFD\uFFFDe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(std::string_view(c.input)), c.expected) << c.what;
        // Conversion repairs these inputs, but the validity check must still report each of them
        // as invalid.
        EXPECT_FALSE(platform::IsValidUtf8(c.input)) << c.what;
    }
}

// Long ASCII runs are checked a block at a time: a sequence at any offset of a block, or just
// after the last whole one, is still decoded.
TEST(UnicodeTest, ValidityAtEveryOffsetOfALongAsciiText)
{
    // The last offset is 22 because the two-byte sequence then ends exactly at the end of the
    // 24-byte text.
    for (size_t offset = 0; offset <= 22; ++offset) {
        std::string text(24, 'a');
        // Two letters are exchanged for two bytes, so the length stays 24 at every offset.
        text.replace(offset, 2, "\xC3\xA4");  // "ä"
        EXPECT_TRUE(platform::IsValidUtf8(text)) << offset;
        text[offset + 1] = 'x';  // a lead byte without its continuation
        EXPECT_FALSE(platform::IsValidUtf8(text)) << offset;
    }
    // The stray continuation byte is the last of 24 bytes, so a check that stopped before the tail
    // would miss it.
    EXPECT_FALSE(platform::IsValidUtf8(std::string(23, 'a') + "\x80"));
    EXPECT_TRUE(platform::IsValidUtf8(std::string(4096, 'v')));
}

TEST(UnicodeTest, LoneSurrogatesBecomeReplacementCharacters)
{
    const std::u16string lonely[] = {
        std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)) + u"x",
        u"a" + std::u16string(1, char16_t(0xDBFF)) + u"b",
        std::u16string{char16_t(0xDC00), char16_t(0xD800)},  // reversed pair
    };
    for (const std::u16string& text : lonely) {
        const std::string utf8 = Utf16ToUtf8(text);
        EXPECT_TRUE(platform::IsValidUtf8(utf8));
        // Valid output alone would also result from dropping the surrogate, so the bytes of U+FFFD
        // must be present.
        EXPECT_NE(utf8.find("\xEF\xBF\xBD"), std::string::npos);
    }
    // A null pointer converts to an empty string in both directions; the cast selects the pointer
    // overload.
    EXPECT_EQ(Utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(Utf8ToUtf16(static_cast<const char*>(nullptr)), u"");
}

TEST(UnicodeTest, MultiByteToWideCharProbesThenConverts)
{
    const char* text = "\xC3\xA4-\xE2\x82\xAC";  // "ä-€"
    // -1: the terminator counts.
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    // Three characters plus the terminator: the count is in UTF-16 units, not in the six bytes of
    // the source.
    EXPECT_EQ(needed, 4);
    char16_t buffer[8] = {};
    // CP_ACP decodes the same bytes to the same text, so the default code page behaves as UTF-8
    // here.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, 8), 4);
    EXPECT_EQ(std::u16string(buffer), u"ä-€");

    // An explicit length converts exactly those bytes, without a terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 2, nullptr, 0), 1);

    // The error value is cleared first so that one left by an earlier call cannot satisfy the
    // check.
    SetLastError(0);
    // Three units hold the text but not its terminator, and the call then fails as a whole instead
    // of returning a partial count.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    struct BadCall {
        const char* what;
        UINT codePage;
        const char* source;
        int sourceBytes;
        char16_t* destination;
        int destinationUnits;
        DWORD error;
    };
    // A null destination is an error only together with a nonzero size; with size 0 it is the
    // probe used above. A source length of 0 is refused, not treated as an empty text.
    const BadCall bad[] = {
        {"null source", CP_UTF8, nullptr, -1, buffer, 8, ERROR_INVALID_PARAMETER},
        {"empty source", CP_UTF8, text, 0, buffer, 8, ERROR_INVALID_PARAMETER},
        {"null destination with size", CP_UTF8, text, -1, nullptr, 8, ERROR_INVALID_PARAMETER},
        {"unknown code page", 932, text, -1, buffer, 8, ERROR_INVALID_PARAMETER},
    };
    for (const BadCall& call : bad) {
        // Every case expects the same error code, so without this reset one case could pass on the
        // value left by the one before it.
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(call.codePage, 0, call.source, call.sourceBytes, call.destination,
                                      call.destinationUnits),
                  0)
            << call.what;
        EXPECT_EQ(GetLastError(), call.error) << call.what;
    }

    // Invalid input: replaced by default, refused with MB_ERR_INVALID_CHARS.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, buffer, 8), 2);
    // The valid "a" stays in unit 0, and the bad byte takes one unit of its own.
    EXPECT_EQ(buffer[1], platform::kReplacementCharacter);
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(UnicodeTest, WideCharToMultiByteProbesThenConverts)
{
    const char16_t* text = u"\u00E4\U0001F600";
    // Two bytes for the first letter, four for the surrogate pair and one for the terminator make
    // 7.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 7);
    char buffer[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr), 7);
    EXPECT_STREQ(buffer, "\xC3\xA4\xF0\x9F\x98\x80");

    SetLastError(0);
    // Four bytes would hold the first letter but not the four-byte sequence after it; the result
    // is 0, not the two bytes that fit.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // UTF-8 has no default character: passing one is an error, as on Windows.
    BOOL usedDefault = FALSE;
    SetLastError(0);
    // The pointer for the used-default flag is enough to cause the error, even though no default
    // character is given.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A high surrogate directly before the terminator has no partner, which the strict flag turns
    // into an error instead of a replacement.
    const char16_t lone[] = {u'a', char16_t(0xD800), 0};
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, buffer, sizeof buffer, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(UnicodeTest, LegacyWesternCodePages)
{
    // Windows-1252: 0x80 is the euro sign, 0xE4 is a-umlaut.
    const char legacy[] = "\x80 \xE4 \x9F";
    char16_t wide[8] = {};
    // Each byte gives one UTF-16 unit: five characters and the terminator. Byte 0x9F maps to
    // U+0178 and not to the control character with the same number.
    EXPECT_EQ(MultiByteToWideChar(CP_WINDOWS_1252, 0, legacy, -1, wide, 8), 6);
    EXPECT_EQ(std::u16string(wide), u"€ ä \u0178");

    char back[8] = {};
    // Starting from TRUE shows that the call itself writes FALSE when no character had to be
    // replaced.
    BOOL usedDefault = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_WINDOWS_1252, 0, wide, -1, back, sizeof back, nullptr, &usedDefault), 6);
    EXPECT_STREQ(back, legacy);
    EXPECT_FALSE(usedDefault);

    // Characters without a byte become the default character.
    EXPECT_EQ(WideCharToMultiByte(CP_ISO_8859_1, 0, u"\u20AC\u00E4", 2, back, sizeof back, "#", &usedDefault), 2);
    // With an explicit source length no terminator is written, so the string is built from exactly
    // two bytes: "#" for the euro sign and E4 for the letter.
    EXPECT_EQ(std::string(back, 2), "#\xE4");
    EXPECT_TRUE(usedDefault);
}

}  // namespace
