// The pre-balancing data sets on a real SQLite pre-balancing database (a private installation
// per test program, an empty database file per test): the default set of a machine without
// sets, the record's range checks on load, what is always stored, set and screw-table stepping,
// saving onto a listed name, names with quotes, and screws of empty tables.
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"

#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/SinglePlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/TwoPlaneBalancingTableEntry.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

namespace prebalsettests {

using namespace Trimpage;
using namespace PreBalDB;

namespace {

// The function-local static is built on the first call and then shared by every test until the
// program ends, so the installation is set up once while the database file below is renewed per
// test.
const kvtest::OdbcTestInstallation& Install()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

class PreBalSetTest : public testing::Test {
protected:
    // SQLite takes a zero-length file as a new, empty database, so rows left by an earlier test
    // are gone before the next one opens the file.
    void SetUp() override { ASSERT_TRUE(kvtest::WriteFile(Install().DbFile("PBConfig"), "")); }

    // A stored single-plane screw set written straight through the database classes.
    static void StoreScrewSet(const std::string& name, double radius, UINT holes, double reference)
    {
        // The screw table is written before the configuration that names it. A failed ASSERT
        // returns from this helper only, so the calling test goes on with whatever was stored up
        // to then.
        CPreBalDatabase db("M1");
        CScrewTableEntry& table = db.ReadScrewTable("T1");
        CScrewArray screws;
        for (const double w : {1.0, 2.5, 4.0})
            screws.Add(CScrew(w));
        table.SetScrewArray(screws);
        ASSERT_NE(db.WriteScrewTable(), 0);
        CPreBalBaseTableEntry& config = db.ReadConfiguration(name);
        CSinglePlaneBalancingTableEntry& one = config.CreateSinglePlane();
        // Callers open machine M1 for one plane with adaptation 2. The set has to carry the same
        // value to fit and appear in their name list.
        one.SetSensorAdaption(2);
        one.SetProximitySwitchInput(CTypeBase::ePlane1);
        CScrewCompensationTableEntry& entry = one.CreateScrewCompensationTableEntry();
        entry.SetScrewTableName("T1");
        entry.SetPlane(CTypeBase::ePlane1);
        entry.SetRadius(radius);
        entry.SetNumberOfHoles(holes);
        entry.SetNumberOfScrews(3);
        entry.SetReferenceWeight(reference);
        // 20 differs from the default set's 10, so a test can tell a stored tolerance from a
        // default one.
        config.SetRPMTolerance(20);
        ASSERT_NE(db.WriteConfiguration(), 0);
    }
};

TEST_F(PreBalSetTest, AMachineWithoutSetsGetsTheDefaultSetAtOnce)
{
    const CTime before = CTime::GetCurrentTime();
    {
        // The inner scope destroys the set, and with it the database object it owns, so the checks
        // below read what reached the file and not what is still in memory.
        CPreBalSet set(nullptr);
        ASSERT_EQ(set.Open("M1", false, 3, 0), 1);
        EXPECT_STREQ(set.GetSetName(), "DefaultSet");
        EXPECT_EQ(set.GetRPMTolerance(), 10u);
        EXPECT_EQ(set.Data().m_SensorAdaptation1.GetValue(), 3);
        EXPECT_STREQ(set.Data().m_strCalibDate, "--");
        EXPECT_EQ(set.Data().m_Calibrated.GetValue(), 0);
    }
    CPreBalDatabase db("M1");
    const Base::CStringArray names = db.GetProcessNames(CPreBalDatabase::eModePlane1, CTypeBase::ePlane1, 3, 255);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names.GetAt(0), "DefaultSet");
    CPreBalBaseTableEntry& config = db.ReadConfiguration("DefaultSet");
    EXPECT_EQ(config.GetRPMTolerance(), 10u);
    EXPECT_EQ(config.IsCalibrated(), 0);
    // The time stamp is in the file (the library reads it back only for calibrated sets).
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(Install().DbFile("PBConfig").c_str(), &file), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT CalibrationDate FROM trimpageBase WHERE ProcessName='DefaultSet'", -1,
                                 &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    // The text pointer belongs to the statement and is valid only until the finalize, so the
    // comparison comes first. The finalize in turn has to precede the close, which refuses a
    // connection with open statements.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), before.Format("%Y-%m-%d"));
    sqlite3_finalize(query);
    sqlite3_close(file);
}

TEST_F(PreBalSetTest, TheDefaultSetTakesTheMiddleScrewOfTheFirstTable)
{
    {
        CPreBalDatabase db("M1");
        CScrewTableEntry& table = db.ReadScrewTable("A");
        CScrewArray screws;
        for (const double w : {1.0, 2.0, 3.0, 4.0})
            screws.Add(CScrew(w));
        table.SetScrewArray(screws);
        ASSERT_NE(db.WriteScrewTable(), 0);
    }
    CPreBalSet set(nullptr);
    set.Open("M1", true, 1, 2);
    // The list ends with an extra entry for creating a new table, so one stored table already
    // gives two names.
    const INT_PTR tables = set.GetScrewTableNames().GetSize();
    ASSERT_GE(tables, 2);
    EXPECT_STREQ(set.GetScrewTableName(), set.GetScrewTableNames().GetAt(0));
    math::matrix<double> weights;
    set.GetScrewWeights(weights);
    ASSERT_GT(weights.RowNo(), 0u);
    // Integer division picks the upper middle: four screws give index 2, the third screw.
    EXPECT_EQ(set.GetScrewIndex(), static_cast<int>(weights.RowNo() / 2));
    EXPECT_EQ(set.Data().m_SensorAdaptation2.GetValue(), 2);
}

TEST_F(PreBalSetTest, LoadingChecksRangesAndStoringWritesTwoScrews)
{
    // Each value aims at one rule: 123.9 has a fraction, 200 exceeds the hole range, and 2.5 is
    // the second weight of T1.
    StoreScrewSet("S1", 123.9, 200, 2.5);
    CPreBalSet set(nullptr);
    set.Open("M1", false, 2, 0);
    ASSERT_STREQ(set.GetSetName(), "S1");
    EXPECT_EQ(set.Data().m_Radius1.GetValue(), 123u);
    // A value out of range leaves the parameter's default of 12; it is not clamped to 128.
    EXPECT_EQ(set.Data().m_Holes1.GetValue(), 12u);  // 200 lies outside 0..128
    EXPECT_EQ(set.Data().m_Screws1.GetValue(), 3u);
    // Index 1 is the screw matching the reference weight 2.5 and also the middle one, 3 / 2. The
    // stepping test, with reference 4.0, tells the two rules apart.
    EXPECT_EQ(set.GetScrewIndex(), 1);
    EXPECT_STREQ(set.GetScrewWeightText(), "2.50");
    EXPECT_EQ(set.Save(), 0);
    CPreBalDatabase db("M1");
    const CScrewCompensationTableEntry* entry =
        db.ReadConfiguration("S1").GetSinglePlane()->GetScrewCompensationTableEntry();
    ASSERT_NE(entry, nullptr);
    // Loading and saving without an edit still changes the record: radius 123.9 becomes 123, 200
    // holes become 12 and three screws become two.
    EXPECT_EQ(entry->GetRadius(), 123.0);
    EXPECT_EQ(entry->GetNumberOfScrews(), 2);
    EXPECT_EQ(entry->GetNumberOfHoles(), 12u);
}

TEST_F(PreBalSetTest, SavingOntoAListedNameWritesThatSetOnly)
{
    StoreScrewSet("First", 100, 12, 1.0);
    StoreScrewSet("Quote's set", 100, 12, 1.0);
    CPreBalSet set(nullptr);
    set.Open("M1", false, 2, 0);
    ASSERT_EQ(set.GetSetNames().GetSize(), 2);
    // Loaded by name so that the test does not depend on which of the two sets Open selects.
    set.LoadSet("First");
    // This changes the record in memory only. SaveAs writes it under the other name, which is why
    // First still reads 20 below.
    set.Data().m_RPMTolerance.SetValue(33);
    EXPECT_EQ(set.SaveAs("Quote's set"), 0);
    EXPECT_EQ(set.GetSetNames().GetSize(), 2);  // not appended again
    CPreBalDatabase db("M1");
    EXPECT_EQ(db.ReadConfiguration("Quote's set").GetRPMTolerance(), 33u);
    EXPECT_EQ(db.ReadConfiguration("First").GetRPMTolerance(), 20u);
    // A new name is appended and stored.
    EXPECT_EQ(set.SaveAs("New 'one'"), 0);
    EXPECT_TRUE(set.Contains("New 'one'"));
    // Both names used with SaveAs are listed by now, so storing as new is refused, and the count
    // below stays at three.
    EXPECT_EQ(set.SaveNew(), 0xFFFF);
    EXPECT_EQ(db.GetProcessNames(CPreBalDatabase::eModePlane1, CTypeBase::ePlane1, 2, 255).GetSize(), 3);
}

TEST_F(PreBalSetTest, SetNamesWrapAround)
{
    StoreScrewSet("A", 100, 12, 1.0);
    StoreScrewSet("B", 100, 12, 1.0);
    CPreBalSet set(nullptr);
    set.Open("M1", false, 2, 0);
    // Both names are taken by position, so the test assumes nothing about the order in which the
    // sets are listed.
    const CString first = set.GetSetNames().GetAt(0);
    const CString last = set.GetSetNames().GetAt(1);
    EXPECT_STREQ(set.NextSetName(last), first);
    EXPECT_STREQ(set.PreviousSetName(first), last);
    // A name that is not in the list comes back unchanged.
    EXPECT_STREQ(set.NextSetName("unknown"), "unknown");
    // Unlike NextSetName, which only looks a name up, this also makes the neighbour the current
    // set.
    set.SelectNextSet(first);
    EXPECT_STREQ(set.GetSetName(), last);
}

TEST_F(PreBalSetTest, ScrewTablesStepOverTheNewEntryAndQuotedNamesRoundTrip)
{
    CPreBalSet set(nullptr);
    set.Open("M1", false, 0, 0);
    CStringList weights;
    weights.AddTail("1.5");
    weights.AddTail("3");
    ASSERT_TRUE(set.AddScrewTable("O'Brien", weights));
    const Base::CStringArray& names = set.GetScrewTableNames();
    // The new-table entry is found by its last position, so its text need not be known here.
    // Stepping treats it like a stored table and wraps across it.
    const CString newEntry = names.GetAt(names.GetSize() - 1);
    const CString first = names.GetAt(0);
    EXPECT_STREQ(set.PreviousScrewTableName(first), newEntry);
    EXPECT_STREQ(set.NextScrewTableName(newEntry), first);
    ASSERT_TRUE(set.SelectScrewTable("O'Brien"));
    CStringList texts;
    set.GetScrewWeightTexts(texts);
    ASSERT_EQ(texts.GetCount(), 2);
    // Weights go in as text and come back with two decimals, so "1.5" reads "1.50".
    EXPECT_STREQ(texts.GetHead(), "1.50");
    EXPECT_FALSE(set.SelectScrewTable("not stored"));
    // The new-table entry selects no table: no screw, "--", stepping does nothing.
    ASSERT_TRUE(set.SelectScrewTable(newEntry));
    EXPECT_EQ(set.GetScrewIndex(), -1);
    EXPECT_STREQ(set.NextScrew(), "--");
    EXPECT_STREQ(set.PreviousScrew(), "--");
    EXPECT_EQ(set.TakeScrewWeight(), 0.0);
    math::matrix<double> column;
    set.GetScrewWeights(column);
    EXPECT_EQ(column.RowNo(), 0u);
    CPreBalDatabase db("M1");
    EXPECT_EQ(db.ReadScrewTable("O'Brien").GetScrewArray().GetSize(), 2);
}

TEST_F(PreBalSetTest, ScrewStepsWrapAndTheChosenWeightBecomesTheReference)
{
    StoreScrewSet("S", 100, 12, 4.0);
    CPreBalSet set(nullptr);
    set.Open("M1", false, 2, 0);
    // The stored reference 4.0 selects the last of 1.0, 2.5 and 4.0. The steps below then run
    // through index 2, 0, 2 and 1, wrapping once in each direction.
    EXPECT_STREQ(set.GetScrewWeightText(), "4.00");
    EXPECT_STREQ(set.NextScrew(), "1.00");
    EXPECT_STREQ(set.PreviousScrew(), "4.00");
    EXPECT_STREQ(set.PreviousScrew(), "2.50");
    EXPECT_EQ(set.TakeScrewWeight(), 2.5);
    EXPECT_EQ(set.FindScrew(7.0), -1);
}

TEST_F(PreBalSetTest, TwoPlaneSetsKeepTheirMatrices)
{
    CPreBalSet set(nullptr);
    set.Open("M1", true, 1, 1);
    // The record starts with 2x2 and 2x1 matrices, so reading back 4x4 and 4x1 shows that the
    // dimensions are stored too. The single off-diagonal 0.25 would expose swapped rows and
    // columns.
    math::matrix<double> invA(4, 4);
    invA.Unit();
    invA(0, 3) = 0.25;
    math::matrix<double> ua(4, 1);
    ua(2, 0) = 1.5;
    set.SetInvA(invA);
    set.SetUA(ua);
    // The mark has to come before Save, as it changes the record in memory. Without it the date
    // would read "--" again, since it is read back only for calibrated sets.
    set.MarkCalibratedNow();
    EXPECT_EQ(set.Save(), 0);
    CPreBalSet again(nullptr);
    again.Open("M1", true, 1, 1);
    math::matrix<double> read;
    again.GetInvA(read);
    EXPECT_EQ(read, invA);
    again.GetUA(read);
    EXPECT_EQ(read, ua);
    EXPECT_EQ(again.Data().m_Calibrated.GetValue(), 1);
    EXPECT_STRNE(again.Data().m_strCalibDate, "--");
    // The first close returns 1, a repeated one finds nothing open and returns 0, and listing set
    // names without a database gives -1.
    EXPECT_EQ(again.CloseDatabase(), 1);
    EXPECT_EQ(again.CloseDatabase(), 0);
    EXPECT_EQ(again.PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(1, 1), -1);
}

}  // namespace

}  // namespace prebalsettests
