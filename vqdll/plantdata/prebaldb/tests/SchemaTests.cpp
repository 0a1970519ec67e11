// The schema check and repair of the pre-balancing database on real SQLite files.
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSchemaRule.h"
#include "PreBalTestKit.h"

namespace {

using PreBalDB::CPreBalDatabase;
using prebaltest::PBConfigFile;
using prebaltest::SqliteFile;

// Checks how CPreBalDatabase brings an SQLite file to the table layouts it expects. The
// constructor runs the check, so a test prepares the file through SqliteFile first, constructs the
// database and then looks at the result through SqliteFile again. The column count of a table
// decides whether it is kept, migrated or dropped and created empty. The last test feeds that
// decision, IsTableToDrop, with plain numbers and needs no file.
class SchemaTest : public prebaltest::PreBalFileTest {};

// A table and the number of columns it must have once the check has run.
struct TableLayout {
    const char* table;
    int columns;
};
// Shared by the tests of the empty file and of the old layouts. A column added to a table in the
// library must be counted here too.
constexpr TableLayout kLayouts[] = {{"trimpageBase", 9},       {"SinglePlaneBalancing", 11}, {"TwoPlaneBalancing", 26},
                                    {"WeightCompensation", 4}, {"ScrewCompensation", 9},     {"ScrewTable", 3}};

TEST_F(SchemaTest, EmptyFileGetsAllTablesAndTheDefaultScrewsOnce)
{
    {
        // The inner block closes this object and its file connection before the second part of the
        // test starts with new ones.
        CPreBalDatabase database("M1");  // runs the check once
        SqliteFile file(PBConfigFile());
        for (const TableLayout& layout : kLayouts)
            EXPECT_EQ(file.Columns(layout.table), layout.columns) << layout.table;
        EXPECT_EQ(file.Value("SELECT COUNT(*) FROM ScrewTable WHERE Name='Default(M4)' AND ScrewName IS NULL"), "13");
        // The query has no ORDER BY, so the expected text also depends on SQLite visiting the rows
        // in the order of their insertion, here by rising weight.
        EXPECT_EQ(file.Value("SELECT group_concat(Weight, ' ') FROM ScrewTable"),
                  "0.33 0.34 0.37 0.39 0.45 0.48 0.49 0.54 0.61 0.64 0.66 0.69 0.73");
        EXPECT_EQ(database.TestAndSetDefaults(), 0);  // a second run changes nothing
        EXPECT_EQ(file.Value("SELECT COUNT(*) FROM ScrewTable"), "13");
        EXPECT_STREQ(database.GetDefaultScrewTableName(), "Default(M4)");
    }
    // With the screw tables gone, the next check inserts the default table again.
    SqliteFile file(PBConfigFile());
    // The rows go but the table stays with its 3 columns, so it is the lack of rows, not a wrong
    // layout, that brings the defaults back.
    ASSERT_TRUE(file.Exec("DELETE FROM ScrewTable"));
    CPreBalDatabase database("M1");
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM ScrewTable"), "13");
    // The constructor has already refilled the table, which leaves this call nothing to do: 0
    // stands for "no change".
    EXPECT_EQ(database.TestAndSetDefaults(), 0);
    ASSERT_TRUE(file.Exec("DELETE FROM ScrewTable"));
    // This time no constructor ran in between, so the call itself inserts the rows and reports the
    // change with a value other than 0.
    EXPECT_NE(database.TestAndSetDefaults(), 0);
}

TEST_F(SchemaTest, OldLayoutsAreMigratedWithTheirRowsOrDroppedAndCreatedEmpty)
{
    // Opened before the database object exists, because the old tables must be in the file when
    // the constructor checks it.
    SqliteFile file(PBConfigFile());
    // Three tables are one column short of the current layout and can be migrated: trimpageBase (8
    // of 9), ScrewCompensation (8 of 9) and ScrewTable (2 of 3). TwoPlaneBalancing (2 + 23 = 25 of
    // 26) and WeightCompensation (5 of 4) cannot. SinglePlaneBalancing is left out, so the check
    // has to create it.
    ASSERT_TRUE(file.Exec(
        "CREATE TABLE trimpageBase (MachineName VARCHAR(50), ProcessName VARCHAR(50), CalibrationDate VARCHAR(50), "
        "CalibrationTime VARCHAR(50), IsCalibrated BIT, CalibratedRPM INT, RPMTolerance INT, TargetUnbalance INT, "
        "PRIMARY KEY (MachineName, ProcessName));"
        "INSERT INTO trimpageBase VALUES ('M1', 'P1', '2019-03-07', '14:05:09', 1, 1500, 20, 7);"
        "CREATE TABLE ScrewCompensation (MachineName VARCHAR(50), ProcessName VARCHAR(50), Plane INT, "
        "ScrewTable VARCHAR(50), NumberOfHoles INT, Radius DOUBLE, NumberOfScrews int, ReferenceWeight double);"
        "INSERT INTO ScrewCompensation VALUES ('M1', 'P1', 0, 'T', 12, 1.5, 2, 0.25);"
        "CREATE TABLE ScrewTable (Name VARCHAR(50), Weight DOUBLE);"
        "INSERT INTO ScrewTable VALUES ('T', 0.5);"
        "CREATE TABLE TwoPlaneBalancing (MachineName VARCHAR(50), ProcessName VARCHAR(50), A1, A2, A3, A4, A5, A6, "
        "A7, A8, A9, A10, A11, A12, A13, A14, A15, A16, A17, A18, A19, A20, A21, A22, A23);"
        "INSERT INTO TwoPlaneBalancing (MachineName, ProcessName) VALUES ('M1', 'P1');"
        "CREATE TABLE WeightCompensation (MachineName, ProcessName, Plane, ScalingDirection, Extra);"
        "INSERT INTO WeightCompensation VALUES ('M1', 'P1', 0, 1, 0);"
        "CREATE TABLE PBSets (X INT); CREATE TABLE TwoPlanePBSets (X INT);"));

    CPreBalDatabase database("M1");
    for (const TableLayout& layout : kLayouts)
        EXPECT_EQ(file.Columns(layout.table), layout.columns) << layout.table;
    // These two tables are not part of the current layout and are removed, whatever their columns.
    EXPECT_FALSE(file.HasTable("PBSets"));
    EXPECT_FALSE(file.HasTable("TwoPlanePBSets"));
    // Migrated: the rows stay, the new column is empty.
    EXPECT_EQ(file.Value("SELECT CalibratedRPM || '/' || IFNULL(NumberOfSamples, 'NULL') FROM trimpageBase"),
              "1500/NULL");
    // The condition does two jobs: the query fails if the migration did not add ScalingDirection,
    // and finds no row if it filled the column.
    EXPECT_EQ(file.Value("SELECT ScrewTable FROM ScrewCompensation WHERE ScalingDirection IS NULL"), "T");
    EXPECT_EQ(file.Value("SELECT Weight FROM ScrewTable WHERE Name='T' AND ScrewName IS NULL"), "0.5");
    // Unknown layouts (25 and 5 columns) were dropped and created empty.
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM TwoPlaneBalancing"), "0");
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM WeightCompensation"), "0");
    // A stored screw table exists: no default rows.
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM ScrewTable"), "1");

    // The migrated row reads with the default number of samples.
    PreBalDB::CPreBalBaseTableEntry& config = database.ReadConfiguration("P1");
    EXPECT_EQ(config.GetCalibratedRPM(), 1500u);
    EXPECT_EQ(config.GetRPMTolerance(), 20u);
    // The file still holds NULL for this column, as checked above; the 30 comes from the reading
    // side.
    EXPECT_EQ(config.GetNumberOfSamples(), 30u);
}

TEST_F(SchemaTest, TrimpageBaseWithAnUnknownColumnCountIsDroppedWithItsRows)
{
    // The first pass leaves out TargetUnbalance as well, which gives 7 columns; the second has it
    // and two more, 7 + 1 + 2 = 10. Counts 8 and 9 are not tried here because those tables keep
    // their rows.
    for (const char* extra : {"", ", A INT, B INT"}) {  // 7 and 10 columns
        SCOPED_TRACE(extra);
        SqliteFile file(PBConfigFile());
        // On the second pass the file already holds the 9-column table that the first pass
        // produced.
        ASSERT_TRUE(file.Exec("DROP TABLE IF EXISTS trimpageBase"));
        ASSERT_TRUE(file.Exec(std::string("CREATE TABLE trimpageBase (MachineName, ProcessName, CalibrationDate, "
                                          "CalibrationTime, IsCalibrated, CalibratedRPM, RPMTolerance") +
                              (*extra ? ", TargetUnbalance" : "") + extra + ");"));
        // Names its two columns, so the same statement fits both layouts.
        ASSERT_TRUE(file.Exec("INSERT INTO trimpageBase (MachineName, ProcessName) VALUES ('M1', 'P1')"));
        CPreBalDatabase database("M1");
        EXPECT_EQ(file.Columns("trimpageBase"), 9);
        EXPECT_EQ(file.Value("SELECT COUNT(*) FROM trimpageBase"), "0");
    }
}

// The drop rule on its own: 0 (missing table or a failed catalogue read) never drops, the
// current and the migratable count keep the table, any other known count drops it.
TEST(SchemaRule, OnlyAKnownUnusableLayoutIsDropped)
{
    // A migratable count of 0 marks a table that has no older layout to migrate from.
    struct Case {
        std::int64_t found, columns, migratable;
        bool drop;
    };
    // With 9 current and 8 migratable columns, 7 and 10 are dropped. With 11 and 0, a count of 10
    // is dropped although it is just one short, while a found count of 0 is still kept. A negative
    // count is treated like 0, as unknown.
    const Case cases[] = {
        {0, 9, 8, false}, {-1, 9, 8, false}, {9, 9, 8, false},   {8, 9, 8, false},  {7, 9, 8, true},
        {10, 9, 8, true}, {0, 11, 0, false}, {11, 11, 0, false}, {10, 11, 0, true}, {25, 26, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreBalDB::internal::IsTableToDrop(c.found, c.columns, c.migratable), c.drop)
            << c.found << " of " << c.columns << "/" << c.migratable;
}

}  // namespace
