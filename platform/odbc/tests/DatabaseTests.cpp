// The ODBC layer against the real driver manager and the SQLite ODBC driver: connect strings,
// the driver registry file, the driver list and connections to real files.
#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The name in braces is the section name that the registry test looks for in odbcinst.ini, so the
// driver manager finds the driver by it. There is no semicolon at either end; the code that joins
// it to other attributes supplies one.
constexpr char kDriverPart[] = "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)}";

// Input and expected output of one string conversion. The busy time-out test uses the same pair,
// where access is simply the string handed in and sqlite the string that must come back.
struct ConnectCase {
    const char* access;
    const char* sqlite;
};

TEST(MapAccessConnectString, AccessFormsBecomeSqliteForms)
{
    // In the first case the ODBC; prefix, UID and PWD go away, DBQ=/r/cnf/SysConfig.mdb turns into
    // Database=/r/cnf/SysConfig.db, DRIVER stays and NoCreat=1 is put at the end. The third case
    // shows that keys and the .mdb ending match in either letter case, while the driver key keeps
    // its spelling. A string already in the SQLite form comes back unchanged, without NoCreat=1,
    // and an empty one stays empty.
    const ConnectCase cases[] = {
        {"ODBC;DBQ=/r/cnf/SysConfig.mdb;UID=Tarvos;PWD=_qv82k_;DRIVER={Microsoft Access Driver (*.mdb)}",
         "Database=/r/cnf/SysConfig.db;DRIVER={Microsoft Access Driver (*.mdb)};NoCreat=1"},
        {"ODBC;DBQ=/r/cnf/PBConfig.mdb;UID=;PWD=;DRIVER={X}", "Database=/r/cnf/PBConfig.db;DRIVER={X};NoCreat=1"},
        {"odbc;dbq=/a/B.MDB;driver={X}", "Database=/a/B.db;driver={X};NoCreat=1"},
        // A value in braces keeps its semicolons; keys that are not the Access ones stay.
        {"DRIVER={a;b};Database=/x.db;Timeout=5", "DRIVER={a;b};Database=/x.db;Timeout=5"},
        {"ODBC;DBQ=/plain/file.db;DRIVER={X}", "Database=/plain/file.db;DRIVER={X};NoCreat=1"},
        {"", ""},
    };
    for (const ConnectCase& c : cases)
        EXPECT_EQ(platform::MapAccessConnectString(c.access), c.sqlite) << c.access;
}

TEST(WithBusyTimeout, AddsTheBoundUnlessTheConnectStringSetsOne)
{
    // A Timeout key in small letters counts as set, so 50 stays and no second key is added.
    // Timeout=5 inside the braces is part of the driver's name and not a key, so the bound is
    // still appended. The empty string gives Timeout=1000 without a semicolon in front.
    const ConnectCase cases[] = {
        {"Database=/x.db;NoCreat=1", "Database=/x.db;NoCreat=1;Timeout=1000"},
        {"Database=/x.db;timeout=50", "Database=/x.db;timeout=50"},
        {"DRIVER={Timeout=5};Database=/x.db", "DRIVER={Timeout=5};Database=/x.db;Timeout=1000"},
        {"", "Timeout=1000"},
    };
    for (const ConnectCase& c : cases)
        EXPECT_EQ(platform::WithBusyTimeout(c.access), c.sqlite) << c.access;
}

TEST(OdbcConfiguration, WritesTheRegistryAndPointsTheVariablesThereUnlessSet)
{
    // This folder is declared outside the inner block because the registry written there is read
    // again after the block ends.
    kvtest::TempDir dir;
    {
        // A null value stands for a variable that is not set, the state in which the preparation
        // has to fill in both: the folder for ODBCSYSINI and the path of odbc.ini for ODBCINI.
        kvtest::ScopedEnv sys("ODBCSYSINI", nullptr);
        kvtest::ScopedEnv ini("ODBCINI", nullptr);
        ASSERT_TRUE(platform::PrepareOdbcConfiguration(dir.Path()));
        EXPECT_STREQ(std::getenv("ODBCSYSINI"), dir.Path().c_str());
        EXPECT_EQ(std::string(std::getenv("ODBCINI")), dir / "odbc.ini");
    }
    const std::string registry = kvtest::ReadFile(dir / "odbcinst.ini");
    EXPECT_NE(registry.find("[Microsoft Access Driver (*.mdb, *.accdb)]\n"), std::string::npos);
    // The newline on both sides of the check matters: it proves that the Driver line ends right
    // after the library path, with nothing trailing that would make the path wrong.
    EXPECT_NE(registry.find("Driver=" + platform::GetSqliteOdbcDriverPath() + "\n"), std::string::npos);

    // Already set: the variables stay; a good registry the installation has is not rewritten,
    // whatever else it holds.
    kvtest::TempDir other;
    // The extra section makes this text differ from the default registry, so a rewrite would show
    // up in the byte comparison below even if the new file were good as well.
    const std::string mine = platform::GetOdbcDriverRegistryText() + "[Mine]\nDriver=x\n";
    ASSERT_TRUE(kvtest::WriteFile(other / "odbcinst.ini", mine));
    kvtest::ScopedEnv sys("ODBCSYSINI", "/somewhere");
    // The string starts out filled, so the final check proves that a run with nothing to report
    // empties it rather than leaving old text for the caller to show.
    std::string refused = "stale";
    ASSERT_TRUE(platform::PrepareOdbcConfiguration(other.Path(), &refused));
    EXPECT_STREQ(std::getenv("ODBCSYSINI"), "/somewhere");
    EXPECT_EQ(kvtest::ReadFile(other / "odbcinst.ini"), mine);
    EXPECT_EQ(refused, "");
}

// The files of a folder whose names begin with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match at the very start alone, so this is a
        // prefix test that does not scan the rest of the name.
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

TEST(OdbcConfiguration, ADamagedRegistryIsKeptAsideAndWrittenAnew)
{
    struct DamageCase {
        const char* name;
        std::string text;  // the damaged file's content
        const char* why;   // part of the reason given
    };
    // The first text holds null bytes, so its length, 12, is passed along; without it the string
    // would end at the first byte and be empty. The other texts come closer and closer to a good
    // registry: the section is absent, its library is absent from the disk, or its Driver line is
    // absent or cut off. The reason given must tell these apart.
    const DamageCase cases[] = {
        {"binary garbage", std::string("\x00\xff\x13garbage\x00[", 12), "does not register the driver"},
        {"another driver only", "[Mine]\nDriver=x\n", "does not register the driver"},
        {"a missing library", std::string("[") + platform::kOdbcAccessDriverName + "]\nDriver=/no/such.so\n",
         "'/no/such.so' does not exist"},
        {"no library line", std::string("[") + platform::kOdbcAccessDriverName + "]\nSetup=x\n",
         "names no driver library"},
        {"cut after its name", std::string("[") + platform::kOdbcAccessDriverName + "]\nDri", "names no driver"},
    };
    kvtest::ScopedEnv sys("ODBCSYSINI", "/somewhere");
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the count of files put aside at exactly one; a shared
        // folder would collect those of the earlier cases.
        kvtest::TempDir dir;
        ASSERT_TRUE(kvtest::WriteFile(dir / "odbcinst.ini", c.text));
        std::string refused;
        ASSERT_TRUE(platform::PrepareOdbcConfiguration(dir.Path(), &refused));
        EXPECT_EQ(kvtest::ReadFile(dir / "odbcinst.ini"), platform::GetOdbcDriverRegistryText());
        // The part of the name after the prefix is chosen at run time, so the file is found by
        // listing the folder instead of by a fixed name.
        const std::vector<std::string> kept = FilesStartingWith(dir.Path(), "odbcinst.ini.damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kvtest::ReadFile(dir / kept[0]), c.text);
        EXPECT_NE(refused.find(c.why), std::string::npos) << refused;
        // The message has to give the full path of the kept file, so that whoever reads it can
        // find the old content.
        EXPECT_NE(refused.find("kept as " + (dir / kept[0])), std::string::npos) << refused;
    }

    // A folder in the file's place is moved aside as well, and the start goes on.
    kvtest::TempDir dir;
    // A directory cannot be read or overwritten like a file, so this case checks the kind of the
    // entry and not its content.
    ASSERT_EQ(::mkdir((dir / "odbcinst.ini").c_str(), 0755), 0);
    std::string refused;
    EXPECT_TRUE(platform::PrepareOdbcConfiguration(dir.Path(), &refused));
    EXPECT_EQ(kvtest::ReadFile(dir / "odbcinst.ini"), platform::GetOdbcDriverRegistryText());
    EXPECT_NE(refused.find("not a regular file"), std::string::npos) << refused;
}

// Asks the installer library for its driver names. A missing function or a failed call gives an
// empty list, which the comparisons in the test below then report as a mismatch.
std::vector<std::string> InstalledDrivers()
{
    const platform::OdbcInstalledDriversFunction list = platform::GetOdbcInstalledDriversFunction();
    std::vector<std::string> names;
    if (list == nullptr)
        return names;
    char buffer[8191] = {};
    WORD written = 0;
    if (!list(buffer, sizeof(buffer), &written))
        return names;
    // The names stand one after another, each ended by a null, and an empty name ends the list.
    // For "B one" followed by "A two" the first step is 5 + 1 = 6 characters and lands on the A.
    // The buffer starts zeroed, so an untouched one reads as an empty list.
    for (const char* name = buffer; *name != '\0'; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

TEST(OdbcInstaller, ListsTheDriversOfTheRegistryInItsOrder)
{
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
    EXPECT_EQ(InstalledDrivers(), std::vector<std::string>{platform::kOdbcAccessDriverName});
    // The two names are out of alphabetical order on purpose of the check: a list that came back
    // sorted would fail it.
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(kvtest::OdbcDriverRegistry({"B one", "A two"}, "x.so")));
    EXPECT_EQ(InstalledDrivers(), (std::vector<std::string>{"B one", "A two"}));
}

class DatabaseTest : public ::testing::Test {
protected:
    // The installer test above leaves a registry without the Access driver, so the fixture puts
    // the default one back before each test. A failure here is fatal and keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText())); }

    // Creates an SQLite file with one table through the driver.
    void CreateFile(const std::string& path)
    {
        CDatabase db;
        // The connect string is in the SQLite form, without the ODBC; prefix, so the mapping adds
        // no NoCreat=1 and the driver may create the file. The database object closes when this
        // method returns, before the test opens the file itself.
        ASSERT_TRUE(db.OpenEx((std::string(kDriverPart) + ";Database=" + path).c_str()));
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)));
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"CREATE TABLE T (A INT)", SQL_NTS)));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }

    kvtest::TempDir m_dir;
};

TEST_F(DatabaseTest, OpensAnAccessNameOfAnExistingFile)
{
    CreateFile(m_dir / "Plant.db");
    CDatabase db;
    // The file on disk is Plant.db, while the string asks for Plant.mdb with a user and a
    // password. The open succeeds only if the name is mapped and the Access attributes do no harm.
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Plant.mdb") + ";UID=Tarvos;PWD=secret;" + kDriverPart;
    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::noOdbcDialog));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.CanUpdate());
    // Opening an open object is refused with a FALSE result and no exception, and the connection
    // it has stays usable until Close.
    EXPECT_FALSE(db.OpenEx(connect.c_str()));  // open already
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    // A second Close on a closed object must be harmless.
    db.Close();

    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::openReadOnly | CDatabase::noOdbcDialog));
    EXPECT_FALSE(db.CanUpdate());
}

TEST_F(DatabaseTest, AMissingFileThrowsAndIsNotCreated)
{
    CDatabase db;
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Missing.mdb") + ";" + kDriverPart;
    // The exception is thrown as a pointer and belongs to whoever catches it. It is kept here so
    // that the checks can run outside the handler, and Delete releases it after the last use.
    CDBException* caught = nullptr;
    try {
        db.OpenEx(connect.c_str());
    } catch (CDBException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_FALSE(platform::IsDamagedDatabaseRefusal(*caught));
    char message[1024];
    EXPECT_TRUE(caught->GetErrorMessage(message, sizeof(message)));
    EXPECT_NE(caught->m_nRetCode, SQL_SUCCESS);
    caught->Delete();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(kvtest::ReadFile(m_dir / "Missing.db").empty());
    // The empty read above would also fit an empty file; this check proves that the refused open
    // left no file behind.
    EXPECT_NE(access((m_dir / "Missing.db").c_str(), F_OK), 0);
}

// The driver's message of a refused OpenEx; empty when it opened. `damaged`: whether the
// refusal says the file is damaged.
std::string RefusalOf(CDatabase& db, const std::string& connect, bool* damaged = nullptr)
{
    try {
        if (!db.OpenEx(connect.c_str()))
            return "FALSE without an exception";
    } catch (CDBException* e) {
        // The text is copied before Delete, since the exception and its string are gone
        // afterwards. The two fixed texts in this function keep a failure without a message from
        // looking like success, which is the empty string.
        const std::string message = e->m_strError.GetString();
        if (damaged != nullptr)
            *damaged = platform::IsDamagedDatabaseRefusal(*e);
        e->Delete();
        return message.empty() ? "an exception without a message" : message;
    }
    return {};
}

// For statements that must succeed: a failure is recorded in the running test. The fatal check
// leaves this helper alone, so the calling test goes on after it.
void Execute(CDatabase& db, const char* sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) << sql;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

TEST_F(DatabaseTest, TheDriversSqliteLibraryKeepsNoMemoryStatistics)
{
    CreateFile(m_dir / "Plant.db");
    // The connection has to be open still when the figure is read; after a close, a 0 could just
    // mean that the memory had been given back.
    CDatabase db;
    ASSERT_TRUE(db.OpenEx((std::string(kDriverPart) + ";Database=" + (m_dir / "Plant.db")).c_str()));
    Execute(db, "INSERT INTO T VALUES(1)");
    // The driver holds its connection and statement memory from the SQLite library now; counted,
    // the figure would not be 0.
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

TEST_F(DatabaseTest, TheInstallerLibraryStaysLoadedAfterAConnectionCloses)
{
    // The driver opens the installer library at its connection and closes it at the disconnect;
    // the layer holds it, so the next connection does not load it anew.
    CreateFile(m_dir / "Plant.db");
    // RTLD_NOLOAD returns a handle only for a library that is in the process already, so the look
    // itself cannot load it and make the check pass. CreateFile has closed its connection by now.
    void* const loaded = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr);
    if (loaded != nullptr)
        dlclose(loaded);  // the reference this look took
}

TEST_F(DatabaseTest, AFileLockedByAnotherConnectionFailsToOpenAfterTheBusyTimeOut)
{
    CreateFile(m_dir / "SysConfig.db");
    const std::string connect = "ODBC;DBQ=" + (m_dir / "SysConfig.mdb") + ";" + kDriverPart;
    {
        // Another writer keeps the file's exclusive lock until it disconnects.
        CDatabase holder;
        ASSERT_TRUE(holder.OpenEx(connect.c_str()));
        Execute(holder, "PRAGMA locking_mode=EXCLUSIVE");
        Execute(holder, "INSERT INTO T VALUES (1)");

        CDatabase db;
        const auto start = std::chrono::steady_clock::now();
        // Starts as true so that the check for false proves the refusal was classified: a locked
        // file must not be taken for a damaged one.
        bool damaged = true;
        const std::string refusal = RefusalOf(db, connect, &damaged);
        EXPECT_FALSE(damaged);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_NE(refusal.find("locked"), std::string::npos) << refusal;
        EXPECT_FALSE(db.IsOpen());
        // The bounded busy time-out, not the driver's 100 s.
        EXPECT_GE(waited, std::chrono::milliseconds(platform::kOdbcBusyTimeoutMs));
        // The 5 s on top leave room for a slow machine and still lie far below the driver's own
        // time-out.
        EXPECT_LT(waited, std::chrono::milliseconds(platform::kOdbcBusyTimeoutMs) + std::chrono::seconds(5));
    }
    // The holder went out of scope with the block above, which freed its lock, so the same connect
    // string must work now.
    CDatabase db;
    EXPECT_EQ(RefusalOf(db, connect), "");
    EXPECT_TRUE(db.IsOpen());
}

TEST_F(DatabaseTest, AFileThatIsNoDatabaseFailsToOpen)
{
    CreateFile(m_dir / "Good.db");
    const std::string good = kvtest::ReadFile(m_dir / "Good.db");
    // The cases below cut the file at byte 100, the length of the SQLite header, and need content
    // after it.
    ASSERT_GT(good.size(), 200u);
    struct DamageCase {
        const char* name;
        std::string bytes;
    };
    // The third case swaps the 15 characters of "SQLite format 3" for a text of the same length,
    // so the rest of the file keeps its offsets. The last one keeps a good header and the right
    // file size, so it can be told as damaged only by reading the page behind the header.
    const DamageCase cases[] = {
        {"text", std::string(512, 'x')},
        {"header only", good.substr(0, 100)},
        {"header of another file", "SQLite format 2" + good.substr(15)},
        {"first page zeroed after the header", good.substr(0, 100) + std::string(good.size() - 100, '\0')},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kvtest::WriteFile(m_dir / "Damaged.db", c.bytes));
        CDatabase db;
        bool damaged = false;
        EXPECT_NE(RefusalOf(db, "ODBC;DBQ=" + (m_dir / "Damaged.mdb") + ";" + kDriverPart, &damaged), "");
        EXPECT_TRUE(damaged);
        EXPECT_FALSE(db.IsOpen());
    }
    // An empty file is an empty database.
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "Empty.db", ""));
    CDatabase db;
    EXPECT_EQ(RefusalOf(db, "ODBC;DBQ=" + (m_dir / "Empty.mdb") + ";" + kDriverPart), "");
}

TEST_F(DatabaseTest, AnUnknownDriverThrows)
{
    CreateFile(m_dir / "Plant.db");
    CDatabase db;
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Plant.mdb") + ";DRIVER={Not Installed}";
    // The exception object has to be deleted by its catcher, which the macro does not do. The
    // inner handler deletes it and throws an int in its place, and the macro waits for that int;
    // an open that returns normally fails the test.
    EXPECT_THROW(
        {
            try {
                db.OpenEx(connect.c_str());
            } catch (CDBException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

// Unlike Execute, this reports failure through its result and records nothing in the test, so a
// statement that is expected to fail can be run too.
bool Exec(CDatabase& db, const char* sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)))
        return false;
    const bool ok = SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS));
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

// The first column of the first row of a query as a number; -1 when the query fails.
long Count(CDatabase& db, const char* sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)))
        return -1;
    SQLINTEGER value = -1;
    SQLLEN length = 0;
    // A query without a row also gives -1, because SQLFetch then returns SQL_NO_DATA, which does
    // not count as success.
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS)) || !SQL_SUCCEEDED(SQLFetch(stmt)) ||
        !SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_SLONG, &value, sizeof(value), &length)))
        value = -1;
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return value;
}

// What happens to the file between the hand-over and the next open.
enum class Meanwhile { nothing, written, replaced };

// One round of the hand-over test: how the next open differs, what is done to the file before it,
// and whether the kept connection must be the one it gets.
struct HandOverCase {
    const char* name;
    bool nextReadOnly;
    Meanwhile meanwhile;
    bool taken;
};

TEST_F(DatabaseTest, AHandedOverConnectionIsTakenByTheNextOpenOfTheSameFileAndModeOnly)
{
    const HandOverCase cases[] = {
        {"same file and mode", false, Meanwhile::nothing, true},
        {"read-only next", true, Meanwhile::nothing, false},
        {"written meanwhile", false, Meanwhile::written, false},
        {"replaced meanwhile", false, Meanwhile::replaced, false},
    };
    const std::string file = m_dir / "Plant.db";
    CreateFile(file);
    CreateFile(m_dir / "Other.db");
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CDatabase first;
            ASSERT_TRUE(first.OpenEx((std::string(kDriverPart) + ";Database=" + file + ";NoCreat=1").c_str()));
            // A temporary table lives in its connection only: it tells which connection the next one is.
            ASSERT_TRUE(Exec(first, "CREATE TEMP TABLE IF NOT EXISTS Mark (A INT)"));
            ASSERT_TRUE(first.HandOver());
            EXPECT_FALSE(first.IsOpen());
        }
        if (c.meanwhile == Meanwhile::written) {
            CDatabase writer;
            ASSERT_TRUE(writer.OpenEx((std::string(kDriverPart) + ";Database=" + file).c_str()));
            ASSERT_TRUE(Exec(writer, "INSERT INTO T VALUES (1)"));
        } else if (c.meanwhile == Meanwhile::replaced) {
            // The rename puts another file under the same path, while a connection kept from
            // before would still have the old file open. A comparison by path alone would miss
            // this.
            std::filesystem::copy_file(m_dir / "Other.db", m_dir / "Copy.db");
            std::filesystem::rename(m_dir / "Copy.db", file);
        }
        // The Access form of the same file, its attributes in another order.
        CDatabase next;
        const std::string connect = "ODBC;DBQ=" + (m_dir / "Plant.mdb") + ";UID=Tarvos;PWD=x;" + kDriverPart;
        ASSERT_TRUE(next.OpenEx(connect.c_str(), c.nextReadOnly ? DWORD{CDatabase::openReadOnly} : DWORD{0}));
        // The query works only on the connection that made the temporary table, so its success or
        // failure tells whether the kept connection was taken.
        EXPECT_EQ(Exec(next, "SELECT * FROM Mark"), c.taken);
        EXPECT_EQ(next.CanUpdate(), c.nextReadOnly ? FALSE : TRUE);
        next.Close();  // closed, not kept: the next case starts without a kept connection
    }
}

TEST_F(DatabaseTest, AHandOverEndsAnOpenTransaction)
{
    const std::string file = m_dir / "Plant.db";
    CreateFile(file);
    const std::string connect = std::string(kDriverPart) + ";Database=" + file;
    {
        CDatabase first;
        ASSERT_TRUE(first.OpenEx(connect.c_str()));
        // With autocommit off, the insert below opens a transaction that stays uncommitted and
        // holds the write lock when the connection is handed over.
        ASSERT_TRUE(SQL_SUCCEEDED(
            SQLSetConnectAttr(first.m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)));
        ASSERT_TRUE(Exec(first, "INSERT INTO T VALUES (7)"));
        ASSERT_TRUE(first.HandOver());
    }
    // Another connection writes without waiting for a lock, and the row of the ended transaction is gone.
    CDatabase other;
    // With a time-out of 0 a lock left behind makes the insert fail at once instead of being
    // hidden by a wait.
    ASSERT_TRUE(other.OpenEx((connect + ";Timeout=0").c_str()));
    EXPECT_TRUE(Exec(other, "INSERT INTO T VALUES (1)"));
    EXPECT_EQ(Count(other, "SELECT count(*) FROM T WHERE A = 7"), 0);
}

}  // namespace
