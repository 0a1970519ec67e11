// The start-up pieces of the control: the bus settings of cockpit.ini, opening the system
// configuration database with retries, and the log lines of a dispatch call.
#include "TarvosTestSupport.h"

#include "vqapp/tarvos/IOSettings.h"
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/SysConfigDb.h"
#include "platform/core/FileNames.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using StartupTest = kvtest::TarvosTest;

struct IniCase {
    const char* name;
    // An empty string means that no file is written, so the loader gets a path that does not
    // exist.
    std::string ini;  // content of cockpit.ini
    int pcAddress;
    int medium1;
    int medium2;
    // The baud columns hold the expected codes, not rates: 19200 gives 7, 38400 gives 8, and 9600
    // gives 9, the same code as when the key is missing.
    int baud1;
    int baud2;
    int warnedAddress;  // the address of the fallback warning; 0: none
};

// Each row writes one small file, loads it and compares the fields the row names. A key that a row
// leaves out has to come back with the same value as in the "no file" row.
TEST_F(StartupTest, BusSettingsFromTheIniFile)
{
    // Selected picks the media of both channels together: 3 gives TCP on the first and serial on
    // the second, 4 the reverse. Outside 0 to 5 the two rows differ: 7 gives the same pair as 1,
    // while -1 ends up as the medium of the first channel. For the address, 109 is still accepted,
    // and 99 and 111 both become 100 with a warning.
    const std::vector<IniCase> cases = {
        {"no file", "", 100, kMediumSerial, kMediumNone, 9, 9, 0},
        {"selected 0", "[Communication]\nSelected=0\n", 100, kMediumSerial, kMediumNone, 9, 9, 0},
        {"selected 1", "[Communication]\nSelected=1\n", 100, kMediumTcp, kMediumNone, 9, 9, 0},
        {"selected 2", "[Communication]\nSelected=2\n", 100, kMediumSerial, kMediumSerial, 9, 9, 0},
        {"selected 3", "[Communication]\nSelected=3\n", 100, kMediumTcp, kMediumSerial, 9, 9, 0},
        {"selected 4", "[Communication]\nSelected=4\n", 100, kMediumSerial, kMediumTcp, 9, 9, 0},
        {"selected 5", "[Communication]\nSelected=5\n", 100, kMediumTcp, kMediumTcp, 9, 9, 0},
        {"selected 7", "[Communication]\nSelected=7\n", 100, kMediumTcp, kMediumNone, 9, 9, 0},
        {"selected -1", "[Communication]\nSelected=-1\n", 100, -1, kMediumNone, 9, 9, 0},
        {"baud 9600", "[RS232]\nBaudRate=9600\nBaudRate2=9600\n", 100, kMediumSerial, kMediumNone, 9, 9, 0},
        {"baud 19200/38400", "[RS232]\nBaudRate=19200\nBaudRate2=38400\n", 100, kMediumSerial, kMediumNone, 7, 8, 0},
        {"address 109", "[Communication]\nPC_Address=109\n", 109, kMediumSerial, kMediumNone, 9, 9, 0},
        {"address 111", "[Communication]\nPC_Address=111\n", 100, kMediumSerial, kMediumNone, 9, 9, 111},
        {"address 99", "[Communication]\nPC_Address=99\n", 100, kMediumSerial, kMediumNone, 9, 9, 99},
    };
    int index = 0;
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name per row keeps the content of one row from reaching the next.
        const std::string path = m_dir / ("cockpit" + std::to_string(++index) + ".ini");
        if (!c.ini.empty()) {
            ASSERT_TRUE(kvtest::WriteFile(path, c.ini));
        }
        // Without this, the warning of an earlier row would still be found in the checks below.
        m_log.Clear();
        CIOSettings settings;
        settings.pcAddress = -5;  // every field is written
        loadIOSettings(path.c_str(), settings);
        EXPECT_EQ(settings.pcAddress, c.pcAddress);
        EXPECT_EQ(settings.channel[0].medium, c.medium1);
        EXPECT_EQ(settings.channel[1].medium, c.medium2);
        EXPECT_EQ(settings.channel[0].baudRateCode, c.baud1);
        EXPECT_EQ(settings.channel[1].baudRateCode, c.baud2);
        // Compares both ways: a missing warning fails the row, and so does a warning for an
        // address that was accepted.
        EXPECT_EQ(Logged("PC address must be in range [100, ..., 109] but"), c.warnedAddress != 0);
        if (c.warnedAddress != 0) {
            EXPECT_TRUE(Logged("PC address must be in range [100, ..., 109] but \"" + std::to_string(c.warnedAddress) +
                               "\" provided (in cockpit.ini) => falling back to pc address 100"));
        }
    }
}

// The keys of the second channel carry the suffix 2. All values differ between the channels, so a
// mix-up of the two would show.
TEST_F(StartupTest, ChannelAddressesAndPortsFromTheIniFile)
{
    const std::string path = m_dir / "cockpit.ini";
    ASSERT_TRUE(kvtest::WriteFile(path, "[RS232]\nPortNumber=3\nPortNumber2=4\n"
                                        "[TCPIP]\nIP_Address=10.1.2.3\nTCP_Port=8001\n"
                                        "IP_Address2=10.1.2.4\nTCP_Port2=8002\n"));
    CIOSettings settings;
    loadIOSettings(path.c_str(), settings);
    EXPECT_EQ(settings.channel[0].comPort, 3);
    EXPECT_EQ(settings.channel[1].comPort, 4);
    EXPECT_STREQ(settings.channel[0].ipAddress.GetString(), "10.1.2.3");
    EXPECT_STREQ(settings.channel[1].ipAddress.GetString(), "10.1.2.4");
    EXPECT_EQ(settings.channel[0].tcpPort, 8001);
    EXPECT_EQ(settings.channel[1].tcpPort, 8002);

    CIOSettings defaults;
    // Nothing creates missing.ini, so the values below are the defaults.
    loadIOSettings((m_dir / "missing.ini").c_str(), defaults);
    EXPECT_EQ(defaults.channel[0].comPort, 1);
    EXPECT_EQ(defaults.channel[0].tcpPort, 8000);
    EXPECT_EQ(defaults.channel[1].tcpPort, 8000);
    // The default addresses are not pinned to a text; they only have to be present and different
    // from each other.
    EXPECT_FALSE(defaults.channel[0].ipAddress.IsEmpty());
    EXPECT_NE(defaults.channel[0].ipAddress, defaults.channel[1].ipAddress);
}

// An opener that fails a given number of times, then opens.
struct FlakyOpener {
    // How many calls fail, counted from the first one.
    int failures;
    std::vector<std::string> sources;
    int operator()(const char* source)
    {
        sources.emplace_back(source);
        // The call has already been recorded, so the size is its own number: with failures = 2,
        // calls 1 and 2 return -1 and call 3 returns 0.
        return static_cast<int>(sources.size()) <= failures ? -1 : 0;
    }
};

TEST_F(StartupTest, DatabaseThatOpensAtTheThirdAttempt)
{
    FlakyOpener opener{2, {}};
    const auto start = std::chrono::steady_clock::now();
    // Passed by reference so that the calls are recorded in this object, whose list is read below.
    EXPECT_TRUE(tryOpenSysConfigDb(std::ref(opener)));
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(opener.sources, std::vector<std::string>(3, "Cockpit_SysConfig"));
    EXPECT_GE(waited, std::chrono::milliseconds(60));   // 20 + 40 ms
    EXPECT_LT(waited, std::chrono::milliseconds(140));  // not the 80 ms wait of a fourth attempt
    EXPECT_TRUE(Logged("Could not open SysConfig.mdb (attempt 1 of 5)"));
    EXPECT_TRUE(Logged("Could not open SysConfig.mdb (attempt 2 of 5)"));
    // The attempt that succeeds writes no failure line of its own.
    EXPECT_FALSE(Logged("(attempt 3 of 5)"));
    EXPECT_TRUE(Logged("Opened SysConfig.mdb successfully (total attempts 3)"));
}

TEST_F(StartupTest, DatabaseAttemptsAndTheirLines)
{
    struct Case {
        int failures;
        bool opened;
        // Expected failure lines before the last attempt; the line of attempt 5 is counted by
        // errorLine.
        int warnings;
        bool errorLine;
        bool successLine;
    };
    // Success at the first attempt logs nothing, not even the success line, which the test above
    // sees after two failures. With five failures there is no sixth attempt, and the waits between
    // them add up to 20 + 40 + 80 + 160 = 300 ms.
    for (const Case& c : {Case{0, true, 0, false, false}, Case{5, false, 4, true, false}}) {
        SCOPED_TRACE(c.failures);
        m_log.Clear();
        FlakyOpener opener{c.failures, {}};
        EXPECT_EQ(tryOpenSysConfigDb(std::ref(opener)), c.opened);
        EXPECT_EQ(opener.sources.size(), static_cast<size_t>(c.failures == 0 ? 1 : 5));
        // The bool adds 0 or 1, so the failing case expects 4 + 1 = 5 lines.
        EXPECT_EQ(CountLogged("Could not open SysConfig.mdb (attempt"), static_cast<size_t>(c.warnings + c.errorLine));
        EXPECT_EQ(Logged("Could not open SysConfig.mdb (attempt 5 of 5)"), c.errorLine);
        EXPECT_EQ(Logged("Opened SysConfig.mdb successfully"), c.successLine);
    }
    // An open connection counts as open (-2).
    EXPECT_TRUE(tryOpenSysConfigDb([](const char*) { return -2; }));
}

TEST_F(StartupTest, ARealDatabaseOpensAtOnce)
{
    EXPECT_TRUE(tryOpenSysConfigDb());
    EXPECT_TRUE(tryOpenSysConfigDb());  // open already
    EXPECT_FALSE(Logged("Could not open SysConfig.mdb"));
    // Closed so that the connection does not stay open for the tests that follow.
    MDB_Close(kSysConfigDataSource);
}

// Another process holding the database's exclusive lock makes the database unreadable: the
// start fails after the five attempts, each bounded by the busy time-out, with the driver's
// reason in the log, and the control then shows its startup error. Once the lock is gone the
// database opens.
TEST_F(StartupTest, ADatabaseLockedByAnotherWriterFailsTheStartWithinSeconds)
{
    // A connection left open would count as open and hide the lock, so the attempts below have to
    // start from a closed one.
    MDB_Close(kSysConfigDataSource);
    const std::string file = platform::MapSystemFileName(GetSystemDatabasePath().GetString());
    {
        // The inner block ends the life of this connection, and with it the lock, before the
        // database is opened again further down.
        CDatabase holder;
        ASSERT_TRUE(
            holder.OpenEx(("DRIVER={" + std::string(platform::kOdbcAccessDriverName) + "};Database=" + file).c_str()));
        for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "CREATE TABLE HeldByAnother (X INT)"}) {
            SQLHSTMT stmt = SQL_NULL_HSTMT;
            ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, holder.m_hdbc, &stmt)));
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) << sql;
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
        m_log.Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(tryOpenSysConfigDb());
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(Logged("Could not open SysConfig.mdb (attempt 5 of 5)"));
        EXPECT_TRUE(Logged("failed to open db due to exception: [SQLite]database is locked"));
        // Five opens of at most two busy time-outs each (the driver tries a busy statement once
        // more) and the 300 ms between them, not the driver's own 100 s.
        EXPECT_LT(waited, 5 * std::chrono::milliseconds(2 * platform::kOdbcBusyTimeoutMs) + std::chrono::seconds(5));
    }
    // Drops the failure lines of the locked phase, which would otherwise fail the check after the
    // reopening.
    m_log.Clear();
    EXPECT_TRUE(tryOpenSysConfigDb());
    EXPECT_FALSE(Logged("Could not open SysConfig.mdb"));
    MDB_Close(kSysConfigDataSource);
}

// Each call object lives in its own block, so all three are finished before the log is read.
TEST_F(StartupTest, ACallLogsItsArgumentsAndItsResultWithTheDuration)
{
    {
        CInterfaceCallLog call("SelectModule", "address=%ld", 7L);
        // Returns hands its argument back, so a member can log and return its result in one
        // expression.
        EXPECT_EQ(call.Returns(3), 3);
    }
    {
        CInterfaceCallLog call("EnableDebugging", "bEnable=%d", 1);
        call.ReturnsNothing();
    }
    {
        // Without a format the parentheses in the log line stay empty.
        CInterfaceCallLog call("GetApiVersion", nullptr);
        call.Returns(1);
    }
    EXPECT_TRUE(Logged("SelectModule(address=7) called"));
    // The text stops at the bracket because the duration after it changes from run to run.
    EXPECT_TRUE(Logged("SelectModule() returns: 3 ["));
    EXPECT_TRUE(Logged("EnableDebugging(bEnable=1) called"));
    EXPECT_TRUE(Logged("EnableDebugging() returns ["));
    EXPECT_TRUE(Logged("GetApiVersion() called"));
    EXPECT_TRUE(Logged("GetApiVersion() returns: 1 ["));
    // Three calls with two lines each; an additional line from the end of a call object's life
    // would make it more.
    EXPECT_EQ(CountLogged("<Interface "), 6u);
}

}  // namespace
