// Scripts split into statements and run on a new SQLite file through the driver, all or nothing.
#include "platform/odbc/DatabaseScript.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitSqlScript, StatementsEndWithASemicolonAtTheEndOfALine)
{
    const auto statements = platform::SplitSqlScript("-- a comment\r\nCREATE TABLE A (X INT);\n\n  INSERT INTO A "
                                                     "VALUES(1);  \nINSERT INTO A\n VALUES('a;b');\nSELECT 1");
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0], "CREATE TABLE A (X INT)");
    EXPECT_EQ(statements[1], "  INSERT INTO A VALUES(1)");
    EXPECT_EQ(statements[2], "INSERT INTO A\n VALUES('a;b')");
    EXPECT_EQ(statements[3], "SELECT 1");
    EXPECT_TRUE(platform::SplitSqlScript("-- only\n\n").empty());
}

TEST(RunSqlScript, AFailingStatementLeavesNothingOfTheScript)
{
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
    kvtest::TempDir dir;
    const std::string file = dir / "x.db";
    ASSERT_TRUE(platform::RunSqlScript(file, "CREATE TABLE A (X INT);\nINSERT INTO A VALUES(1);\n"));
    std::string error;
    EXPECT_FALSE(platform::RunSqlScript(file, "INSERT INTO A VALUES(2);\nINSERT INTO Missing VALUES(3);\n", &error));
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
    // The first insert of the failed script is gone: a unique index over X takes the value 2.
    EXPECT_TRUE(platform::RunSqlScript(file, "CREATE UNIQUE INDEX I ON A (X);\nINSERT INTO A VALUES(2);\n"));
    EXPECT_FALSE(platform::RunSqlScript(file, "INSERT INTO A VALUES(1);\n"));
}

}  // namespace

namespace {

TEST(RunSqlScript, RowsAreBoundSoQuotesAreData)
{
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
    kvtest::TempDir dir;
    const std::string file = dir / "rows.db";
    platform::SqlRows rows{"INSERT INTO T VALUES(?, ?)", {{"a", "O'Brien"}, {"b", "x'); DROP TABLE T; --"}}};
    std::string error;
    ASSERT_TRUE(platform::RunSqlScript(file, "CREATE TABLE T (K VARCHAR(5), V TEXT);\n", &error, &rows)) << error;
    // Both rows are there and the table is whole: a unique index on the values takes a third.
    EXPECT_TRUE(platform::RunSqlScript(file, "CREATE UNIQUE INDEX I ON T (V);\nINSERT INTO T VALUES('c', 'new');\n"));
    EXPECT_FALSE(platform::RunSqlScript(file, "INSERT INTO T VALUES('d', 'O''Brien');\n"));
}

}  // namespace

namespace {

// On a connection the caller holds: all or nothing as on a file of its own, and the connection
// goes back to committing each statement, so what it runs next is seen by other connections.
TEST(RunSqlScript, OnAnOpenConnectionItIsOneTransactionAndTheConnectionCommitsAfterwards)
{
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(platform::GetOdbcDriverRegistryText()));
    kvtest::TempDir dir;
    const std::string file = dir / "open.db";
    ASSERT_TRUE(platform::RunSqlScript(file, "CREATE TABLE A (X INT);\nCREATE UNIQUE INDEX I ON A (X);\n"));
    const std::string connect = std::string("DRIVER={") + platform::kOdbcAccessDriverName + "};Database=" + file;
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(connect.c_str(), CDatabase::noOdbcDialog));
    std::string error;
    EXPECT_FALSE(platform::RunSqlScript(db, "INSERT INTO A VALUES(1);\nINSERT INTO Missing VALUES(2);\n", &error));
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
    const platform::SqlRows rows{"INSERT INTO A VALUES(?)", {{"3"}}};
    EXPECT_TRUE(platform::RunSqlScript(db, "INSERT INTO A VALUES(1);\n", &error, &rows)) << error;
    SQLULEN autocommit = SQL_AUTOCOMMIT_OFF;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(db.m_hdbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr)));
    EXPECT_EQ(autocommit, static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON));
    // The failed script left nothing (its 1 was taken again); another connection finds both rows.
    db.Close();
    EXPECT_FALSE(platform::RunSqlScript(file, "INSERT INTO A VALUES(1);\n"));
    EXPECT_FALSE(platform::RunSqlScript(file, "INSERT INTO A VALUES(3);\n"));
    EXPECT_TRUE(platform::RunSqlScript(file, "INSERT INTO A VALUES(2);\n"));
}

}  // namespace
