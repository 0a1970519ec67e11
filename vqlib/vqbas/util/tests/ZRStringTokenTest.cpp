// Token replacement in a template text (ZRStringToken.h): every occurrence, empty values, keys
// that do not occur, a value holding its own key, and the text set only once.
#include "vqlib/vqbas/util/ZRStringToken.h"

#include <gtest/gtest.h>

TEST(ZRStringToken, ReplacesEveryOccurrenceOfEachKey)
{
    const struct {
        const char* what;
        const char* text;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"two occurrences", "a ~K~ b ~K~", "~K~", "x", "a x b x"},
        {"empty value removes the key", "[~K~]", "~K~", "", "[]"},
        {"key not in the text", "nothing here", "~K~", "x", "nothing here"},
        {"value holds its key", "~K~|~K~", "~K~", "<~K~>", "<~K~>|<~K~>"},
        {"key without tildes", "Version: VER_V", "VER_V", "2.08.24", "Version: 2.08.24"},
        {"adjacent", "~K~~K~", "~K~", "ab", "abab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CZRStringToken token;
        ASSERT_TRUE(token.SetText(c.text));
        EXPECT_TRUE(token.AddToken(c.key, c.value));
        EXPECT_TRUE(token.Replace());
        EXPECT_STREQ(token.GetText().GetString(), c.expected);
    }
}

TEST(ZRStringToken, TextIsSetOnceAndLaterValuesOfAKeyWin)
{
    CZRStringToken token;
    EXPECT_FALSE(token.Replace());  // no text yet
    ASSERT_TRUE(token.SetText("~A~ and ~B~"));
    EXPECT_FALSE(token.SetText("other"));
    token.AddToken("~A~", "first");
    token.AddToken("~A~", "second");
    token.AddToken("~B~", "b");
    EXPECT_TRUE(token.Replace());
    EXPECT_STREQ(token.GetText().GetString(), "second and b");
}
