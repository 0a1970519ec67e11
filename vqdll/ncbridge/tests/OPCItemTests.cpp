// Items and their collections over a real socket to the simulated NC: the value a newly added
// item is given, rejected paths, synchronous reads and refused writes, leaving the server, and
// the checks of items that do not reach the base bodies.
#include "NcbridgeTestSupport.h"

namespace {

using ncbridgetest::ConnectedTest;

// Test item that keeps what reaches it: a value that converts to an int is appended to values, a
// failure raises failures. The tests pump until these reach the expected size and then compare
// them.
class CValueItem : public COPCItem {
public:
    CValueItem(COPCGroup* group, const char* path, bool callBase = true)
        : COPCItem(group, "CValueItem", path, VT_I4), m_CallBase(callBase)
    {
    }
    explicit CValueItem(const char* name) : COPCItem(name) {}
    using COPCItem::SetItemName;

    std::vector<int> values;
    int failures = 0;

protected:
    // VT_I4 is the one type offered to the conversion, so a value of another type is dropped and
    // shows up in a test as a missing entry.
    void OnItemChanged(const COleVariant& value, const FILETIME&, WORD) override
    {
        const VARTYPE types[] = {VT_I4};
        int number = 0;
        if (VariantToInt(number, value, types, 1))
            values.push_back(number);
    }
    void OnItemFailure() override
    {
        // With callBase false the base method is left out on purpose. The failure is still
        // counted, so a test can wait for it and then look for the report in the log.
        if (m_CallBase)
            COPCItem::OnItemFailure();
        ++failures;
    }

private:
    bool m_CallBase = true;
};

TEST_F(ConnectedTest, ItemJoiningADeliveringPathGetsTheLastValueAloneAtOnce)
{
    m_pNC->Set("/Shared", COleVariant(41));
    COPCGroup& group = Group();
    CValueItem first(&group, "/Shared");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return first.values.size() == 1; }));
    CValueItem second(&group, "/Shared");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return second.values.size() == 1; }));
    // The wait has no condition: it gives a surplus delivery time to arrive, so that the two
    // comparisons below can notice one.
    kvtest::PumpFor(std::chrono::milliseconds(250));
    EXPECT_EQ(second.values, std::vector<int>{41});
    EXPECT_EQ(first.values, std::vector<int>{41}) << "the first item is not told again";
    // Two items on one path share a single item at the NC.
    EXPECT_EQ(m_pNC->Nc().ItemCount("/Shared"), 1);

    m_pNC->Set("/Shared", COleVariant(42));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return first.values.size() == 2 && second.values.size() == 2; }));
    EXPECT_EQ(first.values.back(), 42);
    // Values are delivered from pooled records: a steady stream keeps the pool small.
    EXPECT_LE(first.GetItemCollection()->GetPooledCount(), 2);
}

TEST_F(ConnectedTest, UnknownPathFailsEveryItemOnceAndAMissingBaseCallIsReported)
{
    COPCGroup& group = Group();
    CValueItem unknown(&group, "/No/Such/Item");
    CValueItem rude(&group, "/No/Such/Item", false);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return unknown.failures == 1 && rude.failures == 1; }));
    kvtest::PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(unknown.failures, 1);
    EXPECT_TRUE(m_Log.Contains("ValidateItems failed: /No/Such/Item (I4)"));
    EXPECT_TRUE(m_Log.Contains("OnItemFailure: BaseClass not called"));
    // A path the NC rejected must not stay registered there, although two items asked for it.
    EXPECT_EQ(m_pNC->Nc().ItemCount("/No/Such/Item"), 0);
}

TEST_F(ConnectedTest, SyncReadGivesTheDeviceValueAndARefusedWriteFails)
{
    m_pNC->Set("/Rw", COleVariant(3));
    COPCGroup& group = Group();
    CValueItem item(&group, "/Rw");
    FILETIME stamp{};
    const COleVariant* read = item.GetSyncValue(&stamp);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->vt, VT_I4);
    EXPECT_EQ(read->lVal, 3);
    // The stamp started as zero, so one set bit in either half shows that the read filled it in.
    EXPECT_NE(stamp.dwLowDateTime | stamp.dwHighDateTime, 0u);

    EXPECT_EQ(item.SetSyncValue(COleVariant(9)), 1);
    // The simulated NC shows a value as its variant type number and its content: 3 is VT_I4, 9 the
    // number written.
    EXPECT_EQ(m_pNC->Shown("/Rw"), "3:9");
    ASSERT_FALSE(m_pNC->Nc().Writes().empty());
    EXPECT_EQ(m_pNC->Nc().Writes().back().value, "3:9");

    m_pNC->Fail("/Rw");
    EXPECT_EQ(item.SetSyncValue(COleVariant(10)), 0);
    EXPECT_TRUE(m_Log.Contains("Write failed (0x80004005)!"));
    EXPECT_EQ(item.GetSyncValue(), nullptr);
}

TEST_F(ConnectedTest, ItemsMoveBetweenPathsAndLeaveNoReferenceBehind)
{
    COPCGroup& group = Group();
    {
        CValueItem loose("loose");
        EXPECT_EQ(loose.GetItemCollection(), nullptr);
    }
    EXPECT_TRUE(m_Log.Contains("ItemColletion is not available"));

    m_pNC->Set("/From", COleVariant(1));
    m_pNC->Set("/To", COleVariant(2));
    CValueItem item(&group, "/From");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return item.values.size() == 1; }));
    EXPECT_EQ(item.SetItemName("/To", VT_I4), 1);
    EXPECT_EQ(item.GetItemName(), "/To");
    // Both counts are checked without pumping, so the old path must be released and the new one
    // taken before SetItemName returns.
    EXPECT_EQ(m_pNC->Nc().ItemCount("/From"), 0);
    EXPECT_EQ(m_pNC->Nc().ItemCount("/To"), 1);
    // The second entry is the first value of the new path, 2, which does need pumping.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return item.values.size() == 2; }));
    EXPECT_EQ(item.values.back(), 2);
}

}  // namespace
