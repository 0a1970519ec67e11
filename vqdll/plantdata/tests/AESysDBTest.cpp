// The acoustic-emission display masks in ModuleParameters of a real SysConfig file.
#include "vqdll/plantdata/AESysDB.h"

#include "PlantdataTestSupport.h"
#include "vqdll/plantdata/DirectSQL.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace {

// Checks the storage of a module's 62-bit display mask as two 31-bit numbers in one row of
// ModuleParameters. SetUp initialises m_db for module 7, which creates the table and that module's
// row, so the tests begin with an existing row. Masks are written and read through m_db, while
// Halves looks at the two columns over a connection of its own. The calls return 0 on success, -2
// when the row's presence or absence forbids the call and -1 when the database is closed.
class AESysDBTest : public kvtest::PlantdataTest {
protected:
    void SetUp() override
    {
        kvtest::PlantdataTest::SetUp();
        ASSERT_TRUE(m_db.InitDatabase(7));
    }
    // nParam1 and nParam2 of a module's row; -1 each without a row.
    std::pair<int, int> Halves(int module)
    {
        CDirectSQL sql;
        EXPECT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        // A stored half lies between 0 and 2147483647, so -1 cannot be mistaken for one.
        std::pair<int, int> halves{-1, -1};
        if (sql.ExecuteQueryStatement(
                "SELECT nParam1, nParam2 FROM ModuleParameters WHERE ModuleID=? AND ModuleType='AE'",
                CSqlParameters().Int(module))) {
            sql.GetCol(1, halves.first);
            sql.GetCol(2, halves.second);
        }
        return halves;
    }

    CAESysDB m_db;
};

TEST_F(AESysDBTest, TheFirstInitCreatesTheTableWithTheModulesRowOnly)
{
    // The table's absence was expected: no failed statement in the log.
    EXPECT_FALSE(Logged("no such table"));
    EXPECT_TRUE(Logged("ModuleParameters table created"));
    // A new row starts with all 62 bits set: 2147483647 is 2^31 - 1, a full half.
    EXPECT_EQ(Halves(7), std::make_pair(2147483647, 2147483647));
    CAESysDB other;
    // The table exists by now. Initialising for another module then succeeds without adding its
    // row, which takes an explicit AddModule.
    ASSERT_TRUE(other.InitDatabase(8));
    EXPECT_FALSE(other.ModuleExists(8));
    EXPECT_TRUE(other.ModuleExists(7));
    EXPECT_EQ(other.AddModule(8), 0);
    EXPECT_TRUE(other.ModuleExists(8));
}

// One mask, the halves it must be stored as and the mask that must be read back.
struct MaskCase {
    unsigned long long stored;
    // The first half holds bits 31 to 61, the second bits 0 to 30.
    std::pair<int, int> halves;
    unsigned long long readBack;
};

TEST_F(AESysDBTest, MasksAreStoredInTwo31BitHalves)
{
    const unsigned long long all62 = (1ull << 62) - 1;
    const MaskCase cases[] = {
        {all62, {2147483647, 2147483647}, all62},
        {0x40000000ull, {0, 1073741824}, 0x40000000ull},
        {0x80000000ull, {1, 0}, 0x80000000ull},
        {(3ull << 62) | 5u, {0, 5}, 5u},  // bits 62 and 63 are lost
        {0, {0, 0}, 0},
    };
    // 0x40000000 is bit 30, the top of the lower half, and gives {0, 1073741824}. One bit further,
    // 0x80000000 is bit 31 and becomes bit 0 of the upper half: {1, 0}.
    for (const MaskCase& c : cases) {
        ASSERT_EQ(m_db.SetMaskValue(7, c.stored), 0);
        EXPECT_EQ(Halves(7), c.halves) << std::hex << c.stored;
        // Starts with a value that none of the cases expects, so a call that leaves the mask
        // untouched is noticed.
        unsigned long long mask = 0xDEAD;
        ASSERT_EQ(m_db.GetMaskValue(7, mask, 0), 0);
        EXPECT_EQ(mask, c.readBack) << std::hex << c.stored;
    }
}

TEST_F(AESysDBTest, ASingleBitChangesThatBitOnly)
{
    const unsigned long long all62 = (1ull << 62) - 1;
    // Bits 0 and 31 are the lowest of the two halves, 61 is the highest of the upper one and 45
    // lies inside it.
    for (int bit : {31, 45, 0, 61}) {
        ASSERT_EQ(m_db.SetMaskValue(7, all62), 0);
        ASSERT_EQ(m_db.SetSingleMaskBit(7, bit, false), 0);
        unsigned long long mask = 0;
        ASSERT_EQ(m_db.GetMaskValue(7, mask, 0), 0);
        EXPECT_EQ(mask, all62 & ~(1ull << bit)) << bit;
        ASSERT_EQ(m_db.SetSingleMaskBit(7, bit, true), 0);
        ASSERT_EQ(m_db.GetMaskValue(7, mask, 0), 0);
        EXPECT_EQ(mask, all62) << bit;
    }
}

TEST_F(AESysDBTest, TheQuickMenuOrderMovesTheLower22Bits)
{
    // Stored bit -> re-sorted bit; stored bits from 22 on have no place.
    const int resortedOf[22] = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20, 21, 16, 3, 5, 17, 18};
    // One bit at a time, so a bit that lands in the wrong place or in two places cannot be hidden
    // by another. Stored bit 18 must become bit 3, for example, and bits 22 to 61 must leave an
    // empty mask.
    for (int stored = 0; stored < 62; ++stored) {
        unsigned long long mask = 1ull << stored;
        CAESysDB::ResortMaskForAEQuickMenu(mask);
        EXPECT_EQ(mask, stored < 22 ? 1ull << resortedOf[stored] : 0ull) << stored;
    }
    ASSERT_EQ(m_db.SetMaskValue(7, 1ull << 18), 0);
    unsigned long long mask = 0;
    // The last argument 1 asks for the quick menu order; the other reads pass 0 and get the mask
    // as stored.
    ASSERT_EQ(m_db.GetMaskValue(7, mask, 1), 0);
    EXPECT_EQ(mask, 1ull << 3);
}

TEST_F(AESysDBTest, RowsAreAddedOnceAndRemoved)
{
    EXPECT_EQ(m_db.AddModule(7), -2);
    ASSERT_EQ(m_db.SetMaskValue(7, 6), 0);
    // The repeated add must not set the row back to the full mask: 6 stays stored as {0, 6}.
    EXPECT_EQ(m_db.AddModule(7), -2);
    EXPECT_EQ(Halves(7), std::make_pair(0, 6));
    EXPECT_EQ(m_db.RemoveModule(7), 0);
    EXPECT_FALSE(m_db.ModuleExists(7));
    unsigned long long mask = 42;
    // Without a row the caller's mask keeps its old value, so the return code has to be checked
    // before the mask is used.
    EXPECT_EQ(m_db.GetMaskValue(7, mask, 0), -2);
    EXPECT_EQ(mask, 42u);
    // An update that matches no row still returns 0. Success here does not prove that the module
    // exists, and no row is created.
    EXPECT_EQ(m_db.SetSingleMaskBit(7, 3, true), 0);  // updates nothing
    EXPECT_FALSE(m_db.ModuleExists(7));

    m_db.CloseDatabase();
    EXPECT_EQ(m_db.GetMaskValue(7, mask, 0), -1);
    EXPECT_EQ(m_db.SetMaskValue(7, 1), -1);
    EXPECT_EQ(m_db.AddModule(7), -1);
    EXPECT_EQ(m_db.RemoveModule(7), -1);
    // ModuleExists has no error code: a closed database looks the same as a missing module.
    EXPECT_FALSE(m_db.ModuleExists(7));
}

TEST_F(AESysDBTest, AMissingDatabaseFailsTheInit)
{
    // Gives up the connection opened by SetUp before its file is removed.
    m_db.CloseDatabase();
    ASSERT_EQ(std::remove(m_install.DbFile("SysConfig").c_str()), 0);
    CAESysDB db;
    EXPECT_FALSE(db.InitDatabase(7));
    EXPECT_TRUE(Logged("CAESysDB::InitDatabase: *** Error ***: Could not connect to 'SysConfig.mdb'"));
}

}  // namespace
