// The command line as tables: the tokenizer's quoting rules, and what each option sets.
#include "vqapp/cockpit/CommandLineOptions.h"

#include "platform/core/DebugOutput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// One row of the quoting table: a command line and the words expected from it, in order. An empty
// list means the very first call must already report that no word is left.
struct TokenCase {
    const char* text;
    std::vector<std::string> tokens;
};

// Names a case in test listings by its text, with tabs and quotation marks made visible.
void PrintCaseText(const char* text, std::ostream* out)
{
    *out << '[';
    // Only tabs and double quotation marks are rewritten, the latter as two apostrophes.
    // Backslashes are copied as they are, so a typed backslash followed by t looks the same in a
    // listing as a real tab.
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\t')
            *out << "\\t";
        else if (*c == '"')
            *out << "''";
        else
            *out << *c;
    }
    *out << ']';
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TokenCase. Without it, a failing row would be listed as raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out)
{
    PrintCaseText(c.text, out);
}

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, CutsWordsByTheQuotingRules)
{
    std::string rest = GetParam().text;
    std::string token;
    std::vector<std::string> tokens;
    // The loop ends only because each call takes the word it returns off the front of rest.
    // "/layer 1" yields "/layer", then "1", then false.
    while (CommandLineArguments::nextToken(rest, token))
        tokens.push_back(token);
    EXPECT_EQ(tokens, GetParam().tokens) << GetParam().text;
}

// In the raw literals the backslashes stand as typed, so the last row has two of them both in the
// input and in the expected word. The first row is an ordinary literal, and its \t is a real tab.
INSTANTIATE_TEST_SUITE_P(
    Quoting, TokenizerTest,
    ::testing::Values(TokenCase{"  \t ", {}}, TokenCase{"/layer 1", {"/layer", "1"}},
                      // A path with blanks and single backslashes inside double quotation marks.
                      TokenCase{R"("C:\Program Files\x y" next)", {R"(C:\Program Files\x y)", "next"}},
                      // A backslash before a blank keeps both in the token.
                      TokenCase{R"(a\ b c)", {R"(a\ b)", "c"}},
                      // Two backslashes before a closing quotation mark: one backslash and a literal mark, still open.
                      TokenCase{R"("a\\" b" c)", {R"(a\" b)", "c"}},
                      // The other quotation character inside a quotation is literal.
                      TokenCase{R"('say "hi"' x)", {R"(say "hi")", "x"}},
                      // Pending backslashes at the end are copied.
                      TokenCase{R"(end\\)", {R"(end\\)"}}));

// Rows fill these fields by position and nearly all are int, so a field inserted in the middle
// shifts the later values, often without a compile error.
struct OptionCase {
    const char* text;
    int mode;
    int x, y, hasPosition;
    int width, height, widthPercent, heightPercent;
    int anchor;
    int layer;
};

void PrintTo(const OptionCase& c, std::ostream* out)
{
    PrintCaseText(c.text, out);
}

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionTest, SetsModeGeometryAndLayer)
{
    const OptionCase& c = GetParam();
    // A fresh object for each row, so the 0 and -1 entries in the table check the defaults of
    // whatever the text leaves unset.
    CommandLineOptions options;
    options.parse(c.text);
    EXPECT_EQ(options.m_mode, c.mode);
    EXPECT_EQ(options.m_geometry.x, c.x);
    EXPECT_EQ(options.m_geometry.y, c.y);
    EXPECT_EQ(options.m_geometry.hasPosition, c.hasPosition);
    EXPECT_EQ(options.m_geometry.width, c.width);
    EXPECT_EQ(options.m_geometry.height, c.height);
    // The flag tells how to read the number: "S:50%" stores 50 with flag 1 for both sides,
    // "S:640x480" stores pixels with flag 0. Percentages are limited, 0 becoming 1 and 150
    // becoming 100.
    EXPECT_EQ(options.m_geometry.widthInPercent, c.widthPercent);
    EXPECT_EQ(options.m_geometry.heightInPercent, c.heightPercent);
    EXPECT_EQ(options.m_geometry.anchor, c.anchor);
    // Without the option the layer is -1. The number must be a word of its own: "/LAYER 2" gives
    // 2, but "/layer:2" gives 0.
    EXPECT_EQ(options.m_layer, c.layer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OptionTest,
    ::testing::Values(OptionCase{"/mode:start 0,0 300x100 /layer 1", 1, 0, 0, 1, 300, 100, 0, 0, 0, 1},
                      OptionCase{"/LAYER 2", 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
                      OptionCase{"/layer:2", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                      OptionCase{"/mode:size S:50%", 0, 0, 0, 0, 50, 50, 1, 1, 0, -1},
                      OptionCase{"/mode:size S:0%", 0, 0, 0, 0, 1, 1, 1, 1, 0, -1},
                      OptionCase{"/mode:size 150%x20%", 0, 0, 0, 0, 100, 20, 1, 1, 0, -1},
                      OptionCase{"/mode:size S:640x480", 0, 0, 0, 0, 640, 480, 0, 0, 0, -1},
                      OptionCase{"/mode:start 10$20 A:br", 1, 10, 20, 1, 0, 0, 0, 0, AnchorBottomRight, -1},
                      OptionCase{"/mode:start A:middle", 1, 0, 0, 0, 0, 0, 0, 0, AnchorCenter, -1},
                      // The walk stops at the anchor word it cannot read: no size is stored.
                      OptionCase{"/mode:start A:north 300x200", 1, 0, 0, 0, 0, 0, 0, 0, 0, -1},
                      OptionCase{"/mode:size 300X200", 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
                      OptionCase{"file.txt /mode:size S:50% A:c", 0, 0, 0, 0, 50, 50, 1, 1, AnchorCenter, -1}));

TEST(CommandLineOptionsTest, NumbersAndTargets)
{
    struct Case {
        const char* text;
        int pcAddress, startModule, startPage, autohideMode;
        const char* target;
        const char* parent;
    };
    // Rejected numbers leave the default -1: 101 is accepted as an address, 99 and 110 are not,
    // and a start page without its ":page" part sets neither field. In "Main$Child" the parent
    // comes before the dollar sign and the target after it.
    const Case cases[] = {
        {"/pcaddress 101", 101, -1, -1, 0, "", ""},  {"/pcaddress 110", -1, -1, -1, 0, "", ""},
        {"/pcaddress 99", -1, -1, -1, 0, "", ""},    {"/startpage 12:3", -1, 12, 3, 0, "", ""},
        {"/startpage 12", -1, -1, -1, 0, "", ""},    {"/autohide:subwindow Main$Child", -1, -1, -1, 4, "Child", "Main"},
        {"/autohide:window", -1, -1, -1, 1, "", ""}, {"/autohide:application Editor", -1, -1, -1, 2, "Editor", ""},
    };
    for (const Case& c : cases) {
        CommandLineOptions options;
        options.parse(c.text);
        EXPECT_EQ(options.m_pcAddress, c.pcAddress) << c.text;
        EXPECT_EQ(options.m_startModule, c.startModule) << c.text;
        EXPECT_EQ(options.m_startPage, c.startPage) << c.text;
        EXPECT_EQ(options.m_autohideMode, c.autohideMode) << c.text;
        EXPECT_EQ(options.m_autohideTarget, c.target) << c.text;
        EXPECT_EQ(options.m_autohideParent, c.parent) << c.text;
    }
}

TEST(CommandLineOptionsTest, FlagsAndExternalGeometry)
{
    CommandLineOptions options;
    options.parse("/pc4700 /nomenu /noexit /mode:multi /mode:size external 0,0");
    EXPECT_EQ(options.m_panelPC, 1);
    EXPECT_EQ(options.m_noSize, 1);
    EXPECT_EQ(options.m_fullscreen, 1);
    EXPECT_EQ(options.m_frameless, 1);
    EXPECT_EQ(options.m_noMenu, 1);
    EXPECT_EQ(options.m_noExit, 1);
    EXPECT_EQ(options.m_multipleInstances, 1);
    EXPECT_EQ(options.m_externalStyleAndGeometry, 1);
    // A position of 0,0 equals the default coordinates, so only this flag shows that one was
    // given.
    EXPECT_EQ(options.m_geometry.hasPosition, 1);
    EXPECT_EQ(options.hasCustomGeometry(), 1);
    EXPECT_STREQ(CommandLineOptions::anchorName(6), "BottomRight");
    // A number without an anchor name yields a placeholder text.
    EXPECT_STREQ(CommandLineOptions::anchorName(10), "???");
}

TEST(CommandLineOptionsTest, UnknownOptionsAreLoggedWithTheirText)
{
    // Created before parse, since the messages are written while parsing runs.
    platform::DebugOutputCapture log;
    CommandLineOptions options;
    options.parse("/foo:Bar baz /");
    // The option is logged in lower case and the word after it in its own quotation marks, which
    // nest inside the outer pair.
    EXPECT_TRUE(log.Contains("unknown command line parameter \"/foo:bar \"baz\"\""));
    // Parsing goes on after an unknown option, and a lone slash counts as one too.
    EXPECT_TRUE(log.Contains("unknown command line parameter \"/\""));
}

}  // namespace
