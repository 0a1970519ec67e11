// The utility classes' connection and driver choice against real driver registries and SQLite
// files through unixODBC.
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"
#include "vqlib/vqbas/util/odbc/ZROdbcDrivers.h"

#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the list into a vector so that EXPECT_EQ can compare names and order in one step.
std::vector<std::string> Names(const CStringList& list)
{
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        names.emplace_back(list.GetNext(pos).GetString());
    return names;
}

CStringList List(std::initializer_list<const char*> names)
{
    CStringList list;
    for (const char* name : names)
        list.AddTail(CString(name));
    return list;
}

// One row of the filter table. `kept` gives the names expected to remain, in order, and also the
// expected result: true unless it is empty.
struct FilterCase {
    std::initializer_list<const char*> names;
    const char* pattern;
    std::vector<std::string> kept;
};

// Both Access names stay in the first case because name and pattern are lowered before the search,
// yet the list keeps the original spelling. "x.mdb driver" goes because it has ".mdb" without the
// asterisk before it.
TEST(FilterDriverNames, KeepsNamesContainingThePatternWithoutRegardToCase)
{
    const FilterCase cases[] = {
        {{"Microsoft Access Driver (*.mdb)", "SQLite3", "MICROSOFT ACCESS DRIVER (*.MDB, *.ACCDB)"},
         "*.mdb",
         {"Microsoft Access Driver (*.mdb)", "MICROSOFT ACCESS DRIVER (*.MDB, *.ACCDB)"}},
        // The asterisk is an ordinary character.
        {{"x.mdb driver"}, "*.mdb", {}},
        {{"Access one", "access two", "Other"}, "ACCESS", {"Access one", "access two"}},
        {{}, "Access", {}},
    };
    for (const FilterCase& c : cases) {
        CStringList list = List(c.names);
        EXPECT_EQ(FilterDriverNames(list, c.pattern), !c.kept.empty()) << c.pattern;
        EXPECT_EQ(Names(list), c.kept) << c.pattern;
    }
}

class ZRDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag belongs to the process and outlasts a test; without the reset, an earlier
        // test's Open would leave the fetched counts below at 0.
        CZRMDBDatabase::ResetDriverNamesReported();
        m_install.RunScript("Plant", "CREATE TABLE T (A INT);\nINSERT INTO T VALUES(7);\n");
    }
    std::string PlantMdb() const { return m_install.Cnf() + "/Plant.mdb"; }

    kvtest::OdbcTestInstallation m_install;
};

TEST_F(ZRDatabaseTest, InstalledDriversComeInTheInstallersOrder)
{
    // Only names are listed here and no connection is opened, so "x.so" merely fills the registry
    // entries. The "old" entry shows that the list is replaced, not appended to.
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(kvtest::OdbcDriverRegistry({"Zeta", "Alpha (*.mdb)"}, "x.so")));
    CStringList list = List({"old"});
    EXPECT_TRUE(GetInstalledOdbcDrivers(list));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Zeta", "Alpha (*.mdb)"}));
    // An empty registry gives false, but the two names from before are gone: the listing ran and
    // found nothing, which differs from a failed call that leaves the list alone.
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(""));
    EXPECT_FALSE(GetInstalledOdbcDrivers(list));
    EXPECT_TRUE(list.IsEmpty());
}

// Counts the hook calls and keeps the message of a refused connection.
class CountingDatabase : public CZRMDBDatabase {
public:
    void OnDriverNamesFetched(const CStringList& drivers) override
    {
        ++fetched;
        // Copied because the list is a local of Open and is gone when the test looks at the names.
        fetchedNames = Names(drivers);
    }
    void OnDriverSelected(const char* driver) override { selected = driver; }
    void hlpOpenExOnFail(const char* message) override { failure = message; }

    int fetched = 0;
    std::vector<std::string> fetchedNames;
    std::string selected;
    std::string failure;
};

TEST_F(ZRDatabaseTest, OpensWithTheDefaultChoiceAndReportsTheDriverNamesOnce)
{
    const std::string library = platform::GetSqliteOdbcDriverPath();
    // The SQLite driver is registered under the Access names, so the default choice finds a match
    // and the connection really opens. "SQLite3" comes first to show that the filter, not just the
    // position, decides.
    ASSERT_TRUE(kvtest::InstallOdbcDrivers(kvtest::OdbcDriverRegistry(
        {"SQLite3", "Microsoft Access Driver (*.mdb)", "Microsoft Access Driver (*.mdb, *.accdb)"}, library)));
    CountingDatabase first;
    ASSERT_TRUE(first.Open(PlantMdb().c_str(), 243, 0, "Tarvos", "_qv82k_"));
    EXPECT_EQ(first.fetched, 1);
    EXPECT_EQ(first.fetchedNames, (std::vector<std::string>{"Microsoft Access Driver (*.mdb)",
                                                            "Microsoft Access Driver (*.mdb, *.accdb)"}));
    EXPECT_EQ(first.selected, "Microsoft Access Driver (*.mdb)");  // the installer's order decides
    EXPECT_EQ(first.m_dwOpenOptions, DWORD{CDatabase::noOdbcDialog});
    EXPECT_TRUE(first.CanUpdate());

    // A second object in the same process finds the flag set, so its hook is not called. 0xF1 is
    // 243 without bit 0x2, which adds openReadOnly and makes CanUpdate false.
    CountingDatabase second;
    ASSERT_TRUE(second.Open(PlantMdb().c_str(), 0xF1, 5, nullptr, nullptr));  // bit 1 clear: read-only
    EXPECT_EQ(second.fetched, 0);
    EXPECT_EQ(second.m_dwOpenOptions, DWORD{CDatabase::noOdbcDialog | CDatabase::openReadOnly});
    EXPECT_EQ(second.m_nOpenParam, 5);
    EXPECT_FALSE(second.CanUpdate());
}

TEST_F(ZRDatabaseTest, NoAccessDriverMeansNoConnectionAttempt)
{
    // The only driver fails the "*.mdb" filter, so SelectDriver returns an empty name and Open
    // ends before OnDriverSelected; `selected` staying empty proves that no connection was tried.
    ASSERT_TRUE(
        kvtest::InstallOdbcDrivers(kvtest::OdbcDriverRegistry({"SQLite3"}, platform::GetSqliteOdbcDriverPath())));
    CountingDatabase db;
    EXPECT_EQ(db.Open(PlantMdb().c_str(), 243, 0, "", ""), 0);
    EXPECT_TRUE(db.selected.empty());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.fetched, 1);  // the listing itself worked
}

// The message reaches `failure` only from an exception caught in hlpOpenEx, so a non-empty text
// shows that a driver was chosen and the opening itself failed, unlike the test above, where Open
// stops earlier with the same 0.
TEST_F(ZRDatabaseTest, ARefusedConnectionGivesZeroAndTheDriversMessage)
{
    CountingDatabase db;
    EXPECT_EQ(db.Open((m_install.Cnf() + "/Missing.mdb").c_str(), 243, 0, "", ""), 0);
    EXPECT_FALSE(db.failure.empty());
    EXPECT_FALSE(db.IsOpen());
}

}  // namespace
