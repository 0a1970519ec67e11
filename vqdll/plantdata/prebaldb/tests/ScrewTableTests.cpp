// Screw tables on real SQLite files: order, repeated weights, names with quotes and the
// all-or-nothing replacement of a stored table.
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "PreBalTestKit.h"

#include <memory>

namespace {

using PreBalDB::CPreBalDatabase;
using PreBalDB::CScrew;
using PreBalDB::CScrewArray;
using prebaltest::PBConfigFile;
using prebaltest::SqliteFile;

// Writes screw tables through one CPreBalDatabase and checks what reached the file. ReadScrewTable
// hands out a reference to the entry that the next WriteScrewTable stores, so each test reads a
// name, replaces its screw array and writes. The result is then read by a fresh database object
// (Stored) or by plain SQL (m_file), never from the entry just edited. As the file starts empty,
// the constructor in SetUp has already put the 13 default screws into it.
class ScrewTableTest : public prebaltest::PreBalFileTest {
protected:
    // The base class comes first because it prepares the installation. The database follows, so
    // its schema check has created the tables before a test uses m_file.
    void SetUp() override
    {
        PreBalFileTest::SetUp();
        m_database = std::make_unique<CPreBalDatabase>("M1");
        m_file = std::make_unique<SqliteFile>(PBConfigFile());
    }
    // Closes in the reverse order of SetUp, while the installation in the base class still exists.
    void TearDown() override
    {
        m_file.reset();
        m_database.reset();
        PreBalFileTest::TearDown();
    }

    static CScrewArray Screws(std::initializer_list<CScrew> screws)
    {
        CScrewArray array;
        for (const CScrew& screw : screws)
            array.Add(screw);
        return array;
    }
    // Plain pairs of weight and name can be compared with ==, which checks the order of the screws
    // as well.
    static std::vector<std::pair<double, std::string>> Contents(const CScrewArray& screws)
    {
        std::vector<std::pair<double, std::string>> contents;
        for (const CScrew& screw : screws)
            contents.emplace_back(screw.GetWeight(), screw.GetScrewName());
        return contents;
    }
    // What a fresh database object reads for the name.
    static std::vector<std::pair<double, std::string>> Stored(const std::string& name)
    {
        // The constructor runs the schema check, which refills an empty ScrewTable with the
        // defaults. An empty table therefore has to be checked through m_file, not with this
        // helper.
        CPreBalDatabase other("M1");
        return Contents(other.ReadScrewTable(name).GetScrewArray());
    }

    std::unique_ptr<CPreBalDatabase> m_database;
    std::unique_ptr<SqliteFile> m_file;
};

TEST_F(ScrewTableTest, ScrewsComeBackByWeightWithRepeatedWeightsRemoved)
{
    // A name without rows gives an empty entry rather than an error; that is how a new table is
    // begun.
    PreBalDB::CScrewTableEntry& table = m_database->ReadScrewTable("T1");
    EXPECT_EQ(table.GetScrewArray().GetSize(), 0);
    // Six screws go in unsorted, three of them with weight 0.5. Four come back: of the equal
    // weights the first one added, "A", stays. The screw built from the text "0.45" has a weight
    // and an empty name.
    table.SetScrewArray(Screws({CScrew("a", 0.61), CScrew("b", 0.33), CScrew(std::string("0.45")), CScrew("A", 0.5),
                                CScrew("B", 0.5), CScrew("C", 0.5)}));
    ASSERT_EQ(m_database->WriteScrewTable(), 1);
    EXPECT_EQ(Stored("T1"),
              (std::vector<std::pair<double, std::string>>{{0.33, "b"}, {0.45, ""}, {0.5, "A"}, {0.61, "a"}}));

    // The default table's screws have no names; the names list each table once.
    EXPECT_EQ(Stored("Default(M4)").size(), 13u);
    EXPECT_EQ(Stored("Default(M4)")[0], (std::pair<double, std::string>(0.33, "")));
    // The file now holds several rows for each table, yet each name is listed once.
    const Base::CStringArray names = m_database->GetScrewTableNames();
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_NE(names.Find("T1"), -1);
    EXPECT_NE(names.Find("Default(M4)"), -1);
}

TEST_F(ScrewTableTest, NamesWithQuotesRoundTrip)
{
    const std::string name = "M4 'fine'";
    // Both the table name and the screw name contain quotes, so each text that goes into the SQL
    // is covered.
    m_database->ReadScrewTable(name).SetScrewArray(Screws({CScrew("it's", 0.25)}));
    ASSERT_EQ(m_database->WriteScrewTable(), 1);
    // Reads the raw cells, which must hold the names unchanged, without doubled quotes. None of
    // the default screws weighs 0.25, so the condition finds the new row alone.
    EXPECT_EQ(m_file->Value("SELECT Name || '|' || ScrewName FROM ScrewTable WHERE Weight=0.25"), name + "|it's");
    EXPECT_EQ(Stored(name), (std::vector<std::pair<double, std::string>>{{0.25, "it's"}}));
}

TEST_F(ScrewTableTest, EmptyListRemovesTheTableAndTheLastOneBringsTheDefaultBack)
{
    // Writing an empty array counts as success (1) and leaves no row under the name.
    m_database->ReadScrewTable("Default(M4)").SetScrewArray(CScrewArray());
    EXPECT_EQ(m_database->WriteScrewTable(), 1);
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM ScrewTable"), "0");
    // Non-zero because the check found no screws at all and inserted the default table.
    EXPECT_NE(m_database->TestAndSetDefaults(), 0);
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM ScrewTable"), "13");
}

// A failed insert leaves the stored table as it was (the old rows are not lost).
TEST_F(ScrewTableTest, FailedWriteKeepsTheStoredTable)
{
    // RAISE(ABORT) undoes the refused statement but not earlier ones of the same transaction. The
    // deleted old rows and the screw "fine" are therefore put right only if WriteScrewTable rolls
    // back the whole replacement.
    ASSERT_TRUE(m_file->Exec("CREATE TRIGGER refuse BEFORE INSERT ON ScrewTable WHEN NEW.ScrewName = 'refused' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    const auto before = Stored("Default(M4)");
    m_database->ReadScrewTable("Default(M4)").SetScrewArray(Screws({CScrew("fine", 0.1), CScrew("refused", 0.2)}));
    EXPECT_EQ(m_database->WriteScrewTable(), 0);
    EXPECT_EQ(Stored("Default(M4)"), before);
    // Counts the rows of all names, so a leftover of the failed write would show under another
    // name too.
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM ScrewTable"), "13");
}

TEST_F(ScrewTableTest, ScrewCompensationListsItsTable)
{
    // The compensation entry is reached through the configuration and its single plane, each
    // created on the way.
    PreBalDB::CScrewCompensationTableEntry& compensation =
        m_database->ReadConfiguration("P1").CreateSinglePlane().CreateScrewCompensationTableEntry();
    EXPECT_EQ(compensation.GetScrewTableName(), "undefined");
    EXPECT_EQ(compensation.GetScrewTable().GetSize(), 0);
    // Naming the table is enough: the list is looked up by GetScrewTable, without a separate read
    // call.
    compensation.SetScrewTableName("Default(M4)");
    const CScrewArray screws = compensation.GetScrewTable();
    ASSERT_EQ(screws.GetSize(), 13);
    // The screws come by rising weight, so index 12, the last of 13, is the heaviest.
    EXPECT_EQ(screws[12].GetWeight(), 0.73);
}

}  // namespace
