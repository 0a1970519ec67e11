// The text functions of ZRText.h, case tables per function.
#include "vqlib/vqbas/util/ZRText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs each text function over a table of inputs and expected results, with SCOPED_TRACE naming
// the failing row. Items copies a CStringList into a vector, keeping order and empty entries, so
// that list results can be compared as a whole. Where a list is passed in, it often holds an entry
// beforehand, which shows whether the function empties it or appends. Many rows fix results at the
// edges: null and empty texts, missing markers, and widths too small for the text.
std::vector<std::string> Items(const CStringList& list)
{
    std::vector<std::string> items;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        items.emplace_back(list.GetNext(pos).GetString());
    return items;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(ZRText, ReplacingAndCounting)
{
    EXPECT_EQ(SpacesToUnderscores("my app 2"), "my_app_2");
    EXPECT_EQ(SpacesToUnderscores("a\tb c"), "a\tb_c");  // blanks only
    EXPECT_EQ(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
    // A zero as the replacement ends the text at the first dot.
    EXPECT_EQ(ReplaceChar("ab.cd.e", '.', '\0'), "ab");
    EXPECT_EQ(ReplaceChar(nullptr, '.', '/'), "");

    // Matches may overlap: "aa" starts at positions 0, 1 and 2 of "aaaa", so it counts 3. An empty
    // part is found at every position including the end, which gives length + 1: 4 for "abc" and 1
    // for "". A null text counts 0.
    const struct {
        const char* text;
        const char* part;
        unsigned count;
    } counts[] = {{"aaaa", "aa", 3}, {"aaa", "aa", 2},    {"abc", "", 4},   {"", "", 1},
                  {"abc", "x", 0},   {"abcabc", "bc", 2}, {nullptr, "a", 0}};
    for (const auto& c : counts) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(null)") << " / " << c.part);
        EXPECT_EQ(CountSubstring(c.text, c.part), c.count);
    }
    EXPECT_EQ(CountSubstring("banana", 'a'), 3u);

    EXPECT_TRUE(EqualsNoCase(CString("Cockpit.INI"), "cockpit.ini"));
    // The umlaut takes more than one byte in UTF-8, so folding byte by byte as ASCII would miss
    // it.
    EXPECT_TRUE(EqualsNoCase("ÄPFEL", "äpfel"));
    EXPECT_FALSE(EqualsNoCase("abc", "abd"));
    EXPECT_LT(CompareNoCaseMB("Alpha", "beta"), 0);
    EXPECT_EQ(CompareNoCaseMB("STRASSE", "strasse"), 0);
    EXPECT_GT(CompareNoCaseMB("b", "A"), 0);
}

TEST(ZRText, SplittingKeepsOrDropsEmptyPieces)
{
    // Empty pieces at the start and in the middle are kept, but a separator at the very end adds
    // none: "a,,b," gives three pieces, not four. An empty text still gives one empty piece, and
    // an empty separator leaves the text whole.
    const struct {
        const char* text;
        const char* separator;
        Strings expected;
    } cases[] = {
        {"a,,b,", ",", {"a", "", "b"}}, {"", ",", {""}},      {"abc", ",", {"abc"}}, {",a", ",", {"", "a"}},
        {"a::b::", "::", {"a", "b"}},   {"a,b", "", {"a,b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' at '" << c.separator << "'");
        CStringList list;
        list.AddTail("old");
        SplitToListKeepEmpty(c.text, c.separator, list);
        EXPECT_EQ(Items(list), c.expected);
    }
    CStringList list;
    list.AddTail("old");
    // The final 1 appends, so "old" stays; the calls above leave it out and replace the content.
    SplitToListKeepEmpty("x;y", ';', list, 1);
    EXPECT_EQ(Items(list), (Strings{"old", "x", "y"}));

    // Unlike the function above, this one trims the pieces and drops empty ones. It also clears
    // the three entries left from the previous call.
    SplitToList(" a; b;; c;", ';', list);
    EXPECT_EQ(Items(list), (Strings{"a", "b", "c"}));
    CString left;
    CString right;
    EXPECT_TRUE(SplitString(CString("key == value"), '=', left, right));
    EXPECT_EQ(left, "key");
    EXPECT_EQ(right, "value");
}

TEST(ZRText, TokenizeWalksTheTextAndLeavesBadPositionsAlone)
{
    // The position is input and output: each call skips leading delimiters and leaves it where the
    // next call goes on.
    int position = 0;
    EXPECT_EQ(TokenizeText(";a;;b;;", ";", position), "a");
    EXPECT_EQ(TokenizeText(";a;;b;;", ";", position), "b");
    EXPECT_EQ(TokenizeText(";a;;b;;", ";", position), "");  // only delimiters were left
    EXPECT_EQ(position, -1);
    // 5 is the length of "a;b;c", 9 lies beyond it and -1 is the end mark of an earlier walk. None
    // is a place to start from, so the position comes back unchanged.
    for (int start : {5, 9, -1}) {
        position = start;
        EXPECT_EQ(TokenizeText("a;b;c", ';', position), "");
        EXPECT_EQ(position, start);
    }
    position = 0;
    EXPECT_EQ(TokenizeText("", ";", position), "");
    // In an empty text position 0 is already the end, so it stays 0 and does not become -1. A loop
    // that waits for -1 alone would never finish here; the empty result has to end it.
    EXPECT_EQ(position, 0);
}

TEST(ZRText, TextBetweenMarkers)
{
    // A missing or empty marker gives an empty text, just as an empty content does, so the result
    // alone cannot tell these cases apart. With skipLineBreak set, one break directly after the
    // opening marker is removed, either "\r\n" or "\n".
    const struct {
        const char* text;
        const char* open;
        const char* close;
        int skipLineBreak;
        const char* expected;
    } cases[] = {
        {"[a]x[/a]", "[a]", "[/a]", 0, "x"},
        {"[a][/a]", "[a]", "[/a]", 0, ""},  // a closing marker right after the opening one is not seen
        {"<b>\r\nline</b>", "<b>", "</b>", 1, "line"},
        {"<b>\nline</b>", "<b>", "</b>", 1, "line"},
        {"<b>\r\nline</b>", "<b>", "</b>", 0, "\r\nline"},
        {"<b>\nx</b>", "<b>", "</b>", 1, "\nx"},  // two characters are kept as they are
        {"no markers", "<b>", "</b>", 0, ""},
        {"<b>open only", "<b>", "</b>", 0, ""},
        {"<b>", "<b>", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(GetTextBetween(c.text, c.open, c.close, c.skipLineBreak), c.expected);
    }
}

TEST(ZRText, ColumnsToRowsFillsBlocksColumnByColumn)
{
    // Tokens fill blocks of columns * rows, each column from top to bottom, and each row of a
    // block becomes one entry. With 2 columns and 3 rows, 1 2 3 form the first column and 4 5 6
    // the second, so the first entry is "1 4". The seventh token opens a new block, whose unused
    // rows and cells add neither entries nor separators.
    const struct {
        const char* text;
        int columns;
        int rows;
        Strings expected;
    } cases[] = {
        {"1;2;3;4;5;6", 2, 3, {"1 4", "2 5", "3 6"}},
        {"1;2;3;4;5;6;7", 2, 3, {"1 4", "2 5", "3 6", "7"}},
        {"1;;2;3;4", 2, 2, {"1 3", "2 4"}},  // the empty token is dropped
        {"1;2;3", 3, 1, {"1 2 3"}},
        {"1;2;3;4;5", 2, 2, {"1 3", "2 4", "5"}},
        {"", 2, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' " << c.columns << "x" << c.rows);
        CStringList list;
        ColumnsToRows(c.text, ";", " ", c.columns, c.rows, list);
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST(ZRText, AlignTextGivesExactlyTheWidth)
{
    // Blanks around the text are removed before it is measured. A text that is too long gives up
    // room for three dots only from width 4 on: at width 5 two characters remain, at width 3 the
    // text is just cut. Right alignment keeps the end of the text, the others keep its start.
    // Centring puts the odd blank on the right, and an unknown alignment such as 7 centres too.
    // The width counts characters, not bytes, as the umlaut rows show.
    const struct {
        const char* text;
        int width;
        int alignment;
        const char* expected;
    } cases[] = {
        {"abcdef", 5, ZRAlignLeft, "ab..."},
        {"abcdef", 5, ZRAlignCentre, "ab..."},
        {"abcdef", 5, ZRAlignRight, "...ef"},
        {"abcdef", 2, ZRAlignLeft, "ab"},
        {"abcdef", 2, ZRAlignRight, "ef"},
        {"ab", 5, ZRAlignCentre, " ab  "},
        {"ab", 5, ZRAlignLeft, "ab   "},
        {"ab", 5, ZRAlignRight, "   ab"},
        {"  ab  ", 4, ZRAlignLeft, "ab  "},
        {"abc", 3, ZRAlignLeft, "abc"},
        {"abcd", 3, ZRAlignRight, "bcd"},
        {"x", 0, ZRAlignLeft, ""},
        {"ab", 5, 7, " ab  "},
        {"äöüß", 3, ZRAlignLeft, "äöü"},
        {"äöüßé", 4, ZRAlignRight, "...é"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' in " << c.width << " align " << c.alignment);
        EXPECT_EQ(AlignText(c.text, c.width, c.alignment), c.expected);
    }
}

TEST(ZRText, CharacterClasses)
{
    // The extra characters count for every class, so '_' passes all four tests with "_-". Only the
    // low byte is looked at: 0x141 becomes 0x41. The value 0 must not match the terminating zero
    // of the extra string, and 0xE4 shows that letters outside ASCII do not count.
    const struct {
        int c;
        const char* extra;
        bool alpha;
        bool digit;
        bool alnum;
        bool hex;
    } cases[] = {
        {'a', nullptr, true, false, true, true},    {'G', nullptr, true, false, true, false},
        {'7', nullptr, false, true, true, true},    {'_', "_-", true, true, true, true},
        {'-', nullptr, false, false, false, false}, {0x141, nullptr, true, false, true, true},  // low byte 'A'
        {0, "ab", false, false, false, false},      {0xE4, nullptr, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.c);
        EXPECT_EQ(IsAlphaOrIn(c.c, c.extra), c.alpha);
        EXPECT_EQ(IsDigitOrIn(c.c, c.extra), c.digit);
        EXPECT_EQ(IsAlnumOrIn(c.c, c.extra), c.alnum);
        EXPECT_EQ(IsHexDigitOrIn(c.c, c.extra), c.hex);
    }
    EXPECT_FALSE(IsWideChar(0xFF));
    EXPECT_TRUE(IsWideChar(0x100));
    // The limit is one byte: 0xE4 still fits, while the euro sign, 0x20AC, does not.
    EXPECT_FALSE(HasWideChars(u"plain \u00e4"));
    EXPECT_TRUE(HasWideChars(u"euro \u20ac"));
    EXPECT_FALSE(HasWideChars(nullptr));
}

TEST(ZRText, CaretNotation)
{
    // A control character is the letter's code minus 0x40, so ^A gives 1 and ^[ gives 0x1B; a
    // caret followed by a blank gives 0x1F. Pairs without a meaning here, such as ^a and ^@,
    // disappear completely. That is why "a^^b" ends as "a^": the pair "^b" is dropped.
    const struct {
        const char* text;
        std::string expected;
    } cases[] = {
        {"^A^[x", std::string("\x01\x1B") + "x"},
        {"^a", ""},
        {"^Z^\\^]^ ", "\x1A\x1C\x1D\x1F"},
        {"^@", ""},
        {"a^^b", "a^"},    // the first caret is copied, the second starts "^b"
        {"^^A", "^\x01"},  // the second caret starts its own sequence
        {"end^", "end^"},  // a caret at the very end stays
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "'");
        EXPECT_EQ(std::string(ParseCaretNotation(c.text).GetString()), c.expected);
    }
}

TEST(ZRText, WildcardsAndPatterns)
{
    // The pattern must cover the whole text, so "*.log" fails on "app.log.1". A star may stand for
    // nothing, a question mark needs exactly one character, and case counts. "*a*a" on "banana"
    // needs a second try: if the last 'a' is first matched in the middle, the star before it has
    // to grow until the text's end is reached.
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.log", "app.log", true},
        {"*.log", "app.log.1", false},
        {"a?c", "abc", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*a*a", "banana", true},
        {"A*", "app", false},
        {"**x", "yx", true},
        {"?", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " ~ " << c.text);
        EXPECT_EQ(MatchWildcard(c.pattern, c.text), c.matches);
    }
    // The last argument decides about case: 0 ignores it, 1 respects it.
    EXPECT_TRUE(MatchPattern("APP*", "app.log", 0));
    EXPECT_FALSE(MatchPattern("APP*", "app.log", 1));
    // Here the text may go on after the pattern, so an empty pattern fits any text.
    EXPECT_TRUE(MatchPatternPrefix("app", "application", 1));
    EXPECT_TRUE(MatchPatternPrefix("", "anything", 1));
    EXPECT_FALSE(MatchPatternPrefix("apx", "application", 0));
    EXPECT_TRUE(MatchPatternPrefix("APP", "application", 0));
}
