/*
 * Checks the event log at two levels. The text and type helpers are called directly with literal
 * values, while reporting goes through a log whose folder an environment variable points into a
 * temporary directory, so that the written file can be read back line by line.
 */
#include "platform/service/EventLog.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(EventLog, InsertsAndTypesFollowTheMessageTable)
{
    struct Case {
        const char* text;
        std::vector<std::string> inserts;
        const char* expected;
    };
    // A placeholder without a matching insert stays as written ("%2" in the third case), as does a
    // lone percent sign, and one insert may be used more than once.
    const Case cases[] = {
        {"Module %1 uses existing Address %2.", {"COM 1(57600)", "5"}, "Module COM 1(57600) uses existing Address 5."},
        {"\"%1\" stopped successfully.", {"Falcon Proxy Service"}, "\"Falcon Proxy Service\" stopped successfully."},
        {"%1, %2", {"a"}, "a, %2"},
        {"100 %", {}, "100 %"},
        {"%1%1", {"x"}, "xx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::CEventLog::FormatText(c.text, c.inserts), c.expected) << c.text;
    // The top two bits of an id decide its type: 11 is an error, 10 a warning, 01 information.
    EXPECT_EQ(platform::CEventLog::TypeOfId(0xC000000B), EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(platform::CEventLog::TypeOfId(0x80000068), EVENTLOG_WARNING_TYPE);
    EXPECT_EQ(platform::CEventLog::TypeOfId(0x40000001), EVENTLOG_INFORMATION_TYPE);
}

TEST(EventLog, EachReportIsOneLineOfTheSourcesFile)
{
    kvtest::TempDir folder;
    kvtest::ScopedEnv dir("KV_EVENTLOG_DIR", folder.Path().c_str());
    platform::CEventLog log("Probe", {{0xC0000066, "Listen on Port: %1 failed.\n"}, {0x40000011, "%1.\n"}});
    EXPECT_TRUE(log.Report(0xC0000066, {"8000"}));
    EXPECT_TRUE(log.Report(0x40000011, {"two\nlines"}));
    // An id outside the table is refused and must leave no line, which the failing third read
    // below confirms.
    EXPECT_FALSE(log.Report(0x12345678));
    std::ifstream file(folder.Path() + "/Probe.evt");
    std::string first, second, third;
    ASSERT_TRUE(std::getline(file, first));
    ASSERT_TRUE(std::getline(file, second));
    EXPECT_FALSE(std::getline(file, third));
    EXPECT_NE(first.find("\tError\t0xC0000066\tListen on Port: 8000 failed."), std::string::npos) << first;
    EXPECT_NE(second.find("\tInformation\t0x40000011\ttwo lines."), std::string::npos) << second;
}

}  // namespace
