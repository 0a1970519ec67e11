// The hexadecimal encodings of wide texts (ZRTextHex.h): known forms, round trips and damaged
// input that must neither crash nor read past the text.
#include "vqlib/vqbas/util/ZRTextHex.h"

#include <gtest/gtest.h>

TEST(ZRTextHex, HexTextHasTheMarkAndLittleEndianUnits)
{
    EXPECT_EQ(UnicodeToHexText(u"\u00e4"), "FFFEE400");
    EXPECT_EQ(UnicodeToHexText(u"A\u20ac"), "FFFE4100AC20");
    EXPECT_EQ(UnicodeToHexText(nullptr), "FFFE");
    EXPECT_EQ(HexTextToUnicode("FFFEE400"), CStringW(u"\u00e4"));

    const struct {
        const char* hex;
        std::u16string expected;
    } damaged[] = {
        {"", u""},
        {"FFFE4", u""},                      // odd length
        {"FEFF4100", u""},                   // no mark
        {"FFFE410042", u"A"},                // the incomplete last group is ignored
        {"FFFEZZ00", std::u16string(1, 0)},  // "00ZZ": no digit after the zeros gives 0
        {"FFFE4Z00", u"\u0004"},             // "004Z": the digits before the Z
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexTextToUnicode(c.hex).StdString(), c.expected);
    }
}

TEST(ZRTextHex, Utf8HexRoundTripsAnyText)
{
    EXPECT_EQ(UnicodeToUTF8Hex(u"AB"), "4241");  // bytes from the last to the first
    EXPECT_EQ(UnicodeToUTF8Hex(u"\u00e4"), "A4C3");
    const char16_t* texts[] = {u"", u"plain", u"Gr\u00fc\u00dfe \u20ac", u"\U0001F600 smile", u"\u4e2d\u6587"};
    for (const char16_t* text : texts) {
        SCOPED_TRACE(testing::Message() << CString(CStringW(text)));
        const CString hex = UnicodeToUTF8Hex(text);
        EXPECT_EQ(UTF8HexToUnicode(hex), CStringW(text));
        EXPECT_EQ(UnicodeToUTF8HexWide(text), CStringW(hex));
        EXPECT_EQ(UTF8HexToUnicode(UnicodeToUTF8HexWide(text).GetString()), CStringW(text));
        EXPECT_EQ(HexTextToUnicode(UnicodeToHexText(text)), CStringW(text));
    }
    EXPECT_EQ(UTF8HexToUnicode("a4c3"), CStringW(u"\u00e4"));  // lower-case digits are read too
    EXPECT_EQ(UTF8HexToUnicode("14241"), CStringW(u"AB"));     // a lone first digit is ignored
    EXPECT_EQ(UTF8HexToUnicode("4100"), CStringW(u"A"));       // zero bytes are skipped
    EXPECT_EQ(UTF8HexToUnicode(static_cast<const char*>(nullptr)), CStringW());
}

TEST(ZRTextHex, WideAndNarrowConvert)
{
    EXPECT_EQ(WideToAnsi(u"Gr\u00fc\u00dfe"), "Grüße");
    EXPECT_EQ(AnsiToWide("Grüße"), CStringW(u"Gr\u00fc\u00dfe"));
    EXPECT_EQ(WideToAnsi(nullptr), "");
}
