// What a program's log calls produce: masks, collected lines, identifiers, asserts, blocks, the
// event sink, many threads, truncation, naming and resetting.
#include "ProbeRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace BehaviourTests {

namespace {

using namespace journaltest;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The range check comes first because the loop indexes without bounds. "12:34" at position 3 with
// count 2 is true, with count 3 false. A count of 0 within the text is true.
bool IsDigits(const std::string& text, size_t pos, size_t count)
{
    if (pos + count > text.size())
        return false;
    for (size_t i = pos; i < pos + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Whether the text has the shape of the pattern, where '9' stands for any digit.
bool MatchesShape(const std::string& text, const std::string& shape)
{
    // Equal lengths make every index of the loop valid in both strings, so the shape describes the
    // whole text, not a prefix. A shape can't demand a literal 9, since each '9' in it accepts any
    // digit.
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '9' ? !IsDigits(text, i, 1) : text[i] != shape[i])
            return false;
    return true;
}

// A line of the thread scenario: its thread and line numbers, or false when the line is broken.
bool ParseThreadLine(const std::string& text, int& thread, int& line)
{
    const std::string head = "<span class=\"logLine\">";
    const std::string tail = " abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz</span>";
    // The size test must stand before the compare: for a text shorter than the tail the
    // subtraction would wrap around. It also keeps head and tail from overlapping, so the length
    // of the body below can't go negative.
    if (text.rfind(head, 0) != 0 || text.size() < head.size() + tail.size() ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string body = text.substr(head.size(), text.size() - head.size() - tail.size());
    // "yyyy-mm-dd hh:mm:ss.mmm [tid] &lt;Information         > thread t line llll"
    if (!MatchesShape(body.substr(0, 25), "9999-99-99 99:99:99.999 ["))
        return false;
    // The thread id has no fixed width, so its end is searched from position 25, the first
    // character after the 25 of date, time, blank and "[". Everything between there and "] " must
    // be digits.
    const size_t close = body.find("] ", 25);
    if (close == std::string::npos || !IsDigits(body, 25, close - 25))
        return false;
    const std::string rest = body.substr(close + 2);
    if (!MatchesShape(rest, "&lt;Information         > thread 9 line 9999"))
        return false;
    // The line ends with "t line llll", 11 characters: one thread digit, six for " line " and four
    // for the number. One digit is enough for the threads 0 to 7 of the scenario; with ten or more
    // the shape above would no longer match.
    thread = rest[rest.size() - 11] - '0';
    line = std::stoi(rest.substr(rest.size() - 4));
    return true;
}

// The log lines of a text file with the format "LEVELSTRING|ID|MESSAGE" (header rows have no "|").
std::vector<std::string> BarLines(const std::string& file)
{
    std::vector<std::string> lines;
    for (const std::string& line : journaltest::SplitCrLf(file))
        if (Contains(line, "|"))
            lines.push_back(line);
    return lines;
}

// The probe also logs a debug line, a level 16 line, a level 0 component line, an assert at debug
// level and an empty collected line. The exact comparison of the whole list proves that none of
// them reaches the file and that the others keep their order.
TEST(LogBehaviour, MasksLinesIdentifiersAssertsAndBlocks)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd(install, "behaviour", Named("Behaviour"),
                 {{"config", "Filename", "behaviour.txt"}, {"config", "Format", "LEVELSTRING|ID|MESSAGE"}}, result));

    // "ab" is one collected line: "a" came as Information, "b" as Warning, and the line bears
    // Warning; the debug piece "c" is missing from it. The identifier 4294967295 appears as -1,
    // and two open blocks indent the message by four blanks. The source line numbers come from the
    // probe's facts, so edits to the probe don't break the list.
    const std::vector<std::string> expected = {
        "Information||old zero",
        "Information||FunctionForLogFunc(" + result.facts.at("funcline") + ") func text",
        "Information|-1|minus one",
        "Information|42|forty two",
        "Error||ASSERT(count > 0) failed: Behaviour(" + result.facts.at("assertline") + "):  count is 0",
        "Warning||ab",
        "Information||" + std::string(200, 'm'),
        "Information||" + std::string(100000, 'n'),
        "Information||    in two blocks",
    };
    EXPECT_EQ(BarLines(kvtest::ReadFile(install.LogFile("behaviour.txt"))), expected);

    // The level is read before the application is named, when all 32 bits are still on: 0xFFFFFFFF
    // is 4294967295.
    EXPECT_EQ(result.facts.at("fresh"), "4294967295");
    // The innermost of eleven blocks ends after a sleep of 30 ms, so its duration is at least 30;
    // the upper bound only has to exclude nonsense and leaves room for a slow machine.
    EXPECT_GE(std::stoul(result.facts.at("block11")), 30u);
    EXPECT_LT(std::stoul(result.facts.at("block11")), 5000u);
    // This duration is read with nineteen blocks open, before the first of them has ended.
    EXPECT_EQ(result.facts.at("block19"), "0");
    EXPECT_EQ(result.facts.at("errors"), "1");
    EXPECT_EQ(result.facts.at("events"), "1");
    // 32768 is 0x8000, the debug level. The event reaches the sink although debug lines are kept
    // out of the file in the same run.
    EXPECT_TRUE(MatchesShape(result.facts.at("event"), "99:99:99.999|32768|Debug|event 5")) << result.facts.at("event");
}

// A format given at run time is checked as all formatting of the utility layer is: "%n" and
// malformed conversions are refused and the format itself is logged; the Windows length
// modifiers are understood.
TEST(LogBehaviour, FormatsFromOutsideAreCheckedBeforeUse)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd(install, "formats", Named("Formats"),
                 {{"config", "Filename", "formats.txt"}, {"config", "Format", "LEVELSTRING|ID|MESSAGE"}}, result));
    // The first two and the last are refused formats, which appear unchanged: "%s%n" is logged as
    // it is, without its argument "text". 12345678901 doesn't fit into 32 bits, so a conversion
    // that ignored the I64 modifier would show another number.
    const std::vector<std::string> expected = {
        "Information||count %n done", "Information||%s%n", "Information||value 12345678901",
        "Information||plain 42%",     "Information|ID7|%",
    };
    EXPECT_EQ(BarLines(kvtest::ReadFile(install.LogFile("formats.txt"))), expected);
}

// Runs the same scenario as the first test with another format. There the function and line stand
// in front of the message text; here the FUNCTION and LINE columns hold them and the message is
// left as "func text".
TEST(LogBehaviour, FunctionTokenReplacesTheFunctionPrefix)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd(install, "behaviour", Named("Func"),
                 {{"config", "Filename", "func.txt"}, {"config", "Format", "FUNCTION|LINE|MESSAGE"}}, result));
    const std::string line = "FunctionForLogFunc|" + result.facts.at("funcline") + "|func text\r\n";
    EXPECT_TRUE(Contains(kvtest::ReadFile(install.LogFile("func.txt")), line));
}

TEST(LogBehaviour, EightThreadsNeverInterleaveALine)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "threads", Named("Threads"), {}, result));

    const std::string file = kvtest::ReadFile(install.LogFile("log_Threads.htm"));
    std::set<std::pair<int, int>> seen;
    int logLines = 0;
    for (const std::string& text : journaltest::SplitCrLf(file)) {
        // The prefix stops before the ">" so that a log line with a damaged or different opening
        // tag is not skipped here but counted, and then fails in ParseThreadLine.
        if (text.rfind("<span class=\"logLine\"", 0) != 0)
            continue;
        ++logLines;
        int thread = 0;
        int line = 0;
        ASSERT_TRUE(ParseThreadLine(text, thread, line)) << text;
        seen.insert({thread, line});
    }
    // The two counts work together: 16000 lines with 16000 different thread and line pairs mean
    // that no line is lost and none is written twice.
    EXPECT_EQ(logLines, 8 * 2000);
    EXPECT_EQ(seen.size(), 8u * 2000u);
    EXPECT_EQ(file.substr(file.size() - 9), "</html>\r\n");
}

// Each of the probe's 1000 lines takes 121 bytes in the file, about 121000 in all, so a maximum of
// 20000 forces the file to start over several times during the run.
TEST(LogBehaviour, FileIsTruncatedAtItsMaximumSize)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "truncate", Named("Trunc"),
                                     {{"config", "MaxLogFileSize", "20000"}, {"config", "Format", "MESSAGE"}}, result));

    const std::string file = kvtest::ReadFile(install.LogFile("log_Trunc.htm"));
    EXPECT_EQ(file.rfind("<!DOCTYPE", 0), 0u);
    EXPECT_TRUE(Contains(file, "<tr><th>Truncation info:</th><td>log file reset due to exceeded size</td></tr>"));
    const size_t logStart = file.find("<pre class=\"log\">\r\n");
    ASSERT_NE(logStart, std::string::npos);
    // At most the maximum plus one line and the footer.
    const size_t lineBytes = std::string("<span class=\"logLine\">line 0000 </span>\r\n").size() + 80;
    // sizeof counts the terminating null of the footer text too, which makes the bound one byte
    // wider than the sum.
    EXPECT_LE(file.size(), 20000u + lineBytes + sizeof "\t\t</pre>\r\n\t</body>\r\n</html>\r\n");

    // The lines after the header run without a gap up to the last one written.
    std::vector<int> numbers;
    const std::string shape = "<span class=\"logLine\">line 9999 " + std::string(80, 'x') + "</span>";
    // The number stands at index 27: 22 characters of opening tag and 5 of "line ". Splitting
    // starts at the log section, so header rows are not looked at.
    for (const std::string& text : journaltest::SplitCrLf(file.substr(logStart)))
        if (MatchesShape(text, shape))
            numbers.push_back(std::stoi(text.substr(27, 4)));
    ASSERT_FALSE(numbers.empty());
    EXPECT_GT(numbers.front(), 0) << "the file restarted after its first lines";
    // With the gapless check below, this shows that a restart drops only older lines: those after
    // it are complete up to the last.
    EXPECT_EQ(numbers.back(), 999);
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1);
    EXPECT_EQ(file.substr(file.size() - 9), "</html>\r\n");
}

TEST(LogBehaviour, ProgramThatDoesNotNameItselfIsNamedByItsFile)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "detect", {}, {}, result));
    const std::string file = kvtest::ReadFile(install.LogFile("log_journal_probe_detected.htm"));
    EXPECT_TRUE(Contains(file, "first line without a name"));
    EXPECT_TRUE(Contains(file, "second line"));
    EXPECT_TRUE(std::filesystem::exists(install.SettingsFile("journal_probe_detected")));
    EXPECT_TRUE(Contains(result.debugOutput, "use LOG_SETAPPLICATION(Name)"));
}

// The name is derived from the program's path, so the probe is copied to a file called "setup",
// for which no name is found. The log folder must then stay empty, yet the debugger output still
// gets the banner.
TEST(LogBehaviour, InstallerNamesCreateNoFiles)
{
    ProbeInstall install;
    const std::string copy = install.Work() + "/setup";
    std::filesystem::copy_file(journaltest::ProbeProgram(), copy);
    ProbeOptions options;
    options.program = copy;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "detect", options, {}, result));
    EXPECT_TRUE(std::filesystem::is_empty(install.LogDir()));
    EXPECT_TRUE(Contains(result.debugOutput, "use LOG_SETAPPLICATION(Name)"));
}

// The lines logged under the first name stay in their file. After the second call "line two"
// appears neither there nor in the debugger output, and no file is made for the second name.
TEST(LogBehaviour, SecondApplicationNameSwitchesLoggingOff)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "twice", {}, {}, result));
    const std::string file = kvtest::ReadFile(install.LogFile("log_First.htm"));
    EXPECT_TRUE(Contains(file, "line one"));
    EXPECT_FALSE(Contains(file, "line two"));
    EXPECT_FALSE(std::filesystem::exists(install.LogFile("log_Second.htm")));
    EXPECT_TRUE(Contains(result.debugOutput, "called twice"));
    EXPECT_FALSE(Contains(result.debugOutput, "line two"));
}

// A test or tool that forks a child while another thread is writing a line: the child can log.
TEST(LogBehaviour, ChildForkedWhileALineIsWrittenCanLog)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "fork", Named("Fork"), {}, result));
    // A fork copies only the calling thread, so a lock held by the other one would never be
    // released in the child. The probe then reports "hung" after 20 s. The child's line itself is
    // not looked for; that it ended is the proof.
    EXPECT_EQ(result.facts["child"], "ended");
}

// A start begins a new log file and keeps the last run's beside it, one generation: what ended
// that run (an import that starts the program again, a crash) stays readable. (A file opened again
// because the settings changed is continued: SettingsTests.)
TEST(LogBehaviour, AStartKeepsTheLastRunsFileBesideItsNewOne)
{
    struct Case {
        const char* fileName;  // the "Filename" setting; null: the default
        const char* current;
        const char* previous;
    };
    const Case cases[] = {
        {nullptr, "log_Start.htm", "log_Start.1.htm"},
        {"start.txt", "start.txt", "start.1.txt"},
        {"start", "start", "start.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // A new installation for each case keeps the files of the other cases out of the folder
        // listing at the end.
        ProbeInstall install;
        std::vector<Setting> settings;
        if (c.fileName != nullptr)
            settings.push_back({"config", "Filename", c.fileName});
        std::vector<std::string> runs;
        // Three runs are the fewest that show the limit of one generation: afterwards the current
        // file holds run 2, the previous one run 1, and run 0 is gone.
        for (int run = 0; run < 3; ++run) {
            ProbeResult result;
            ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "start", Named("Start"), settings, result));
            runs.push_back("the run of process " + result.facts.at("pid"));
        }
        const std::string current = kvtest::ReadFile(install.LogFile(c.current));
        const std::string previous = kvtest::ReadFile(install.LogFile(c.previous));
        EXPECT_TRUE(Contains(current, runs[2]));
        EXPECT_FALSE(Contains(current, runs[1]));
        EXPECT_TRUE(Contains(previous, runs[1])) << "the last run's file";
        EXPECT_FALSE(Contains(previous, runs[0])) << "one generation only";
        if (c.fileName == nullptr) {
            EXPECT_EQ(previous.rfind("<!DOCTYPE", 0), 0u);
            EXPECT_TRUE(previous.ends_with("</html>\r\n")) << "kept whole, with its footer";
        }
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(install.LogDir()))
            files.insert(entry.path().filename().string());
        // The listing must match exactly, so a leftover file of the first run would fail here. The
        // settings file lies in the same folder and belongs to the list.
        EXPECT_EQ(files, (std::set<std::string>{c.current, c.previous, "xdb_Start.xdb"}));
    }
}

// Output device 3 sends lines to the file and to the debugger. The reset removes "before reset"
// from the file, which begins with its header again, while the debugger output keeps both lines.
TEST(LogBehaviour, ResetEmptiesTheFileAndBothOutputsGetTheLines)
{
    ProbeInstall install;
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(RunToEnd(install, "reset", Named("Reset"),
                                     {{"config", "Filename", "reset.txt"},
                                      {"config", "Format", "LEVELSTRING|ID|MESSAGE"},
                                      {"config", "OutputDevice", "3"}},
                                     result));
    const std::string file = kvtest::ReadFile(install.LogFile("reset.txt"));
    EXPECT_EQ(file.rfind("Bridgehead Version:", 0), 0u);
    EXPECT_EQ(BarLines(file), std::vector<std::string>{"Information||after reset"});
    EXPECT_TRUE(Contains(result.debugOutput, "Information||before reset\n"));
    EXPECT_TRUE(Contains(result.debugOutput, "Information||after reset\n"));
}

}  // namespace

}  // namespace BehaviourTests
