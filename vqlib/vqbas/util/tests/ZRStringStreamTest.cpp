// The report stream (ZRStringStream.h): separators, empty lines, chained appends and taken-over
// strings.
#include "vqlib/vqbas/util/ZRStringStream.h"

#include <gtest/gtest.h>

#include <utility>

// Exercises a text collector that joins appended strings and puts the separator given at
// construction at every line end. Each test chains a few appends on one stream and compares the
// whole collected text, so order matters.
TEST(ZRStringStream, LinesEndWithTheSeparator)
{
    const struct {
        const char* separator;
        const char* expected;
    } cases[] = {{"\r\n", "first\r\nsecond\r\n\r\nthird"}, {"\n", "first\nsecond\n\nthird"}, {"", "firstsecondthird"}};
    for (const auto& c : cases) {
        CZRStringStream stream(c.separator);
        CString second("second");
        stream << "first" << CZRStringStream::EndLine << second;
        // Two line ends in a row, one per calling form, must leave an empty line: with "\n",
        // "second" is followed by "\n\n".
        stream.EndLine() << CZRStringStream::EndLine << CString("third");
        EXPECT_STREQ(stream.GetText().GetString(), c.expected);
    }
}

TEST(ZRStringStream, AStringGivenByValueIsTakenAndNullAppendsNothing)
{
    CZRStringStream stream("\r\n");
    EXPECT_TRUE(stream.GetText().IsEmpty());
    CString moved("taken");
    stream << std::move(moved) << static_cast<const char*>(nullptr) << "";
    // Reading the moved-from string is deliberate: its emptiness shows that the text was taken
    // over.
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_STREQ(stream.GetText().GetString(), "taken");
    CString copy = stream.GetText();  // a copy: the stream goes on without it
    stream << "more";
    EXPECT_STREQ(copy.GetString(), "taken");
    EXPECT_STREQ(stream.GetText().GetString(), "takenmore");
}
