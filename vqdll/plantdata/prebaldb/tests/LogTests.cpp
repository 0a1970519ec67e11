// What the pre-balancing classes write to the "Plantdata" log, seen at the debugger output (the
// test program's log settings let every level through with the message text alone).
#include "platform/core/DebugOutput.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "PreBalTestKit.h"

#include <string>
#include <vector>

namespace {

using PreBalDB::CPlaneBalancingTableEntry;
using PreBalDB::CPreBalDatabase;
using prebaltest::PBConfigFile;
using prebaltest::SqliteFile;
using Matrix = math::matrix<double>;

// The captured texts that end with `tail` (a line break follows each message).
std::vector<std::string> LinesEndingWith(const platform::DebugOutputCapture& capture, const std::string& tail)
{
    std::vector<std::string> lines;
    for (const std::string& text : capture.Texts()) {
        // Removes one line break at most. Comparing only the end of a line lets the tests ignore
        // whatever stands before the message.
        const std::string line = text.ends_with("\n") ? text.substr(0, text.size() - 1) : text;
        if (line.ends_with(tail))
            lines.push_back(line);
    }
    return lines;
}

TEST(PreBalLog, LogMatrixWritesOneAlignedLinePerRow)
{
    Matrix ua(2, 1);
    ua(0, 0) = 1.5;
    ua(1, 0) = -2;
    Matrix invA(2, 2);
    // 12345.67891 fills the ten-character column completely, and -0.00005 shows rounding to four
    // decimals. The other two elements are left at zero.
    invA(0, 0) = 12345.67891;
    invA(1, 1) = -0.00005;
    platform::DebugOutputCapture capture;
    CPlaneBalancingTableEntry::LogMatrix("UA", ua);
    CPlaneBalancingTableEntry::LogMatrix("InvA", invA);
    // Each number takes ten characters, followed by two blanks. Only the first row carries the
    // name; later rows are indented by the length of "UA = " or "InvA = ", five or seven blanks,
    // so the bars line up.
    EXPECT_EQ(LinesEndingWith(capture, "UA = |    1.5000  |").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "     |   -2.0000  |").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "InvA = |12345.6789      0.0000  |").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "       |    0.0000     -0.0001  |").size(), 1u);
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PreBalLogFileTest : public prebaltest::PreBalFileTest {};

TEST_F(PreBalLogFileTest, InvalidStoredStampsAreWarnedAboutOnce)
{
    // Must come before the inserts, because the file starts empty and this constructor creates the
    // tables.
    CPreBalDatabase database("M1");
    SqliteFile file(PBConfigFile());
    ASSERT_TRUE(
        file.Exec("INSERT INTO trimpageBase VALUES ('M1', 'bad date', '2019-13-01', '08:00:00', 1, 0, 10, 10, 30);"
                  "INSERT INTO trimpageBase VALUES ('M1', 'bad time', '2019-03-07', '24:00:00', 1, 0, 10, 10, 30);"));
    // Starts after the preparation, so the counts below cover the two reads alone.
    platform::DebugOutputCapture capture;
    database.ReadConfiguration("bad date");
    database.ReadConfiguration("bad time");
    // Month 13 and hour 24 are each just out of range. Each row has one bad part, so that either
    // warning can be traced to its own read.
    EXPECT_EQ(
        LinesEndingWith(capture, "invalid calibration date in database (CalibrationDate=2019-13-01, MachineName=M1)")
            .size(),
        1u);
    EXPECT_EQ(
        LinesEndingWith(capture, "invalid calibration time in database (CalibrationTime=24:00:00, MachineName=M1)")
            .size(),
        1u);
}

TEST_F(PreBalLogFileTest, ReadingTracesTheCallAndDescribesTheConfiguration)
{
    CPreBalDatabase database("M1");
    platform::DebugOutputCapture capture;
    database.ReadConfiguration("P1");
    // A count of exactly one also catches a message that is logged twice.
    EXPECT_EQ(LinesEndingWith(capture, "ReadConfiguration(ProcessName=\"P1\") called").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "trimpageBaseTableEntry").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "NumberOfSamples: 30").size(), 1u);
    EXPECT_EQ(LinesEndingWith(capture, "no balancing method configured for M1,P1").size(), 1u);
    // An address follows the prefix and differs from run to run, so only the fixed part is looked
    // for.
    EXPECT_TRUE(capture.Contains("ReadConfiguration() returns: 0x"));
}

}  // namespace
