// The text query class on a real language table through unixODBC.
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZRSQLQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_install.RunScript("Texts", "CREATE TABLE Languages (ID VARCHAR(255), Deutsch TEXT, English TEXT);\n"
                                     "INSERT INTO Languages VALUES('A', 'Ärger', NULL);\n"
                                     "INSERT INTO Languages VALUES('B', '" +
                                         std::string(600, 'x') +
                                         "', 'b');\n"
                                         "CREATE TABLE Empty (ID VARCHAR(10));\n");
        ASSERT_TRUE(m_db.Open((m_install.Cnf() + "/Texts.mdb").c_str(), 243, 0, "Tarvos", "_qv82k_"));
    }

    kvtest::OdbcTestInstallation m_install;
    CZRMDBDatabase m_db;
};

TEST_F(ZRSQLQueryTest, ReadsRowsAsTextUntilTheLast)
{
    CZRSQLQuery query;
    ASSERT_EQ(query.Execute(&m_db, "SELECT ID, Deutsch, English FROM Languages"), 1);
    CString text("old");
    EXPECT_EQ(query.GetString(1, text), 1);
    EXPECT_EQ(text, "Ärger");
    EXPECT_EQ(query.GetString(2, text), 1);  // NULL
    EXPECT_EQ(text, "");
    text = "old";
    EXPECT_EQ(query.GetString(7, text), 0);  // beyond the result
    EXPECT_EQ(text, "");

    // A second Execute while a statement is held changes nothing.
    EXPECT_EQ(query.Execute(&m_db, "SELECT ID FROM Empty"), 0);
    ASSERT_EQ(query.Next(), 1);
    EXPECT_EQ(query.GetString(0, text), 1);
    EXPECT_EQ(text, "B");
    EXPECT_EQ(query.GetString(1, text), 1);
    EXPECT_EQ(text, CString(std::string(511, 'x')));  // cut to 511 characters
    EXPECT_EQ(query.Next(), 0);
    EXPECT_EQ(query.IsOpen(), 1);
    query.Close();
    EXPECT_EQ(query.IsOpen(), 0);
    EXPECT_EQ(query.GetString(0, text), 0);
}

TEST_F(ZRSQLQueryTest, AResultWithoutRowsFailsAndHoldsNoStatement)
{
    CZRSQLQuery query;
    EXPECT_EQ(query.Execute(&m_db, "SELECT ID FROM Empty"), 0);
    EXPECT_EQ(query.IsOpen(), 0);
    EXPECT_EQ(query.Execute(&m_db, "SELECT Nothing FROM Languages"), 0);
    EXPECT_EQ(query.Execute(nullptr, "SELECT ID FROM Languages"), 0);
    EXPECT_EQ(query.Execute(&m_db, nullptr), 0);
}

TEST_F(ZRSQLQueryTest, ColumnNamesComeInTableOrder)
{
    CZRSQLQuery query;
    CStringList names;
    ASSERT_EQ(query.GetColumnNames(&m_db, names), 1);
    ASSERT_EQ(names.GetCount(), 3);
    POSITION pos = names.GetHeadPosition();
    EXPECT_EQ(names.GetNext(pos), "ID");
    EXPECT_EQ(names.GetNext(pos), "Deutsch");
    EXPECT_EQ(names.GetNext(pos), "English");
}

}  // namespace
