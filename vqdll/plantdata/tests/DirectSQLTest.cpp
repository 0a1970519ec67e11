// CDirectSQL on real SQLite files through unixODBC: data sources, statements with bound values,
// column reads, the catalogue, transactions and what is logged.
#include "vqdll/plantdata/DirectSQL.h"

#include "PlantdataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens up the resolution of data-source names.
class ResolvingSQL : public CDirectSQL {
public:
    CString Resolve(const char* name) { return resolveDatabaseFile(name); }
};

// Gives each test an open connection to a small database, Plant, whose table T has two rows chosen
// for the column reads: one with blanks and NULLs, one with a name that ends in blanks and a
// number too large for a byte.
class DirectSQLTest : public kvtest::PlantdataTest {
protected:
    void SetUp() override
    {
        kvtest::PlantdataTest::SetUp();
        // The script has to run before Open, which fails when the file does not exist.
        m_install.RunScript("Plant", "CREATE TABLE T (Name VARCHAR(50), Number INT, Real DOUBLE, Flag BIT);\n"
                                     "INSERT INTO T VALUES('   ', NULL, NULL, NULL);\n"
                                     "INSERT INTO T VALUES('b  ', 300, 2.5, 1);\n");
        ASSERT_EQ(m_sql.Open("Plant"), 0);
    }
    std::string Cnf() const { return m_install.Cnf(); }

    CDirectSQL m_sql;
};

TEST_F(DirectSQLTest, DataSourceNamesResolveIntoTheConfigurationFolder)
{
    // Creates the file that the case with a full path needs, as a path is taken unchanged when it
    // names an existing file.
    m_install.RunScript("Other", "CREATE TABLE X (A INT);\n");
    struct Case {
        std::string name;
        std::string path;
    };
    // The prefix "Cockpit_" is cut off and ".mdb" is appended, even to a name that already ends in
    // it. Backslashes become slashes.
    const Case cases[] = {
        {"Cockpit_PBConfig", Cnf() + "/PBConfig.mdb"},
        {"cockpit_PBConfig", Cnf() + "/cockpit_PBConfig.mdb"},  // the prefix test keeps case
        {Cnf() + "/Other.db", Cnf() + "/Other.db"},             // an existing file as it is
        {"Plant.mdb", Cnf() + "/Plant.mdb.mdb"},
        {"Sub\\Plant", Cnf() + "/Sub/Plant.mdb"},
    };
    ResolvingSQL sql;
    for (const Case& c : cases)
        EXPECT_EQ(std::string(sql.Resolve(c.name.c_str()).GetString()), c.path) << c.name;

    CDirectSQL pb;
    EXPECT_EQ(pb.Open("Cockpit_PBConfig"), 0);
    CDirectSQL wrongCase;
    // The prefix stays in the name because of its small c, so a file is looked for that does not
    // exist.
    EXPECT_EQ(wrongCase.Open("cockpit_PBConfig"), -1);
    EXPECT_TRUE(Logged("failed to find db '" + Cnf() + "/cockpit_PBConfig.mdb'"));
    EXPECT_EQ(wrongCase.IsOpen(), 0);
    CDirectSQL full;
    EXPECT_EQ(full.Open((Cnf() + "/Other.db").c_str()), 0);
}

TEST_F(DirectSQLTest, ASecondOpenKeepsTheFirstConnection)
{
    EXPECT_TRUE(Logged("opening database (" + Cnf() + "/Plant.mdb)"));
    // An open object refuses another Open instead of switching. That T is still found shows the
    // connection to Plant is the one in use.
    EXPECT_EQ(m_sql.Open("Cockpit_SysConfig"), -1);
    EXPECT_EQ(m_sql.IsOpen(), 1);
    EXPECT_EQ(m_sql.TableExists("T"), 1);
    EXPECT_EQ(m_sql.TableExists("Pages"), 0);
}

TEST_F(DirectSQLTest, AMissingTableIsReportedWithoutALogLine)
{
    // Drops the lines written during SetUp, so the checks below see the log of this test's calls
    // alone.
    m_log.Clear();
    EXPECT_EQ(m_sql.TableExists("Missing"), 0);
    EXPECT_FALSE(Logged("Missing"));
    // The same missing table, used in a statement, is an error and is logged with the driver's
    // message.
    EXPECT_EQ(m_sql.ExecuteSQLStatement("SELECT * FROM Missing", 1), SQL_ERROR);
    EXPECT_TRUE(Logged("CDirectSQL: SQLExecDirect: "));
    EXPECT_TRUE(Logged("no such table: Missing"));
}

TEST_F(DirectSQLTest, ColumnReadsFollowTheirTargetsRules)
{
    // SQLite sorts NULL before numbers, so the row of blanks and NULLs comes first. The query has
    // already fetched it when it returns 1. Name is selected twice to read the same text into two
    // kinds of target.
    ASSERT_EQ(m_sql.ExecuteQueryStatement("SELECT Name, Number, Real, Flag, Name FROM T ORDER BY Number"), 1);
    CString text("x");
    EXPECT_EQ(m_sql.GetCol(1, text), SQL_SUCCESS);
    EXPECT_EQ(text, "");  // blanks only
    char buffer[CDirectSQL::kCharBufferBytes] = "x";
    // A character buffer receives the text with its blanks, whereas a CString loses the trailing
    // ones.
    EXPECT_EQ(m_sql.GetCol(5, buffer), SQL_SUCCESS);
    EXPECT_STREQ(buffer, "   ");
    // Start values that differ from 0 and false, to show that a NULL cell leaves the variable
    // alone although the read reports success. Callers must set their defaults before the call.
    int number = 17;
    double real = 1.5;
    bool flag = true;
    EXPECT_EQ(m_sql.GetCol(2, number), SQL_SUCCESS);
    EXPECT_EQ(m_sql.GetCol(3, real), SQL_SUCCESS);
    EXPECT_EQ(m_sql.GetCol(4, flag), SQL_SUCCESS);
    EXPECT_EQ(number, 17);  // NULL cells leave their targets
    EXPECT_EQ(real, 1.5);
    EXPECT_TRUE(flag);

    ASSERT_EQ(m_sql.Fetch(), SQL_SUCCESS);
    EXPECT_EQ(m_sql.GetCol(1, text), SQL_SUCCESS);
    EXPECT_EQ(text, "b");
    m_log.Clear();
    unsigned char byte = 0;
    // 300 does not fit into a byte: 300 - 256 = 44 is stored and the read still returns success.
    // The log lines are the sole sign of the loss.
    EXPECT_EQ(m_sql.GetCol(2, byte), SQL_SUCCESS);
    EXPECT_EQ(byte, 44);
    EXPECT_TRUE(Logged("ASSERT(DBValue<256) failed"));
    EXPECT_TRUE(Logged("Value is greater than a BYTE!"));
    EXPECT_EQ(m_sql.GetCol(3, real), SQL_SUCCESS);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(m_sql.GetColName(3), "Real");
    EXPECT_EQ(m_sql.Fetch(), SQL_NO_DATA);

    Base::CStringArray names;
    // This overload runs through the whole result and collects the first column of each row,
    // trimmed like a CString read.
    ASSERT_EQ(m_sql.ExecuteQueryStatement("SELECT Name FROM T ORDER BY Number", names), 1);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(names[1], "b");
}

TEST_F(DirectSQLTest, ARowBlockFillsManyBoundRowsPerFetch)
{
    ASSERT_EQ(m_sql.ExecuteSQLStatement("CREATE TABLE B (N INT, S VARCHAR(20));", 1), SQL_SUCCESS);
    ASSERT_EQ(m_sql.BeginTransaction(), 1);
    // 70 rows make two full blocks of 32 and a rest of 6. Row 40, the one with NULLs, falls into
    // the second block.
    for (int n = 0; n < 70; ++n) {
        const CSqlParameters values = n == 40 ? CSqlParameters().Null().Null()
                                              : CSqlParameters().Int(n).Text(("row " + std::to_string(n)).c_str());
        ASSERT_EQ(m_sql.ExecuteSQLStatement("INSERT INTO B VALUES(?, ?);", values, 1), SQL_SUCCESS);
    }
    ASSERT_EQ(m_sql.CommitTransaction(), 1);

    // The layout of one bound row: values and indicators lie together, so the distance between two
    // rows is sizeof(Row) for all of them.
    struct Row {
        SQLINTEGER number;
        char text[24];
        SQLLEN indicators[2];
    };
    constexpr SQLULEN kBlock = 32;
    std::vector<Row> rows(kBlock);
    std::vector<SQLUSMALLINT> statuses(kBlock);
    SQLULEN fetched = 0;
    ASSERT_EQ(m_sql.ExecuteSQLStatement("SELECT N, S FROM B ORDER BY rowid;", 1), SQL_SUCCESS);
    // Only the addresses in the first element are bound; for row i the driver adds i *
    // sizeof(Row). The vector must not be resized while the binding is in use.
    ASSERT_EQ(m_sql.BindCol(1, SQL_C_SLONG, &rows[0].number, sizeof(SQLINTEGER), &rows[0].indicators[0]), SQL_SUCCESS);
    ASSERT_EQ(m_sql.BindCol(2, SQL_C_CHAR, rows[0].text, sizeof(rows[0].text), &rows[0].indicators[1]), SQL_SUCCESS);
    // From here on one Fetch fills up to 32 elements and writes their number to fetched, so both
    // vectors and the counter must outlive the fetches.
    ASSERT_EQ(m_sql.SetRowBlock(sizeof(Row), kBlock, &fetched, statuses.data()), SQL_SUCCESS);
    std::vector<SQLULEN> blocks;
    int n = 0;
    while (m_sql.Fetch() == SQL_SUCCESS) {
        blocks.push_back(fetched);
        for (SQLULEN i = 0; i < fetched; ++i, ++n) {
            EXPECT_EQ(statuses[i], SQL_ROW_SUCCESS) << n;
            // A NULL is told by the indicator alone; the value fields of such a row are not to be
            // read.
            if (n == 40) {
                EXPECT_EQ(rows[i].indicators[0], SQL_NULL_DATA);
                EXPECT_EQ(rows[i].indicators[1], SQL_NULL_DATA);
                continue;
            }
            EXPECT_EQ(rows[i].number, n);
            EXPECT_EQ(std::string(rows[i].text), "row " + std::to_string(n));
        }
    }
    // The last block is shorter, and still a success. Readers must go by fetched, not by the block
    // size.
    EXPECT_EQ(blocks, (std::vector<SQLULEN>{32, 32, 6}));

    // Without the bindings the rows are read column by column again, one per fetch.
    ASSERT_EQ(m_sql.ExecuteSQLStatement("SELECT N, S FROM B ORDER BY rowid;", 1), SQL_SUCCESS);
    ASSERT_EQ(m_sql.BindCol(1, SQL_C_SLONG, &rows[0].number, sizeof(SQLINTEGER), &rows[0].indicators[0]), SQL_SUCCESS);
    ASSERT_EQ(m_sql.SetRowBlock(sizeof(Row), kBlock, &fetched, statuses.data()), SQL_SUCCESS);
    // Takes back the column binding and the row block together, including the pointers to fetched
    // and the statuses.
    ASSERT_EQ(m_sql.UnbindColumns(), SQL_SUCCESS);
    // A marker no fetch of this test would write, to show that the old counter is no longer used.
    fetched = 99;
    ASSERT_EQ(m_sql.Fetch(), SQL_SUCCESS);
    ASSERT_EQ(m_sql.Fetch(), SQL_SUCCESS);
    int number = -1;
    CString text;
    EXPECT_EQ(m_sql.GetCol(1, number), SQL_SUCCESS);
    EXPECT_EQ(m_sql.GetCol(2, text), SQL_SUCCESS);
    // Two single-row fetches lead to the second row, number 1. With the block still in force the
    // second fetch would have started at row 32.
    EXPECT_EQ(number, 1);
    EXPECT_EQ(text, "row 1");
    EXPECT_EQ(fetched, 99U) << "the dropped block's counter is left alone";
}

TEST_F(DirectSQLTest, BoundValuesKeepQuotesAndFullPrecision)
{
    // Pasted into the statement, this text would end the string and start a second statement; as a
    // bound value it is plain data.
    const char* tricky = "O'Brien'); DELETE FROM T; --";
    ASSERT_EQ(m_sql.ExecuteInsertStatement("INSERT INTO T VALUES(?, ?, ?, ?)",
                                           CSqlParameters().Text(tricky).Int(-5).Real(1.2e-7).Null()),
              1);
    ASSERT_EQ(m_sql.ExecuteQueryStatement("SELECT Name, Real FROM T WHERE Number=?", CSqlParameters().Int(-5)), 1);
    CString name;
    double real = 0;
    m_sql.GetCol(1, name);
    m_sql.GetCol(2, real);
    EXPECT_EQ(name, tricky);
    // Compared exactly: the real must survive the way into the file and back without passing
    // through a shortened text.
    EXPECT_EQ(real, 1.2e-7);
    EXPECT_EQ(m_sql.GetNumberOfColumns("T"), 4);
}

TEST_F(DirectSQLTest, AccessFormsRunOnSqlite)
{
    // The star after DELETE is removed with the blanks that follow it, in any case of the letters;
    // the star of a SELECT stays. Set is an SQL keyword and needs brackets to serve as a column
    // name.
    EXPECT_EQ(CDirectSQL::AdaptAccessSql("DELETE * FROM Pages WHERE PageID=1;"), "DELETE FROM Pages WHERE PageID=1;");
    EXPECT_EQ(CDirectSQL::AdaptAccessSql("delete  *  from X"), "delete  from X");
    EXPECT_EQ(CDirectSQL::AdaptAccessSql("SELECT * FROM X"), "SELECT * FROM X");
    EXPECT_EQ(CDirectSQL::AdaptAccessSql("CREATE TABLE Functions (A INT, Set INT, B INT)"),
              "CREATE TABLE Functions (A INT, [Set] INT, B INT)");
    EXPECT_EQ(m_sql.ExecuteDeleteStatement("DELETE * FROM T WHERE Number=300;"), 1);
    EXPECT_EQ(m_sql.ExecuteQueryStatement("SELECT * FROM T WHERE Number=300"), 0);
    // Matching no row is no failure.
    EXPECT_EQ(m_sql.ExecuteSQLStatement("DELETE * FROM T WHERE Number=300;", 1), SQL_SUCCESS);
    EXPECT_EQ(m_sql.ExecuteSQLStatement("UPDATE T SET Number=1 WHERE Number=300;", 1), SQL_SUCCESS);
}

TEST_F(DirectSQLTest, ARolledBackTransactionLeavesNothing)
{
    ASSERT_EQ(m_sql.BeginTransaction(), 1);
    // Both rows are deleted, yet the result is 1: it reports success, not the number of rows.
    EXPECT_EQ(m_sql.ExecuteDeleteStatement("DELETE FROM T"), 1);
    EXPECT_EQ(m_sql.RollbackTransaction(), 1);
    Base::CStringArray names;
    EXPECT_EQ(m_sql.ExecuteQueryStatement("SELECT Name FROM T", names), 1);
    EXPECT_EQ(names.GetSize(), 2);
}

TEST_F(DirectSQLTest, WithoutAutomaticLoggingCloseAndFailuresAreSilent)
{
    m_sql.EnableAutoLogging(0);
    m_log.Clear();
    // Switching the logging off silences the message but not the return code, which remains the
    // caller's only notice.
    EXPECT_EQ(m_sql.ExecuteSQLStatement("SELECT * FROM Missing", 1), SQL_ERROR);
    m_sql.Close();
    EXPECT_FALSE(Logged("CDirectSQL: "));
    EXPECT_FALSE(Logged("closing database"));
    // A statement on a closed object: invalid handle, no statement allocated.
    EXPECT_EQ(m_sql.ExecuteSQLStatement("SELECT * FROM T", 1), SQL_INVALID_HANDLE);
    EXPECT_EQ(m_sql.Fetch(), -1);
    EXPECT_EQ(m_sql.Open("Plant"), 0);
    // The opening is logged although automatic logging has not been switched on again; the closing
    // line below needs it.
    EXPECT_TRUE(Logged("opening database"));
    m_sql.EnableAutoLogging(1);
    m_sql.Close();
    EXPECT_TRUE(Logged("closing database"));
}

TEST_F(DirectSQLTest, StringArraysCopyAndFind)
{
    Base::CStringArray a;
    a.Add("x");
    a.Add("Y");
    // The copy must bring both elements along, or the assignment below could not end with three.
    Base::CStringArray b(a);
    b.Add("z");
    a = b;
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.Find("Y"), 1);
    // The search is case-sensitive: "Y" is found at index 1, "y" is not found.
    EXPECT_EQ(a.Find("y"), -1);
    EXPECT_EQ(a.Find("z"), 2);
}

}  // namespace
