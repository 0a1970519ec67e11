// CString: extraction and search with MFC's clamping, editing, trimming, tokenizing, the raw
// buffer protocol, comparisons and operators, UTF-8 <-> UTF-16 and the string-table hook.
#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <functional>
#include <map>
#include <unordered_set>

namespace {

// Exercises the narrow and wide string classes mostly through tables: a row holds a label, an
// input and the expected outcome, and a loop runs the rows and prints the label when one fails.
// Extraction rows return a new string, while editing rows change a fresh string in place and check
// both the returned number and the text left behind. Tokenizing goes through a helper that repeats
// the call until the position turns to -1. The buffer and formatting tests reuse one string from
// step to step, so their order matters. The string-table test replaces a provider shared by the
// process and puts the former one back at the end.
struct ExtractCase {
    const char* what;
    // The source arrives const, so rows for in-place edits such as Trim or MakeUpper copy it first
    // and return the edited copy.
    std::function<CString(const CString&)> call;
    const char* source;
    const char* expected;
};

TEST(CStringTest, ExtractionClampsLikeMfc)
{
    // Out-of-range arguments are clamped, not rejected. Mid(-3, 2) on "abcdefg" gives "ab": the
    // start moves up to 0 and the count stays 2, it is not shortened by the three missing
    // positions. Case changes touch ASCII letters only, and reversing moves whole UTF-8 sequences.
    // Some literals are split because a \x escape takes every hex digit that follows: "\x9F"
    // directly before "e1" would otherwise be read as one number.
    const ExtractCase cases[] = {
        {"Mid in range", [](const CString& s) { return s.Mid(2, 3); }, "abcdefg", "cde"},
        {"Mid to end", [](const CString& s) { return s.Mid(4); }, "abcdefg", "efg"},
        {"Mid count past end", [](const CString& s) { return s.Mid(5, 100); }, "abcdefg", "fg"},
        {"Mid first at end", [](const CString& s) { return s.Mid(7); }, "abcdefg", ""},
        {"Mid first past end", [](const CString& s) { return s.Mid(9, 2); }, "abcdefg", ""},
        {"Mid negative first", [](const CString& s) { return s.Mid(-3, 2); }, "abcdefg", "ab"},
        {"Mid negative count", [](const CString& s) { return s.Mid(1, -1); }, "abcdefg", ""},
        {"Left", [](const CString& s) { return s.Left(3); }, "abcdefg", "abc"},
        {"Left too many", [](const CString& s) { return s.Left(30); }, "abcdefg", "abcdefg"},
        {"Left negative", [](const CString& s) { return s.Left(-1); }, "abcdefg", ""},
        {"Right", [](const CString& s) { return s.Right(2); }, "abcdefg", "fg"},
        {"Right too many", [](const CString& s) { return s.Right(30); }, "abcdefg", "abcdefg"},
        {"Right zero", [](const CString& s) { return s.Right(0); }, "abcdefg", ""},
        {"SpanIncluding", [](const CString& s) { return s.SpanIncluding("0123456789"); }, "4711abc", "4711"},
        {"SpanIncluding none", [](const CString& s) { return s.SpanIncluding("xyz"); }, "4711abc", ""},
        {"SpanExcluding", [](const CString& s) { return s.SpanExcluding(";,"); }, "key,value;x", "key"},
        {"SpanExcluding all", [](const CString& s) { return s.SpanExcluding("#"); }, "key", "key"},
        {"Trim", [](const CString& s) { return CString(s).Trim(); }, " \t\r\n x y \v\f", "x y"},
        {"TrimLeft", [](const CString& s) { return CString(s).TrimLeft(); }, "  x ", "x "},
        {"TrimRight", [](const CString& s) { return CString(s).TrimRight(); }, "  x ", "  x"},
        {"Trim char", [](const CString& s) { return CString(s).Trim('*'); }, "**x*y**", "x*y"},
        {"Trim set", [](const CString& s) { return CString(s).Trim("<>"); }, "<<x>", "x"},
        {"Trim all away", [](const CString& s) { return CString(s).Trim(); }, "   ", ""},
        {"TrimRight set keeps inner", [](const CString& s) { return CString(s).TrimRight("0"); }, "100.500", "100.5"},
        {"MakeUpper ASCII only", [](const CString& s) { return CString(s).MakeUpper(); },
         "gr\xC3\xBC\xC3\x9F"
         "e1",
         "GR\xC3\xBC\xC3\x9F"
         "E1"},
        {"MakeLower", [](const CString& s) { return CString(s).MakeLower(); }, "AbC-\xC3\x84", "abc-\xC3\x84"},
        {"MakeReverse keeps UTF-8", [](const CString& s) { return CString(s).MakeReverse(); },
         "a\xC3\xA4"
         "b\xE2\x82\xAC",
         "\xE2\x82\xAC"
         "b\xC3\xA4"
         "a"},
    };
    for (const ExtractCase& c : cases)
        EXPECT_EQ(c.call(CString(c.source)), c.expected) << c.what;
}

TEST(CStringTest, FindReportsPositionsAndEdges)
{
    // Dots sit at 1 and 3 and the length is 5, which is what the start positions below are
    // measured against.
    const CString text("a.b.c");
    struct Case {
        const char* what;
        // Filled while the table is built, so the searches have all run before the first
        // comparison.
        int actual;
        int expected;
    };
    // The start position is inclusive: from 3 the dot at 3 is found. Unlike Mid, Find does not
    // clamp a negative start but returns -1. An empty search string matches right at the start
    // position, a null one nowhere. FindOneOf("cb") gives 2 because the earliest place in the text
    // counts ('b' at 2, 'c' at 4), not the order of the set.
    const Case cases[] = {
        {"char", text.Find('.'), 1},
        {"char from start", text.Find('.', 2), 3},
        {"char start at match", text.Find('.', 3), 3},
        {"char start past end", text.Find('.', 5), -1},
        {"char negative start", text.Find('.', -1), -1},
        {"char missing", text.Find('x'), -1},
        {"string", text.Find("b.c"), 2},
        {"string from start", text.Find(".", 2), 3},
        {"string start at end", text.Find("c", 5), -1},
        {"empty string at start", text.Find("", 2), 2},
        {"null string", text.Find(static_cast<const char*>(nullptr)), -1},
        {"ReverseFind", text.ReverseFind('.'), 3},
        {"ReverseFind missing", text.ReverseFind('x'), -1},
        {"FindOneOf", text.FindOneOf("cb"), 2},
        {"FindOneOf none", text.FindOneOf("xyz"), -1},
        {"FindOneOf empty set", text.FindOneOf(""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(CStringTest, EditingReturnsCountsAndLengths)
{
    struct Case {
        const char* what;
        const char* source;
        // Takes the string by reference, since the row checks the text after the edit as well as
        // the returned number.
        std::function<int(CString&)> edit;
        int expectedResult;
        const char* expectedText;
    };
    // The meaning of the result depends on the method: Replace and Remove return how many matches
    // they handled, Insert and Delete the new length. So Delete(4, 10) on "abcdef" gives 4, the
    // length of "abcd", though only two characters went. Replace continues after the text it has
    // put in: "." to "..." counts 1 and does not match its own dots. An empty search text changes
    // nothing and returns 0.
    const Case cases[] = {
        {"Replace string", "a--b--c", [](CString& s) { return s.Replace("--", "+"); }, 2, "a+b+c"},
        {"Replace grows", "x.y", [](CString& s) { return s.Replace(".", "..."); }, 1, "x...y"},
        {"Replace non-overlapping", "aaaa", [](CString& s) { return s.Replace("aa", "b"); }, 2, "bb"},
        {"Replace with nothing", "a, b, c", [](CString& s) { return s.Replace(", ", ""); }, 2, "abc"},
        {"Replace with NULL", "abcabc", [](CString& s) { return s.Replace("b", nullptr); }, 2, "acac"},
        {"Replace empty old", "abc", [](CString& s) { return s.Replace("", "x"); }, 0, "abc"},
        {"Replace missing", "abc", [](CString& s) { return s.Replace("zz", "x"); }, 0, "abc"},
        {"Replace char", "a\\b\\c", [](CString& s) { return s.Replace('\\', '/'); }, 2, "a/b/c"},
        {"Remove", "1,000,000", [](CString& s) { return s.Remove(','); }, 2, "1000000"},
        {"Insert char", "ac", [](CString& s) { return s.Insert(1, 'b'); }, 3, "abc"},
        {"Insert past end appends", "ab", [](CString& s) { return s.Insert(99, "cd"); }, 4, "abcd"},
        {"Insert negative prepends", "b", [](CString& s) { return s.Insert(-5, "a"); }, 2, "ab"},
        {"Delete", "abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, "adef"},
        {"Delete past end", "abcdef", [](CString& s) { return s.Delete(4, 10); }, 4, "abcd"},
        {"Delete at end", "abc", [](CString& s) { return s.Delete(3); }, 3, "abc"},
    };
    for (const Case& c : cases) {
        CString text(c.source);
        EXPECT_EQ(c.edit(text), c.expectedResult) << c.what;
        EXPECT_EQ(text, c.expectedText) << c.what;
    }
}

// Collects the tokens by calling Tokenize with the same position variable until it becomes -1.
// With `positions` given, it also records the position after each call.
std::vector<std::string> TokensOf(const CString& text, const char* delimiters, std::vector<int>* positions = nullptr)
{
    std::vector<std::string> tokens;
    int position = 0;
    // Bounds the calls so that a Tokenize that never reports the end fails the test instead of
    // hanging it. One call is needed to see the end, so texts of up to 99 tokens fit.
    for (int guard = 0; guard < 100; ++guard) {
        const CString token = text.Tokenize(delimiters, position);
        // Recorded before the end check, so the closing -1 is part of the list.
        if (positions != nullptr)
            positions->push_back(position);
        // The end is a call of its own: the last real token still comes with a position other than
        // -1, and only the next call gives -1 with an empty token.
        if (position == -1) {
            EXPECT_TRUE(token.IsEmpty());
            return tokens;
        }
        tokens.emplace_back(token.GetString());
    }
    // FAIL() would not compile here, because it returns without a value and this function returns
    // a vector.
    ADD_FAILURE() << "Tokenize did not finish";
    return tokens;
}

TEST(CStringTest, TokenizeSkipsDelimiterRunsAndEndsWithMinusOne)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Runs of delimiters, also at either end, give no empty tokens, so ",,," yields none. With an
    // empty delimiter set the whole text is one token.
    const Case cases[] = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {",,a;;b,;", ",;", {"a", "b"}},
        {"single", ",", {"single"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"no delimiters here", "", {"no delimiters here"}},
        {"  key = value ", " =", {"key", "value"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TokensOf(c.text, c.delimiters), c.tokens) << c.text;

    // After "ab" the position is 3, just past the comma. "cd" ends with the text, whose length is
    // 5, and the position becomes 6, one past the length; the call after that finds nothing and
    // sets -1.
    std::vector<int> positions;
    TokensOf("ab,cd", ",", &positions);
    EXPECT_EQ(positions, (std::vector<int>{3, 6, -1}));
}

TEST(CStringTest, GetBufferAndReleaseBuffer)
{
    CString text("abc");
    // Room for 16 characters plus the terminator, hence the 17 given to snprintf.
    char* buffer = text.GetBuffer(16);
    std::snprintf(buffer, 17, "%s-%d", "written", 42);
    // Without an argument the new length is taken from the first NUL in the buffer, here 10.
    // Writing through the raw pointer does not itself tell the string its length.
    text.ReleaseBuffer();
    EXPECT_EQ(text, "written-42");
    EXPECT_EQ(text.GetLength(), 10);

    // A smaller request keeps the text; an explicit length cuts it.
    buffer = text.GetBuffer(2);
    EXPECT_STREQ(buffer, "written-42");
    text.ReleaseBuffer(7);
    EXPECT_EQ(text, "written");

    // Cuts "written" to "wri" at once; the write to the first character then makes it "xri".
    char* exact = text.GetBufferSetLength(3);
    exact[0] = 'x';
    text.ReleaseBuffer();
    EXPECT_EQ(text, "xri");

    // Embedded NUL: ReleaseBuffer(-1) ends at the first one.
    buffer = text.GetBuffer(8);
    // Six bytes: the two letters, the embedded NUL, "cd" and the literal's own terminator. They
    // fit the eight characters asked for.
    std::memcpy(buffer, "ab\0cd", 6);
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 2);
}

TEST(CStringTest, ConstructionAndAccess)
{
    // The cast selects the constructor taking a C string; a null pointer there gives an empty
    // string.
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString('-', -2), "");
    EXPECT_EQ(CString("abcdef", 3), "abc");
    EXPECT_EQ(CString(std::string("std")), "std");
    // An explicit length is taken as it is, so the NUL in the middle counts and the length is 3,
    // not 1.
    const CString withNul("a\0b", 3);
    EXPECT_EQ(withNul.GetLength(), 3);

    CString text("abc");
    EXPECT_EQ(text.GetAt(1), 'b');
    // Reading past the end yields NUL; the text has only three characters.
    EXPECT_EQ(text.GetAt(7), '\0');
    text.SetAt(0, 'X');
    EXPECT_EQ(text, "Xbc");
    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(text.GetString(), "");
}

TEST(CStringTest, OperatorsCompileAndCompareWithEveryOperandKind)
{
    const CString abc("abc");
    // Indexing must compile with an int and with a size_t, although the class also converts to a
    // plain pointer that could be indexed.
    const size_t index = 2;
    EXPECT_TRUE(abc[0] == 'a');
    EXPECT_EQ(abc[index], 'c');
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE("abc" == abc);
    EXPECT_TRUE(abc != "abd");
    EXPECT_TRUE("abd" != abc);
    EXPECT_TRUE(CString("x") == 'x');
    EXPECT_TRUE(abc < "abd");
    EXPECT_TRUE("abb" < abc);
    EXPECT_TRUE(abc > CString("ab"));
    EXPECT_TRUE(abc >= "abc");
    // The lead byte 0xC3 is 195 and 'z' is 122. As a signed char the byte would be -61 and sort
    // first.
    EXPECT_TRUE(CString("\xC3\xA4") > "z") << "bytes compare unsigned, as strcmp";
    EXPECT_EQ("<" + abc + '>', "<abc>");
    EXPECT_EQ('[' + abc + "]", "[abc]");
    EXPECT_EQ(abc + abc, "abcabc");
    CString sum;
    sum += abc;
    sum += '-';
    sum += "x";
    sum += std::string("y");
    EXPECT_EQ(sum, "abc-xy");
    // The implicit conversion lets a CString be passed where a C string is expected.
    const char* raw = abc;
    EXPECT_STREQ(raw, "abc");
    EXPECT_STREQ(static_cast<LPCTSTR>(abc), "abc");

    // Inserted as b, a and read back as a first, so the order comes from operator<.
    std::map<CString, int> ordered{{"b", 2}, {"a", 1}};
    EXPECT_EQ(ordered.begin()->first, "a");
    // The second "x" must hash and compare equal to the first, which leaves two entries.
    std::unordered_set<CString> hashed{"x", "y", "x"};
    EXPECT_EQ(hashed.size(), 2u);
}

TEST(CStringTest, CompareFamilies)
{
    struct Case {
        const char* left;
        const char* right;
        int compare;
        int compareNoCase;
    };
    // The results must be exactly -1, 0 or 1, not just of the right sign. "abc" against "ABC"
    // gives 1 because 'a' (97) is above 'A' (65), and 0 once case is folded. The last pair differs
    // only in its second byte, 0xA4 against 0x84, so it gives 1 both ways.
    const Case cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0}, {"ABC", "abd", -1, -1},
        {"ab", "abc", -1, -1}, {"abc", "", 1, 1},    {"\xC3\xA4", "\xC3\x84", 1, 1},  // non-ASCII is never folded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CString(c.left).Compare(c.right), c.compare) << c.left << " " << c.right;
        EXPECT_EQ(CString(c.left).CompareNoCase(c.right), c.compareNoCase) << c.left << " " << c.right;
    }
    // A null argument is accepted and sorts below "a", just as the empty string sorts below "abc"
    // in the table.
    EXPECT_EQ(CString("a").Compare(nullptr), 1);
    EXPECT_EQ(CString("abc").Collate("abd"), -1);
}

TEST(CStringTest, FormatGoesThroughTheSafeFormatter)
{
    CString text;
    text.Format("%d|%5.2f|%-4s|%c|%x|%%", 42, 3.14159, "ab", 'z', 255u);
    EXPECT_EQ(text, "42| 3.14|ab  |z|ff|%");

    // Both values need more than 32 bits, so an argument read at half its width would show.
    text.Format("%" PRId64 " %" PRIu64, INT64_C(-9000000000), UINT64_C(18000000000));
    EXPECT_EQ(text, "-9000000000 18000000000");

    // Windows' "%I64d" works when the format comes from outside the compiler's sight.
    const char* windowsFormat = "%I64d/%I64u/%I32d";
    text.Format(windowsFormat, INT64_C(-5), UINT64_C(6), 7);
    EXPECT_EQ(text, "-5/6/7");

    text.AppendFormat(" +%03d", 9);
    EXPECT_EQ(text, "-5/6/7 +009");

    // A refused format leaves nothing (the caller decides what to show instead).
    int written = 0;
    // %n would store a count through the pointer. The whole format is refused, not just that part:
    // the earlier text is gone, the %s is not printed and `written` keeps its 0.
    const char* hostile = "%s%n";
    text.Format(hostile, "x", &written);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(written, 0);

    // A long result is not cut at any internal buffer size.
    text.Format("%2000d", 1);
    // The width pads the single digit with 1999 spaces.
    EXPECT_EQ(text.GetLength(), 2000);
}

TEST(CStringTest, WideStringsConvertAndFormat)
{
    const CString utf8("Gr\xC3\xBC\xC3\x9F"
                       "e \xE2\x82\xAC \xF0\x9F\x98\x80");
    // Converting to the wide class decodes UTF-8 into UTF-16, and converting back must give the
    // same bytes.
    const CStringW wide = utf8;
    EXPECT_EQ(wide.StdString(), u"Grüße € \U0001F600");
    EXPECT_EQ(wide.GetLength(), 10) << "the emoji takes two UTF-16 units";
    const CString back = wide;
    EXPECT_EQ(back, utf8);

    CStringW formatted;
    // In the wide Format a plain %s takes a UTF-16 string and %hs a narrow one. 2.25 is exactly
    // halfway between 2.2 and 2.3 and goes to the even digit, hence "2.2", padded to width 5.
    formatted.Format(u"%s=%d [%hs] %-3c|%5.1f", u"Länge", 12, "narrow", u'x', 2.25);
    EXPECT_EQ(formatted.StdString(), u"Länge=12 [narrow] x  |  2.2");

    // The emoji is a surrogate pair. Reversing unit by unit would swap its halves and leave
    // invalid UTF-16, so the pair must move as one.
    CStringW reversed(u"a\U0001F600b");
    reversed.MakeReverse();
    EXPECT_EQ(reversed.StdString(), u"b\U0001F600a");
    EXPECT_EQ(CStringW(u"Mixed").MakeUpper().StdString(), u"MIXED");
}

TEST(CStringTest, LoadStringUsesTheRegisteredTable)
{
    // Expects that no provider knowing id 100 is registered yet, so a test that left one behind
    // would break this check.
    const CString before = CString().LoadString(100) ? "found" : "missing";
    EXPECT_EQ(before, "missing");

    // Returns the provider that was set before, which is kept for the last line of the test. The
    // callback supplies UTF-8 and returns false for an id it does not know, which makes LoadString
    // fail.
    const auto previous = platform::SetStringResourceProvider([](UINT id, std::string& text) {
        if (id == 100) {
            text = "Value %d of \xC3\xBC";
            return true;
        }
        return false;
    });
    CString text;
    EXPECT_TRUE(text.LoadString(100));
    EXPECT_EQ(text, "Value %d of \xC3\xBC");
    EXPECT_FALSE(text.LoadString(101));

    CString formatted;
    // An unsigned first argument is a string id: the loaded text "Value %d of ..." becomes the
    // format and 7 fills it.
    formatted.Format(100u, 7);
    EXPECT_EQ(formatted, "Value 7 of \xC3\xBC");

    CStringW wide;
    // The wide class uses the same provider and converts its UTF-8 text.
    EXPECT_TRUE(wide.LoadString(100));
    EXPECT_EQ(wide.StdString(), u"Value %d of ü");

    // MAKEINTRESOURCE-style construction loads the string too.
    const CString fromId(reinterpret_cast<const char*>(static_cast<uintptr_t>(100)));
    EXPECT_EQ(fromId, "Value %d of \xC3\xBC");

    // The checks above are EXPECTs, which do not leave the test, so the former provider comes back
    // even when one of them fails.
    platform::SetStringResourceProvider(previous);
}

}  // namespace
