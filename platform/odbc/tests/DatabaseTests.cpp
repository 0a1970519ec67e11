// The ODBC layer against the real driver manager and the SQLite ODBC driver: connect strings,
// the driver registry file, the driver list and connections to real files.
#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

constexpr char kDriverPart[] = "DRIVER={Microsoft Access Driver (*.mdb, *.accdb)}";

struct ConnectCase {
    const char* access;
    const char* sqlite;
};

TEST(MapAccessConnectString, AccessFormsBecomeSqliteForms)
{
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

TEST(OdbcConfiguration, WritesTheRegistryAndPointsTheVariablesThereUnlessSet)
{
    kvtest::TempDir dir;
    {
        kvtest::ScopedEnv sys("ODBCSYSINI", nullptr);
        kvtest::ScopedEnv ini("ODBCINI", nullptr);
        ASSERT_TRUE(platform::PrepareOdbcConfiguration(dir.Path()));
        EXPECT_STREQ(std::getenv("ODBCSYSINI"), dir.Path().c_str());
        EXPECT_EQ(std::string(std::getenv("ODBCINI")), dir / "odbc.ini");
    }
    const std::string registry = kvtest::ReadFile(dir / "odbcinst.ini");
    EXPECT_NE(registry.find("[Microsoft Access Driver (*.mdb, *.accdb)]\n"), std::string::npos);
    EXPECT_NE(registry.find("Driver=" + platform::GetSqliteOdbcDriverPath() + "\n"), std::string::npos);

    // Already set: the variables stay; a registry the installation has is not rewritten.
    kvtest::TempDir other;
    ASSERT_TRUE(kvtest::WriteFile(other / "odbcinst.ini", "[Mine]\nDriver=x\n"));
    kvtest::ScopedEnv sys("ODBCSYSINI", "/somewhere");
    ASSERT_TRUE(platform::PrepareOdbcConfiguration(other.Path()));
    EXPECT_STREQ(std::getenv("ODBCSYSINI"), "/somewhere");
    EXPECT_EQ(kvtest::ReadFile(other / "odbcinst.ini"), "[Mine]\nDriver=x\n");
}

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
    for (const char* name = buffer; *name != '\0'; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

TEST(OdbcInstaller, ListsTheDriversOfTheRegistryInItsOrder)
{
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
    EXPECT_EQ(InstalledDrivers(), std::vector<std::string>{platform::kOdbcAccessDriverName});
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(kvtest::OdbcDriverRegistry({"B one", "A two"}, "x.so")));
    EXPECT_EQ(InstalledDrivers(), (std::vector<std::string>{"B one", "A two"}));
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText())); }

    // Creates an SQLite file with one table through the driver.
    void CreateFile(const std::string& path)
    {
        CDatabase db;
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
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Plant.mdb") + ";UID=Tarvos;PWD=secret;" + kDriverPart;
    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::noOdbcDialog));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.CanUpdate());
    EXPECT_FALSE(db.OpenEx(connect.c_str()));  // open already
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    db.Close();

    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::openReadOnly | CDatabase::noOdbcDialog));
    EXPECT_FALSE(db.CanUpdate());
}

TEST_F(DatabaseTest, AMissingFileThrowsAndIsNotCreated)
{
    CDatabase db;
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Missing.mdb") + ";" + kDriverPart;
    CDBException* caught = nullptr;
    try {
        db.OpenEx(connect.c_str());
    } catch (CDBException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    char message[1024];
    EXPECT_TRUE(caught->GetErrorMessage(message, sizeof(message)));
    EXPECT_NE(caught->m_nRetCode, SQL_SUCCESS);
    caught->Delete();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_TRUE(kvtest::ReadFile(m_dir / "Missing.db").empty());
    EXPECT_NE(access((m_dir / "Missing.db").c_str(), F_OK), 0);
}

TEST_F(DatabaseTest, AnUnknownDriverThrows)
{
    CreateFile(m_dir / "Plant.db");
    CDatabase db;
    const std::string connect = "ODBC;DBQ=" + (m_dir / "Plant.mdb") + ";DRIVER={Not Installed}";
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

}  // namespace
