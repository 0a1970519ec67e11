// Text helpers: formatting with its fallback, replacing, splitting, the natural sort and the
// time-stamp names.
#include "vqlib/vqbas/util/ZRString.h"

#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zrtest::ToVector;

// Checks the text helpers, mostly with tables of inputs and expected results that a loop runs
// through one function. FormatThrough packs its variable arguments into a va_list for
// FormatStringV, so the format tests can try formats held in variables. The list tests turn a
// CStringList into a vector with ToVector before comparing, which fixes both content and order.
// The time-stamp and last-error tests use fixed numbers, so their results do not depend on the
// clock or on an earlier failure.
CString FormatThrough(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString result = FormatStringV(format, args);
    va_end(args);
    return result;
}

}  // namespace

TEST(ZRStringTest, FormatStringFormatsAndFallsBackToTheFormatOnARefusedOne)
{
    // 2.25 is exact in binary, so rounding to one digit is a tie that goes to the even 2.2; zeros
    // then fill it to width 5.
    EXPECT_EQ(FormatString("%d-%s-%05.1f", 7, "x", 2.25), "7-x-002.2");
    // Formats that could write memory or read beyond the arguments give the format itself.
    for (const char* bad : {"%n", "abc %n def", "%hn", "%5", "%ls", "%q%"}) {
        SCOPED_TRACE(bad);
        // Just one int is passed, so "%ls" would take it for a pointer. The format must therefore
        // be refused before any conversion runs, and it comes back whole, plain text included.
        EXPECT_EQ(FormatThrough(bad, 1), bad);
    }
    const char* windowsFormat = "%I64d";
    // The value needs more than 32 bits, so a conversion that dropped the 64-bit size would show
    // up here.
    EXPECT_EQ(FormatThrough(windowsFormat, static_cast<long long>(-12345678901LL)), "-12345678901");
    EXPECT_FALSE(CZRInvalidParamGuard::IsActive());
    {
        CZRInvalidParamGuard guard;
        EXPECT_TRUE(CZRInvalidParamGuard::IsActive());
    }
    EXPECT_FALSE(CZRInvalidParamGuard::IsActive());  // nothing stays installed behind the guard
}

TEST(ZRStringTest, ReplaceStringDoesNotRescanInsertedText)
{
    // In "aaa" each of the three original letters is replaced once, giving six; searching the
    // inserted "aa" again would never end. An empty search text leaves the input as it is.
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, {"a-b-c", "-", "--", "a--b--c"}, {"abc", "", "x", "abc"},
        {"abcabc", "bc", "", "aa"},   {"xyz", "q", "r", "xyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReplaceString(c.text, c.search, c.replacement), c.expected);
    }
}

TEST(ZRStringTest, SplitStringTrimsAndSwallowsRepeatedSeparators)
{
    // The trim flags name the sides of each piece, not the pieces: with trimLeft alone, "  a = b
    // " gives "a " and "b  ", both without leading blanks and both with their trailing ones. A run
    // of separators such as "==" counts as one.
    struct Case {
        const char* text;
        const char* separator;
        bool trimLeft;
        bool trimRight;
        bool found;
        const char* left;
        const char* right;
    } cases[] = {
        {"key == value", "=", true, true, true, "key", "value"},
        {"key == value", "=", false, false, true, "key ", " value"},
        {"no separator", "=", true, true, false, "no separator", ""},
        {"a;;;b", ";", true, true, true, "a", "b"},
        {"  a = b  ", "=", true, false, true, "a ", "b  "},
        {"x", "", true, true, false, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old values show that both outputs are overwritten even when no separator is found:
        // left then gets the whole text and right becomes empty.
        CString left = "old";
        CString right = "old";
        EXPECT_EQ(SplitString(c.text, c.separator, left, right, c.trimLeft, c.trimRight), c.found);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

TEST(ZRStringTest, SplitToListDropsEmptyPartsAndAppendsOnRequest)
{
    CStringList list;
    SplitToList("a; b;; c;", ";", list);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"a", "b", "c"}));
    // The last argument keeps the three earlier entries; the calls without it empty the list
    // first.
    SplitToList("\\\\one\\two\\\\three\\", "\\", list, true);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"a", "b", "c", "one", "two", "three"}));
    SplitToList("   ", ";", list);
    EXPECT_TRUE(list.IsEmpty());
    SplitToList("HARRIER001; HARRIER002; HARRIER003, LABEL, NCVIEW1", ";", list);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"HARRIER001", "HARRIER002", "HARRIER003, LABEL, NCVIEW1"}));
}

TEST(ZRStringTest, NaturalCompareOrdersNumbersByValueAndIgnoresCase)
{
    // Digit runs compare by value, so 9 comes before 10 and leading zeros do not count (x007
    // equals x7). The 20-digit number is already beyond 64 bits, so converting the runs to
    // integers would overflow.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"item9", "item10", -1},
        {"Item2", "item2", 0},
        {"a2b", "a10", -1},
        {"build10", "build9", 1},
        {"abc", "abd", -1},
        {"", "", 0},
        {"a", "", 1},
        {"x007", "x7", 0},
        {"n99999999999999999999", "n100000000000000000000", -1},  // longer than any int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int result = NaturalCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because its sign is all that the table fixes.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(ZRStringTest, SortStringListSortsNaturallyAlsoLongSortedLists)
{
    CStringList list;
    for (const char* text : {"b10", "B2", "a"})
        list.AddTail(text);
    SortStringList(list);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"a", "B2", "b10"}));

    // Already sorted and reversed input of 200000 texts: the sort must neither overflow the
    // stack nor lose or duplicate a text.
    for (const bool reversed : {false, true}) {
        CStringList many;
        constexpr int kCount = 200000;
        for (int i = 0; i < kCount; ++i)
            many.AddTail(FormatString("n%d", reversed ? kCount - 1 - i : i));
        SortStringList(many);
        int expected = 0;
        // The numbers run from 0 without gaps, so the text at position i must be "n" followed by
        // i. ASSERT stops at the first mismatch instead of reporting up to 200000 of them.
        for (POSITION pos = many.GetHeadPosition(); pos != nullptr; ++expected)
            ASSERT_EQ(many.GetNext(pos), FormatString("n%d", expected));
        // Catches texts lost at the end, where the loop would simply stop early.
        EXPECT_EQ(expected, kCount);
    }

    std::vector<CString> texts = {"x3", "x1", "x2", "x10"};
    std::vector<CString*> entries;
    for (CString& text : texts)
        entries.push_back(&text);
    // Both bounds are inclusive, hence 0 and 3 for four entries. The check reads texts, not
    // entries, so the sort has to exchange the strings behind the pointers.
    QuickSortNaturalDescending(entries.data(), 0, 3);
    EXPECT_EQ(texts, (std::vector<CString>{"x10", "x3", "x2", "x1"}));
}

TEST(ZRStringTest, TimeStampNamesAndTheirWayBack)
{
    // A name is the optional year, three digits for the day counted from 0 and five for the second
    // of the day. 13 May 2024 has 31+29+31+30+12 = 133 days before it, and 10:00:01 is second
    // 36001, giving 2024 133 36001.
    struct Case {
        int64_t time;
        bool withYear;
        const char* name;
    } cases[] = {
        {1715594401, true, "202413336001"},  // 13 May 2024 10:00:01 UTC
        {5, false, "00000005"},
        {1704067199, true, "202336486399"},  // 31 Dec 2023 23:59:59 UTC, day 364
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeTimeStampName(c.time, c.withYear), c.name);
    }
    EXPECT_EQ(MakeTimeFromStamp(2024, 0, 0, true), 1704067200);  // 1 Jan 2024 00:00:00 UTC
    EXPECT_EQ(MakeTimeFromStamp(2024, 133, 36001, true), 1715594401);
    EXPECT_EQ(MakeTimeFromStamp(2023, 365, 0, true), 1704067200);  // normalised into the next year
}

TEST(ZRStringTest, LastErrorTextIsTheSystemTextWithALineEnd)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    const CString text = GetLastErrorText();
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(text.Right(2), "\r\n");
    // An unknown code must give an empty text, not a lone line end.
    SetLastError(0x7FFFABCD);  // no text for it
    EXPECT_TRUE(GetLastErrorText().IsEmpty());
}
