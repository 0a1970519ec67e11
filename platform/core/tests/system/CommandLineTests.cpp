/*
 * Feeds command lines to SplitCommandLine and compares the whole argument list, so a missing,
 * extra or wrongly joined argument fails as well as a wrong character.
 */
#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One line and the arguments expected from it, in order. Backslashes count only before a quote,
// where each pair gives one: three and a quote in a\\\"b give a\"b with a literal quote, while
// four in a\\\\"b c" give two and the quote opens a group.
struct SplitCase {
    const char* line;
    std::vector<std::string> arguments;
};

// The rules of the Windows C runtime, including its documented examples.
const SplitCase kSplitCases[] = {
    {"", {}},
    {"   \t ", {}},
    {"prog", {"prog"}},
    {"  prog  a   b\tc  ", {"prog", "a", "b", "c"}},
    {R"(prog "abc" d e)", {"prog", "abc", "d", "e"}},
    {R"(prog a\\b d"e f"g h)", {"prog", R"(a\\b)", "de fg", "h"}},
    {R"(prog a\\\"b c d)", {"prog", R"(a\"b)", "c", "d"}},
    {R"(prog a\\\\"b c" d e)", {"prog", R"(a\\b c)", "d", "e"}},
    {R"(prog a"b"" c d)", {"prog", R"(ab" c d)"}},
    {R"(prog "" x)", {"prog", "", "x"}},
    {R"(prog "a b" "")", {"prog", "a b", ""}},
    {R"(prog \\server\share\ "C:\dir\\")", {"prog", R"(\\server\share\)", R"(C:\dir\)"}},
    {R"(prog "unterminated quote)", {"prog", "unterminated quote"}},
    // The program name knows no escapes: backslashes stay, quotes only group.
    {R"("C:\Program Files\kv\tool.exe" /s)", {R"(C:\Program Files\kv\tool.exe)", "/s"}},
    {R"(C:\tools\run.exe" x)", {"C:\\tools\\run.exe x"}},
    {R"("C:\a b"\c.exe arg)", {R"(C:\a b\c.exe)", "arg"}},
};

TEST(SplitCommandLine, FollowsTheWindowsRuntimeRules)
{
    for (const SplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(platform::SplitCommandLine(c.line), c.arguments);
    }
}

}  // namespace
