// Configurations written and read back through the library on real SQLite files: the rows it
// stores, full-precision reals, names with quotes, calibration stamps, the order of the process
// names and the all-or-nothing write.
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "PreBalTestKit.h"

#include <memory>

namespace {

using PreBalDB::CPreBalBaseTableEntry;
using PreBalDB::CPreBalDatabase;
using PreBalDB::CTypeBase;
using prebaltest::PBConfigFile;
using prebaltest::SqliteFile;
using Matrix = math::matrix<double>;

// Two connections to one SQLite file run side by side here: the library writes and reads through
// its own, and the tests look at the stored rows, or plant rows of their own, through m_file. What
// the library claims is thus checked against the file itself.
class ConfigurationTest : public prebaltest::PreBalFileTest {
protected:
    void SetUp() override
    {
        // The order matters. The base class puts an empty file in place, the database object then
        // creates its tables in it, and only after that can m_file query them.
        PreBalFileTest::SetUp();
        m_database = std::make_unique<CPreBalDatabase>("M1");
        m_file = std::make_unique<SqliteFile>(PBConfigFile());
    }
    void TearDown() override
    {
        // Closed in the reverse order, so that both connections are gone before the base class
        // cleans up.
        m_file.reset();
        m_database.reset();
        PreBalFileTest::TearDown();
    }

    // A second database object on the same file reads what the first one stored.
    static CPreBalBaseTableEntry& ReadAgain(std::unique_ptr<CPreBalDatabase>& holder, const std::string& machine,
                                            const std::string& process)
    {
        // The returned entry belongs to the object in `holder`, so it stays valid only while
        // `holder` keeps that object. A fresh object has no entries in memory, so what it returns
        // comes from the file.
        holder = std::make_unique<CPreBalDatabase>(machine);
        return holder->ReadConfiguration(process);
    }

    std::unique_ptr<CPreBalDatabase> m_database;
    std::unique_ptr<SqliteFile> m_file;
    // Answers and records message boxes for the whole test. As a member it exists before SetUp
    // runs, so boxes raised while the database is opened are counted too.
    platform::ScopedMessageBoxAnswer m_boxes;
};

TEST_F(ConfigurationTest, NewConfigurationHasTheDefaultsAndStoresOnlyItsBaseRow)
{
    // The file holds no row for P1, so reading it yields an entry with default values instead of
    // an error.
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
    EXPECT_EQ(config.IsCalibrated(), 0);
    EXPECT_EQ(config.GetCalibrationDateTime().GetTime(), 0);
    EXPECT_EQ(config.GetCalibratedRPM(), 0u);
    EXPECT_EQ(config.GetRPMTolerance(), 10u);
    EXPECT_EQ(config.GetTargetUnbalance(), 10u);
    EXPECT_EQ(config.GetNumberOfSamples(), 30u);
    // 255 is the answer while the configuration has neither a single-plane nor a two-plane entry.
    EXPECT_EQ(config.GetUsedBalancingMethod(), 255);
    EXPECT_EQ(&m_database->ReadConfiguration("P1"), &config);  // the same object again

    EXPECT_EQ(m_database->WriteConfiguration(), 1);
    // The columns are machine, process, date, time, IsCalibrated, CalibratedRPM, the two tens for
    // tolerance and target, and the number of samples. The unset stamp, time 0, is stored as
    // 1970-01-01 00:00:00 and not as NULL.
    EXPECT_EQ(
        m_file->Rows("SELECT * FROM trimpageBase"),
        (std::vector<std::vector<std::string>>{{"M1", "P1", "1970-01-01", "00:00:00", "0", "0", "10", "10", "30"}}));
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM SinglePlaneBalancing"), "0");
}

// Writing and deleting act on the entry that the last ReadConfiguration made current. With none
// read, each of the four calls returns 0 and touches no row.
TEST_F(ConfigurationTest, WriteBeforeAnyReadChangesNothing)
{
    EXPECT_EQ(m_database->WriteConfiguration(), 0);
    EXPECT_EQ(m_database->DeleteConfiguration(), 0);
    EXPECT_EQ(m_database->WriteScrewTable(), 0);
    EXPECT_EQ(m_database->DeleteScrewTable(), 0);
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM trimpageBase"), "0");
}

TEST_F(ConfigurationTest, SinglePlaneWithScrewCompensationRoundTripsAtFullPrecision)
{
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
    config.SetIsCalibrated(1);
    config.SetCalibrationDateTime(CTime(2019, 3, 7, 14, 5, 9));
    config.SetCalibratedRPM(1500);
    config.SetNumberOfSamples(12);
    PreBalDB::CSinglePlaneBalancingTableEntry& plane = config.CreateSinglePlane();
    plane.SetRotationDirection(CTypeBase::eCCW);
    plane.SetProximitySwitchInput(CTypeBase::ePlane2);
    plane.SetSensorAdaption(3);
    Matrix invA(2, 2);
    // Each element strains the number format in its own way: 1.2e-7 would become 0.000000 with six
    // decimals, 1.23456789 would lose digits, -0.1 carries a sign and 1e300 needs an exponent.
    invA(0, 0) = 1.2e-7;
    invA(0, 1) = 1.23456789;
    invA(1, 0) = -0.1;
    invA(1, 1) = 1e300;
    plane.SetInvA(invA);
    Matrix ua(2, 1);
    ua(0, 0) = 0.1 + 0.2;  // 0.30000000000000004: needs all 17 digits
    ua(1, 0) = -2.0;
    plane.SetUA(ua);
    PreBalDB::CScrewCompensationTableEntry& screws = plane.CreateScrewCompensationTableEntry();
    // A compensation of a single-plane entry starts without a plane, so the caller has to set it.
    // Those of a two-plane entry get theirs on creation.
    EXPECT_EQ(screws.GetPlane(), CTypeBase::eUnknownPlane);
    screws.SetPlane(CTypeBase::ePlane2);
    screws.SetScrewTableName("Default(M4)");
    screws.SetRadius(0.00000012);
    screws.SetReferenceWeight(2.5);
    ASSERT_EQ(m_database->WriteConfiguration(), 1);

    // Stored as the doubles themselves, not as six decimals.
    EXPECT_EQ(m_file->Real("SELECT InvA_0_0 FROM SinglePlaneBalancing"), 1.2e-7);
    EXPECT_EQ(m_file->Real("SELECT InvA_0_1 FROM SinglePlaneBalancing"), 1.23456789);
    // Compared with the sum and not with 0.3, which is a different double. SqliteFile::Real takes
    // the value straight from SQLite, so the last digit counts.
    EXPECT_EQ(m_file->Real("SELECT UA_0 FROM SinglePlaneBalancing"), 0.1 + 0.2);
    EXPECT_EQ(m_file->Real("SELECT Radius FROM ScrewCompensation"), 0.00000012);
    EXPECT_EQ(m_file->Rows("SELECT CalibrationDate, CalibrationTime, IsCalibrated FROM trimpageBase"),
              (std::vector<std::vector<std::string>>{{"2019-03-07", "14:05:09", "1"}}));

    std::unique_ptr<CPreBalDatabase> other;
    CPreBalBaseTableEntry& back = ReadAgain(other, "M1", "P1");
    EXPECT_EQ(back.GetCalibrationDateTime(), CTime(2019, 3, 7, 14, 5, 9));
    EXPECT_EQ(back.GetNumberOfSamples(), 12u);
    // An ASSERT, because the lines below dereference the pointer; an EXPECT would carry on and
    // crash.
    ASSERT_NE(back.GetSinglePlane(), nullptr);
    EXPECT_EQ(back.GetTwoPlane(), nullptr);
    const PreBalDB::CSinglePlaneBalancingTableEntry& plane2 = *back.GetSinglePlane();
    // Exact equality holds despite the driver's 15 digits, as none of the four elements needs more
    // than nine.
    EXPECT_EQ(plane2.GetInvA(), invA);
    // The SQLite ODBC driver hands reals over with 15 significant digits.
    EXPECT_EQ(plane2.GetUA()(0, 0), 0.3);
    EXPECT_EQ(plane2.GetUA()(1, 0), -2.0);
    EXPECT_EQ(plane2.GetRotationDirection(), CTypeBase::eCCW);
    EXPECT_EQ(plane2.GetProximitySwitchInput(), CTypeBase::ePlane2);
    EXPECT_EQ(plane2.GetSensorAdaption(), 3);
    ASSERT_NE(plane2.GetScrewCompensationTableEntry(), nullptr);
    EXPECT_EQ(plane2.GetWeightCompensationTableEntry(), nullptr);
    const PreBalDB::CScrewCompensationTableEntry& screws2 = *plane2.GetScrewCompensationTableEntry();
    EXPECT_EQ(screws2.GetPlane(), CTypeBase::ePlane2);
    EXPECT_EQ(screws2.GetRadius(), 0.00000012);
    EXPECT_EQ(screws2.GetReferenceWeight(), 2.5);
    // The test sets no holes, screws or table, only the name "Default(M4)". These values are
    // therefore supplied by the library and not by a setter above.
    EXPECT_EQ(screws2.GetNumberOfHoles(), 12u);
    EXPECT_EQ(screws2.GetNumberOfScrews(), 2);
    EXPECT_EQ(screws2.GetScrewTable().GetSize(), 13);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(ConfigurationTest, TwoPlaneRoundTripsBothPlaneVectorsAndCompensations)
{
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P2");
    // This single-plane entry and its compensation are there to be replaced: CreateTwoPlane drops
    // both, so a reference to either must not be used afterwards.
    config.CreateSinglePlane().CreateWeightCompensationTableEntry();
    PreBalDB::CTwoPlaneBalancingTableEntry& plane = config.CreateTwoPlane();
    EXPECT_EQ(config.GetSinglePlane(), nullptr);
    // 1 is eTwoPlane.
    EXPECT_EQ(config.GetUsedBalancingMethod(), 1);
    Matrix invA(4, 4);
    // Gives sixteen different values, so a swapped row or column shows up. Element (0,1) is 1/8 -
    // 1e-9 = 0.124999999 and (3,3) is 15/8 - 1e-9 = 1.874999999; both stay well under the 15
    // digits that the driver passes on.
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            invA(r, c) = static_cast<double>(r * 4 + c) / 8.0 - 1e-9;
    plane.SetInvA(invA);
    Matrix ua(4, 1);
    for (std::size_t r = 0; r < 4; ++r)
        ua(r, 0) = static_cast<double>(r + 1);
    plane.SetUA(ua);
    // The four-row vector is split in the middle: rows 0 and 1 (values 1, 2) belong to plane 1,
    // rows 2 and 3 (values 3, 4) to plane 2.
    EXPECT_EQ(plane.GetUAPlane1()(1, 0), 2.0);
    EXPECT_EQ(plane.GetUAPlane2()(0, 0), 3.0);
    plane.CreatePlane1WeightCompensationTableEntry().SetScalingDirection(CTypeBase::eCCW);
    // No plane is set here, yet plane 2 is expected after reading, since the creating method has
    // already chosen it. No screw table "T" is stored by this test, and the name still comes back.
    plane.CreatePlane2ScrewCompensationTableEntry().SetScrewTableName("T");
    ASSERT_EQ(m_database->WriteConfiguration(), 1);

    std::unique_ptr<CPreBalDatabase> other;
    CPreBalBaseTableEntry& back = ReadAgain(other, "M1", "P2");
    ASSERT_NE(back.GetTwoPlane(), nullptr);
    const PreBalDB::CTwoPlaneBalancingTableEntry& plane2 = *back.GetTwoPlane();
    EXPECT_EQ(plane2.GetInvA(), invA);
    EXPECT_EQ(plane2.GetUA(), ua);
    ASSERT_NE(plane2.GetPlane1WeightCompensationTableEntry(), nullptr);
    EXPECT_EQ(plane2.GetPlane1WeightCompensationTableEntry()->GetScalingDirection(), CTypeBase::eCCW);
    ASSERT_NE(plane2.GetPlane2ScrewCompensationTableEntry(), nullptr);
    EXPECT_EQ(plane2.GetPlane2ScrewCompensationTableEntry()->GetPlane(), CTypeBase::ePlane2);
    EXPECT_EQ(plane2.GetPlane2ScrewCompensationTableEntry()->GetScrewTableName(), "T");
}

TEST_F(ConfigurationTest, NamesWithQuotesAreStoredAndFoundUnchanged)
{
    // Holds both kinds of quote, a semicolon and a comment mark. Pasted into a statement, the text
    // would end its literal after the O; as a bound parameter it is plain data.
    const std::string machine = "O'Brien's \"mill\"; DROP TABLE trimpageBase;--";
    const std::string process = "it's P1";
    // Replaces the fixture's object, because the machine name is given at construction. m_file
    // stays open on the same file.
    m_database = std::make_unique<CPreBalDatabase>(machine);
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration(process);
    config.CreateSinglePlane().CreateWeightCompensationTableEntry().SetPlane(CTypeBase::ePlane1);
    ASSERT_EQ(m_database->WriteConfiguration(), 1);
    EXPECT_EQ(m_file->Value("SELECT MachineName FROM trimpageBase"), machine);
    EXPECT_EQ(m_file->Value("SELECT ProcessName FROM WeightCompensation"), process);

    // eUnknownPlane and the first 255 equal the proximity switch input and the sensor adaption
    // that a new single-plane entry has, and this test leaves both untouched.
    const Base::CStringArray names =
        m_database->GetProcessNames(CPreBalDatabase::eModePlane1, CTypeBase::eUnknownPlane, 255, 255);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0].StdString(), process);
    std::unique_ptr<CPreBalDatabase> other;
    CPreBalBaseTableEntry& back = ReadAgain(other, machine, process);
    ASSERT_NE(back.GetSinglePlane(), nullptr);
    EXPECT_NE(back.GetSinglePlane()->GetWeightCompensationTableEntry(), nullptr);

    // Deleting removes exactly these rows.
    EXPECT_EQ(m_database->DeleteConfiguration(), 1);
    // The deletion reaches the compensation table as well as the base table, so no row is left
    // behind without its configuration.
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM trimpageBase"), "0");
    EXPECT_EQ(m_file->Value("SELECT COUNT(*) FROM WeightCompensation"), "0");
}

TEST_F(ConfigurationTest, StoredCalibrationTextsGiveStampsOrAWarning)
{
    struct Case {
        const char* date;
        const char* time;
        int calibrated;
        CTime stamp;
    };
    // CTime(0) means "no stamp". It results from a date or time out of range, from a row that is
    // not calibrated, and from the stored epoch itself. A day too large for its month is accepted:
    // 31 February is three days after the 28th and gives 3 March.
    const Case cases[] = {
        {"2019-03-07", "14:05:09", 1, CTime(2019, 3, 7, 14, 5, 9)},
        {"2019-02-31", "08:00:00", 1, CTime(2019, 3, 3, 8, 0, 0)},  // the day rolls into March
        {"2019-13-01", "08:00:00", 1, CTime(0)},                    // date warning
        {"2019-03-07", "24:00:00", 1, CTime(0)},                    // time warning
        {"1970-01-01", "00:00:00", 1, CTime(0)},
        {"2019-03-07", "14:05:09", 0, CTime(0)},  // not calibrated
        {"2019-3-7", "", 1, CTime(0)},            // positions past the text: invalid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        // The row is swapped behind the library's back, so each ReadConfiguration below has to
        // query the file again and cannot rely on what it read for P1 before.
        ASSERT_TRUE(m_file->Exec("DELETE FROM trimpageBase"));
        ASSERT_TRUE(m_file->Exec(std::string("INSERT INTO trimpageBase VALUES ('M1', 'P1', '") + c.date + "', '" +
                                 c.time + "', " + std::to_string(c.calibrated) + ", 1500, 10, 10, 30)"));
        CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
        // A stamp kept from an earlier case would fail here: the second case gives 3 March, and
        // the third must be back at 0.
        EXPECT_EQ(config.GetCalibrationDateTime(), c.stamp);
        EXPECT_EQ(config.IsCalibrated(), c.calibrated);
        // An unusable stamp is dropped alone; the flag and the speed of the same row are still
        // taken over.
        EXPECT_EQ(config.GetCalibratedRPM(), 1500u);
    }
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
    config.SetCalibrationDateTime(CTime(2019, 3, 7, 14, 5, 9));
    // The display texts put the day first and use " - " between the parts, unlike the year-first
    // form in the table.
    EXPECT_EQ(config.GetCalibrationDate(), "07 - 03 - 2019");
    EXPECT_EQ(config.GetCalibrationTime(), "14 - 05 - 09");
}

TEST_F(ConfigurationTest, ProcessNamesComeNewestFirstAndNeedACompensationOfThePlane)
{
    struct Stored {
        const char* process;
        CTime stamp;
        CTypeBase::AffectedPlane compensationPlane;  // eUnknownPlane: no compensation row
    };
    // The rows are stored out of date order, so insertion order cannot pass for the expected
    // result. "newer same day" is one second later than "new", which shows that the time decides
    // within a day.
    const Stored stored[] = {
        {"old", CTime(2018, 1, 1, 10, 0, 0), CTypeBase::ePlane1},
        {"new", CTime(2019, 6, 1, 9, 0, 0), CTypeBase::ePlane1},
        {"newer same day", CTime(2019, 6, 1, 9, 0, 1), CTypeBase::ePlane1},
        {"uncalibrated", CTime(0), CTypeBase::ePlane1},
        {"plane 2", CTime(2019, 1, 1, 0, 0, 1), CTypeBase::ePlane2},
        {"no compensation", CTime(2019, 1, 1, 0, 0, 1), CTypeBase::eUnknownPlane},
    };
    for (const Stored& s : stored) {
        // Each read makes another process the current one, and the WriteConfiguration at the end
        // of the loop stores just that one.
        CPreBalBaseTableEntry& config = m_database->ReadConfiguration(s.process);
        config.SetIsCalibrated(s.stamp.GetTime() != 0);
        config.SetCalibrationDateTime(s.stamp);
        PreBalDB::CSinglePlaneBalancingTableEntry& plane = config.CreateSinglePlane();
        // The switch input and adaption are the same for all six, so the lists below can differ
        // only by stamp and by compensation plane.
        plane.SetProximitySwitchInput(CTypeBase::ePlane1);
        plane.SetSensorAdaption(4);
        // Without this row a process appears in none of the lists, even though its plane entry
        // matches.
        if (s.compensationPlane != CTypeBase::eUnknownPlane)
            plane.CreateWeightCompensationTableEntry().SetPlane(s.compensationPlane);
        ASSERT_EQ(m_database->WriteConfiguration(), 1) << s.process;
    }
    // Fixes the switch input to plane 1 and the last argument to 0, leaving mode and adaption to
    // vary.
    const auto list = [&](CPreBalDatabase::BalancingMode mode, BYTE adaption) {
        std::vector<std::string> names;
        const Base::CStringArray found = m_database->GetProcessNames(mode, CTypeBase::ePlane1, adaption, 0);
        for (INT_PTR i = 0; i < found.GetSize(); ++i)
            names.push_back(found[i].StdString());
        return names;
    };
    // "uncalibrated" comes last because its stamp is stored as 1970-01-01.
    EXPECT_EQ(list(CPreBalDatabase::eModePlane1, 4),
              (std::vector<std::string>{"newer same day", "new", "old", "uncalibrated"}));
    EXPECT_EQ(list(CPreBalDatabase::eModePlane2, 4), (std::vector<std::string>{"plane 2"}));
    // No entry has adaption 5, and no two-plane configuration was stored, so both lists are empty
    // without being errors.
    EXPECT_TRUE(list(CPreBalDatabase::eModePlane1, 5).empty());
    EXPECT_TRUE(list(CPreBalDatabase::eModeTwoPlane, 4).empty());
    // 3 is not one of the modes. The call returns an empty list and raises the single box counted
    // below.
    EXPECT_TRUE(list(static_cast<CPreBalDatabase::BalancingMode>(3), 4).empty());
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "impossible");
}

// A write that fails after the old rows were deleted leaves the stored configuration as it was.
TEST_F(ConfigurationTest, FailedWriteKeepsTheStoredConfiguration)
{
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
    config.SetCalibratedRPM(1000);
    PreBalDB::CTwoPlaneBalancingTableEntry& plane = config.CreateTwoPlane();
    plane.CreatePlane1WeightCompensationTableEntry();
    plane.CreatePlane2WeightCompensationTableEntry();
    ASSERT_EQ(m_database->WriteConfiguration(), 1);
    // One query captures both tables: the base row, and a second row with the number of weight
    // compensations, here 2. The eight zeros pad it to nine columns, as UNION ALL needs equal
    // widths.
    const auto before = m_file->Rows("SELECT * FROM trimpageBase UNION ALL SELECT COUNT(*), 0, 0, 0, 0, 0, 0, 0, 0 "
                                     "FROM WeightCompensation");

    // Both compensations claim plane 1: the second insert breaks the key.
    config.SetCalibratedRPM(2000);
    // The entry of plane 1 is given plane 2, which the other entry already has, so two rows with
    // the same machine, process and plane are sent.
    plane.CreatePlane1WeightCompensationTableEntry().SetPlane(CTypeBase::ePlane2);
    EXPECT_EQ(m_database->WriteConfiguration(), 0);
    // The file still shows 1000 while the entry in memory keeps 2000: a failed write undoes the
    // rows, not the object.
    EXPECT_EQ(m_file->Rows("SELECT * FROM trimpageBase UNION ALL SELECT COUNT(*), 0, 0, 0, 0, 0, 0, 0, 0 "
                           "FROM WeightCompensation"),
              before);

    // A vector that cannot be written throws after the base row was inserted: nothing changes.
    plane.CreatePlane1WeightCompensationTableEntry().SetPlane(CTypeBase::ePlane1);
    // The setter accepts the 1x1 matrix. Only the write asks for the second element, and the
    // matrix then throws.
    plane.SetUAPlane1(Matrix(1, 1));
    EXPECT_THROW(m_database->WriteConfiguration(), math::matrix_error);
    EXPECT_EQ(m_file->Rows("SELECT * FROM trimpageBase UNION ALL SELECT COUNT(*), 0, 0, 0, 0, 0, 0, 0, 0 "
                           "FROM WeightCompensation"),
              before);

    // The connection is usable afterwards.
    plane.SetUAPlane1(Matrix(2, 1));
    EXPECT_EQ(m_database->WriteConfiguration(), 1);
    // The speed set before both failures was kept in memory and reaches the file with this write.
    EXPECT_EQ(m_file->Value("SELECT CalibratedRPM FROM trimpageBase"), "2000");
}

TEST_F(ConfigurationTest, CompensationRowsOfBothKindsForOnePlaneAreInconsistent)
{
    CPreBalBaseTableEntry& config = m_database->ReadConfiguration("P1");
    config.CreateTwoPlane().CreatePlane2WeightCompensationTableEntry();
    ASSERT_EQ(m_database->WriteConfiguration(), 1);
    // Plane 0 gets a row in both compensation tables, a state the library does not write itself,
    // since creating one kind drops the other.
    ASSERT_TRUE(m_file->Exec("INSERT INTO WeightCompensation VALUES ('M1', 'P1', 0, 0);"
                             "INSERT INTO ScrewCompensation (MachineName, ProcessName, Plane) VALUES ('M1', 'P1', 0)"));
    // Reading again replaces the two-plane entry created above, so the result is fetched anew from
    // `back`.
    CPreBalBaseTableEntry& back = m_database->ReadConfiguration("P1");
    ASSERT_NE(back.GetTwoPlane(), nullptr);
    EXPECT_EQ(back.GetTwoPlane()->GetPlane1UsedCompensationMethod(), 255);
    EXPECT_EQ(back.GetTwoPlane()->GetPlane2UsedCompensationMethod(), 255);  // plane 2 is not read
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "database is inconsistent!");
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "Error");
}

// Without a database file the object works on a closed connection: defaults, and writes fail.
TEST(PreBalWithoutDatabase, ReadsGiveDefaultsAndWritesFail)
{
    // Sets up an installation without a PBConfig file. It must come before the database object, as
    // must the log capture, because the failed connect is logged during construction.
    kvtest::OdbcTestInstallation install;
    platform::ScopedMessageBoxAnswer boxes;
    platform::DebugOutputCapture log;
    CPreBalDatabase database("M1");
    EXPECT_TRUE(log.Contains("Connect to Cockpit_PBConfig failed!"));
    EXPECT_NE(database.TestAndSetDefaults(), 0);
    // The entry is still created and usable in memory although nothing could be read.
    CPreBalBaseTableEntry& config = database.ReadConfiguration("P1");
    EXPECT_EQ(config.GetRPMTolerance(), 10u);
    EXPECT_EQ(database.WriteConfiguration(), 0);
    EXPECT_EQ(database.DeleteConfiguration(), 0);
    EXPECT_EQ(database.GetProcessNames(CPreBalDatabase::eModeTwoPlane, CTypeBase::ePlane1, 0, 0).GetSize(), 0);
    EXPECT_EQ(database.GetScrewTableNames().GetSize(), 0);
    // One box in all, for the failed write; the deletion and the two name lists report their
    // failure by 0 or an empty list alone.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "write failed!");
}

}  // namespace
