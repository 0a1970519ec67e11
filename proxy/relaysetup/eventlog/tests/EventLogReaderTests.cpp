// The event-log reader on a private event-log folder, fed by the platform's writer under the
// service's source: the entries already in the log come first, appended ones follow, a burst of
// 500 arrives whole and in order, other sources are not read, a missing folder ends the reader at
// once, and Stop ends a waiting reader. The rows the view makes of the entries.
#include "proxy/relaysetup/eventlog/EventEntries.h"
#include "proxy/relaysetup/eventlog/EventLogReader.h"

#include "platform/service/EventLog.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// The severity sits in the top two bits: 01 information, 10 warning, 11 error. Report is given no
// other hint of the type.
constexpr DWORD kInfo = 0x40000001;
constexpr DWORD kWarning = 0x80000002;
constexpr DWORD kError = 0xC0000003;

struct Entry {
    int type;
    std::string date;
    std::string time;
    std::string message;
};

// Keeps what the reader thread delivers so that the test thread can look at it. The destructor
// calls Stop itself, because the thread must have ended before m_entries and this OnEvent go away.
class CRecordingReader : public CEventLog {
public:
    ~CRecordingReader() override { Stop(); }
    kvtest::Recorder<Entry> m_entries;

protected:
    void OnEvent(int typeCode, const CString& date, const CString& time, const CString& message) override
    {
        m_entries.Add(Entry{typeCode, date.GetString(), time.GetString(), message.GetString()});
    }
};

class EventLogReader : public ::testing::Test {
protected:
    // m_dir is declared before m_env, so its path exists when the variable is set. The writers and
    // the reader come after both and so use the private folder.
    EventLogReader() : m_env("KV_EVENTLOG_DIR", m_dir.Path().c_str()) {}

    kvtest::TempDir m_dir;
    kvtest::ScopedEnv m_env;
    platform::CEventLog m_writer{"Falcon Proxy Service",
                                 {{kInfo, "\"%1\" started successfully.\n"},
                                  {kWarning, "Module %1 lost.\n"},
                                  {kError, "Listen on Port: %1 failed.\n"}}};
    platform::CEventLog m_other{"Other Source", {{kInfo, "other %1"}}};
    CRecordingReader m_reader;
};

TEST_F(EventLogReader, OldEntriesFirstThenAppendedOnes)
{
    ASSERT_TRUE(m_writer.Report(kInfo, {"Falcon Proxy Service"}));
    ASSERT_TRUE(m_writer.Report(kError, {"8000"}));
    ASSERT_TRUE(m_other.Report(kInfo, {"x"}));
    m_reader.SetSourceName("Falcon Proxy Service");
    ASSERT_EQ(m_reader.Start(), 1);
    // Three entries were written but two are expected: the one from "Other Source" must not
    // arrive. Waiting is needed because Start returns once the log is open, not once it has been
    // read.
    ASSERT_TRUE(kvtest::WaitUntil([&] { return m_reader.m_entries.Count() == 2; }));
    ASSERT_TRUE(m_writer.Report(kWarning, {"5"}));
    ASSERT_TRUE(kvtest::WaitUntil([&] { return m_reader.m_entries.Count() == 3; }));
    const auto entries = m_reader.m_entries.Events();
    EXPECT_EQ(entries[0].type, CEventLog::kTypeInformation);
    // The template ends in a line break, which is no longer part of the text that arrives.
    EXPECT_EQ(entries[0].message, "\"Falcon Proxy Service\" started successfully.");
    EXPECT_EQ(entries[1].type, CEventLog::kTypeError);
    EXPECT_EQ(entries[1].message, "Listen on Port: 8000 failed.");
    EXPECT_EQ(entries[2].type, CEventLog::kTypeWarning);
    EXPECT_FALSE(entries[2].date.empty());
    EXPECT_EQ(entries[2].time.size(), 8u);  // "%X" of the C locale: hh:mm:ss
    m_reader.Stop();
    EXPECT_FALSE(m_reader.IsActive());
}

TEST_F(EventLogReader, BurstArrivesWholeAndInOrder)
{
    m_reader.SetSourceName("Falcon Proxy Service");
    ASSERT_TRUE(m_writer.Report(kInfo, {"first"}));
    ASSERT_EQ(m_reader.Start(), 1);
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(m_writer.Report(kWarning, {std::to_string(i)}));
    // 500 burst entries and the one written before Start make 501. That first one takes index 0,
    // so burst entry i is found at i + 1.
    ASSERT_TRUE(kvtest::WaitUntil([&] { return m_reader.m_entries.Count() == 501; }));
    const auto entries = m_reader.m_entries.Events();
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(entries[static_cast<size_t>(i) + 1].message, "Module " + std::to_string(i) + " lost.");
}

TEST_F(EventLogReader, MissingFolderEndsTheReaderAtOnce)
{
    // Overrides the fixture's folder for this test only; the fixture's value is back when the
    // variable goes out of scope.
    kvtest::ScopedEnv missing("KV_EVENTLOG_DIR", (m_dir / "missing").c_str());
    m_reader.SetSourceName("Falcon Proxy Service");
    EXPECT_EQ(m_reader.Start(), 0);
    // Run returns by itself after the failed open, so the thread ends without a call to Stop.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return !m_reader.IsActive(); }));
    EXPECT_EQ(m_reader.m_entries.Count(), 0u);
}

TEST(EventEntries, RowsOfTheEntries)
{
    CEventEntries entries;
    struct Case {
        int type;
        int icon;
        const char* line;
    };
    // Code 3 is outside the known types: it gets the text "Unknown" and shares icon 1 with
    // warnings.
    const Case cases[] = {
        {0, 2, "Error\t12/16/26\t04:00:00\tListen failed."},
        {2, 0, "Infomation\t12/16/26\t04:00:00\tListen failed."},
        {1, 1, "Warning\t12/16/26\t04:00:00\tListen failed."},
        {3, 1, "Unknown\t12/16/26\t04:00:00\tListen failed."},
    };
    // The message carries a line end that the expected rows lack, which checks the trimming in
    // Add.
    for (const Case& c : cases)
        entries.Add(c.type, "12/16/26", "04:00:00", "Listen failed.\r\n");
    const auto rows = entries.TakeAll();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].m_Icon, cases[i].icon);
        EXPECT_STREQ(rows[i].m_Line.GetString(), cases[i].line);
    }
    // The first call took the rows away, so nothing may be left for a second one.
    EXPECT_TRUE(entries.TakeAll().empty());
}

}  // namespace
