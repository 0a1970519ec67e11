/*
 * Checks the BSTR functions and their UTF-8 conversions. A table of matching UTF-16 and UTF-8
 * texts is run in both directions, and separate tests take null, a text cut at its first zero, an
 * oversized length and malformed input. Strings made for a test are held in UniqueBstr, so a
 * failed assertion still frees them.
 */
#include "platform/com/Bstr.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using comtest::UniqueBstr;

struct TextCase {
    std::u16string utf16;
    std::string utf8;
};

const TextCase kTexts[] = {
    {u"", ""},
    {u"abc", "abc"},
    {std::u16string(u"a\0b\0", 4), std::string("a\0b\0", 4)},  // embedded zeros
    {u"Gr\u00FC\u00DFe \u20AC", "Gr\xC3\xBC\xC3\x9F"
                                "e \xE2\x82\xAC"},  // two- and three-byte forms
    {u"\U0001F600!", "\xF0\x9F\x98\x80!"},          // a surrogate pair
};

TEST(Bstr, KeepsLengthEmbeddedZerosAndConvertsAtTheBoundary)
{
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(c.utf8);
        UniqueBstr text(SysAllocStringLen(c.utf16.data(), static_cast<UINT>(c.utf16.size())));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(SysStringLen(text.get()), c.utf16.size());
        // The byte length counts two bytes a unit and leaves out the terminator: "abc" gives 3
        // units and 6 bytes.
        EXPECT_EQ(SysStringByteLen(text.get()), c.utf16.size() * 2);
        EXPECT_EQ(platform::BstrView(text.get()), c.utf16);
        EXPECT_EQ(text.get()[c.utf16.size()], u'\0');
        EXPECT_EQ(platform::BstrToUtf8(text.get()), c.utf8);

        UniqueBstr fromUtf8(platform::BstrFromUtf8(c.utf8));
        ASSERT_NE(fromUtf8, nullptr);
        EXPECT_EQ(platform::BstrView(fromUtf8.get()), c.utf16);
    }
}

TEST(Bstr, AllocStringStopsAtTheFirstZero)
{
    const OLECHAR source[] = {u'a', u'b', u'\0', u'c', u'\0'};
    UniqueBstr text(SysAllocString(source));
    EXPECT_EQ(SysStringLen(text.get()), 2u);
    EXPECT_EQ(platform::BstrView(text.get()), u"ab");
}

TEST(Bstr, NullStringsAndZeroFilledAllocation)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(platform::BstrToUtf8(nullptr), "");
    SysFreeString(nullptr);

    UniqueBstr text(SysAllocStringLen(nullptr, 4));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(platform::BstrView(text.get()), std::u16string(4, u'\0'));
    // 0x7FFFFFFF units are 0xFFFFFFFE bytes, which leaves no room in 32 bits for the length prefix
    // and terminator. The refusal must come before the one-character source is read.
    EXPECT_EQ(SysAllocStringLen(u"x", 0x7FFFFFFF), nullptr);
}

TEST(Bstr, InvalidUtf8BecomesReplacementCharacters)
{
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFb" would
    // be one escape.
    UniqueBstr text(platform::BstrFromUtf8("a\xFF"
                                           "b"));
    EXPECT_EQ(platform::BstrView(text.get()), u"a\uFFFDb");
}

}  // namespace
