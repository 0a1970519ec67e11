// The text query class on a real language table through unixODBC.
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a text query against two small tables in a database that is set up anew for the test. The
// fixture first creates the tables by script and then opens the database, and a query borrows that
// open database. Execute already stands on the first row, GetString reads a column counted from 0,
// Next moves on, and Close gives up the statement. The text test builds its own installation,
// because it needs other rows.
class ZRSQLQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Row A supplies a NULL and row B a text of 600 characters, longer than a cell returns.
        // Empty has a column but no rows, for the queries that must fail.
        m_install.RunScript("Texts", "CREATE TABLE Languages (ID VARCHAR(255), Deutsch TEXT, English TEXT);\n"
                                     "INSERT INTO Languages VALUES('A', 'Ärger', NULL);\n"
                                     "INSERT INTO Languages VALUES('B', '" +
                                         std::string(600, 'x') +
                                         "', 'b');\n"
                                         "CREATE TABLE Empty (ID VARCHAR(10));\n");
        ASSERT_TRUE(m_db.Open((m_install.Cnf() + "/Texts.mdb").c_str(), 243, 0, "Tarvos", "_qv82k_"));
    }

    // Declared before m_db, so the database object is destroyed first, while the installation it
    // was opened from still exists.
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
    // A NULL counts as a successful read of an empty text. The variable still holds the previous
    // value here, so the empty result shows that it was overwritten.
    EXPECT_EQ(query.GetString(2, text), 1);  // NULL
    EXPECT_EQ(text, "");
    text = "old";
    // The result has columns 0 to 2. An index past them fails and still empties the text, so a
    // caller cannot go on with an old value.
    EXPECT_EQ(query.GetString(7, text), 0);  // beyond the result
    EXPECT_EQ(text, "");

    // A second Execute while a statement is held changes nothing.
    EXPECT_EQ(query.Execute(&m_db, "SELECT ID FROM Empty"), 0);
    // Reaching row B of the first result shows that the refused Execute left the held statement
    // and its position alone.
    ASSERT_EQ(query.Next(), 1);
    EXPECT_EQ(query.GetString(0, text), 1);
    EXPECT_EQ(text, "B");
    EXPECT_EQ(query.GetString(1, text), 1);
    EXPECT_EQ(text, CString(std::string(511, 'x')));  // cut to 511 characters
    EXPECT_EQ(query.Next(), 0);
    // Running out of rows does not release the statement; Close does.
    EXPECT_EQ(query.IsOpen(), 1);
    query.Close();
    EXPECT_EQ(query.IsOpen(), 0);
    EXPECT_EQ(query.GetString(0, text), 0);
}

// Every kind of text reads back exactly as stored: ASCII runs around other characters, umlauts,
// characters beyond Latin-1 and beyond the 16-bit range, empty texts, and long texts cut at the
// cell's 511 UTF-16 units (a character pair cut in half ends as U+FFFD).
TEST(ZRSQLQueryTextTest, TextsReadBackAsStored)
{
    struct Case {
        std::string stored;
        std::string read;
    };
    std::string emojis;
    // 300 emojis make 600 UTF-16 units and 1200 UTF-8 bytes, so the limit of 511 units falls
    // inside a pair.
    for (int i = 0; i < 300; ++i)
        emojis += "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
    std::string umlauts;
    for (int i = 0; i < 600; ++i)
        umlauts += "\xC3\xBC";  // ü
    // 255 whole pairs fill 510 units, which is 255 * 4 = 1020 bytes of UTF-8. Unit 511 is the
    // first half of the next pair and comes back as U+FFFD, the three bytes appended here.
    const std::string cutEmojis = emojis.substr(0, 255 * 4) + "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"Grüße aus Köln", "Grüße aus Köln"},           {"Preis 5 € – ok", "Preis 5 € – ok"},
        {"Český Türkçe Română", "Český Türkçe Română"}, {"日本語のテキスト", "日本語のテキスト"},
        {"a\xF0\x9F\x98\x80z", "a\xF0\x9F\x98\x80z"},   {"", ""},
        {"plain ASCII text", "plain ASCII text"},       {std::string(511, 'y'), std::string(511, 'y')},
        {umlauts, umlauts.substr(0, 511 * 2)},          {emojis, cutEmojis},
    };
    kvtest::OdbcTestInstallation install;
    std::string script = "CREATE TABLE Languages (ID INTEGER, Deutsch TEXT);\n";
    // The texts go into the SQL literal unescaped, so a new case must not contain a single quote.
    // The index as ID ties a row to its case once the query sorts by it.
    for (size_t i = 0; i < cases.size(); ++i)
        script += "INSERT INTO Languages VALUES(" + std::to_string(i) + ", '" + cases[i].stored + "');\n";
    install.RunScript("Texts", script);
    CZRMDBDatabase db;
    ASSERT_TRUE(db.Open((install.Cnf() + "/Texts.mdb").c_str(), 243, 0, "Tarvos", "_qv82k_"));
    CZRSQLQuery query;
    ASSERT_EQ(query.Execute(&db, "SELECT ID, Deutsch FROM Languages ORDER BY ID"), 1);
    for (size_t i = 0; i < cases.size(); ++i) {
        CString id;
        // Filled beforehand, so that the case with the empty text cannot pass on an untouched
        // variable.
        CString text("old");
        ASSERT_EQ(query.GetString(0, id), 1);
        EXPECT_EQ(id, CString(std::to_string(i)));
        EXPECT_EQ(query.GetString(1, text), 1) << i;
        EXPECT_EQ(text.StdString(), cases[i].read) << "case " << i;
        // Next gives 1 until the last of the ten rows and 0 there, which also proves that no row
        // is missing or extra.
        EXPECT_EQ(query.Next(), i + 1 < cases.size() ? 1 : 0);
    }
}

TEST_F(ZRSQLQueryTest, AResultWithoutRowsFailsAndHoldsNoStatement)
{
    CZRSQLQuery query;
    // Having no rows is reported like an error: 0, with nothing left open to close.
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
    // No table is named in the call; the three names are the columns of Languages, in the order of
    // its CREATE TABLE.
    ASSERT_EQ(names.GetCount(), 3);
    POSITION pos = names.GetHeadPosition();
    EXPECT_EQ(names.GetNext(pos), "ID");
    EXPECT_EQ(names.GetNext(pos), "Deutsch");
    EXPECT_EQ(names.GetNext(pos), "English");
}

}  // namespace
