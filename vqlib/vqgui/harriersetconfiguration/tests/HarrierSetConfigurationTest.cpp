// The set configuration of a Harrier set on a real SQLite configuration database through
// unixODBC: the quick-menu row saved (insert, then update) and restored by a fresh host, the
// built-in default selection, the flat quick-menu list following the flags, the offset range
// bounding the offset, and read-back of edits and check marks.
#include "SetConfigurationFixture.h"

namespace HarrierSetConfigurationTest {

using namespace hsctest;

TEST_F(SetConfiguration, QuickMenuRowIsInsertedThenUpdatedAndRestored)
{
    {
        auto host = Host(false, 12);
        SetValues v;
        v.aeFlags = 0x0004;
        host->SetSet(MakeSet(v), CHarrierSetConfiguration::eKeepQuickMenu);
        host->GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        // The second save of the same module and set changes the row.
        ASSERT_NE(host->GetAETree().GetItem(3), nullptr);
        host->GetAETree().GetItem(3)->Check(TRUE);  // AE_AMPLIFICATION
        host->GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        const std::string text = host->GetDataString().GetString().GetString();
        EXPECT_EQ(Rows(), std::vector<std::string>{"12|HARRIER|3|" + text});
    }
    auto fresh = Host(true, 12);
    fresh->SetSet(MakeSet(SetValues{}), CHarrierSetConfiguration::eLoadQuickMenu);
    EXPECT_EQ(fresh->CurrentSet().GetAE()->GetQuickMenuFlags(), 0x0024);
    // Another module has no row: the set keeps the flags it came with.
    auto other = Host(true, 13);
    SetValues v;
    v.aeFlags = 0x0200;
    other->SetSet(MakeSet(v), CHarrierSetConfiguration::eLoadQuickMenu);
    EXPECT_EQ(other->CurrentSet().GetAE()->GetQuickMenuFlags(), 0x0200);
}

TEST_F(SetConfiguration, DefaultQuickMenuAndTheFlatList)
{
    auto host = Host(true, 5);
    host->SetSet(MakeSet(SetValues{}), CHarrierSetConfiguration::eDefaultQuickMenu);
    EXPECT_EQ(host->CurrentSet().GetSetParams()->GetQuickMenuFlags(), 0x03u);
    EXPECT_EQ(host->CurrentSet().GetAE()->GetQuickMenuFlags(), 0x0065);
    EXPECT_EQ(host->CurrentSet().GetVoltage()->GetQuickMenuFlags(), 0);
    const std::vector<std::string> expected = {
        GetText("SET_NUMBER").GetString(),       GetText("CONTINUOUS_MSRMNT").GetString(),
        GetText("MEASUREMENT_TIME").GetString(), GetText("AE_INPUT").GetString(),
        GetText("AE_AMPLIFICATION").GetString(), GetText("AE_OFFSET_RANGE").GetString(),
        GetText("AE_OFFSET").GetString()};
    EXPECT_EQ(Labels(host->GetTree()), expected);
    EXPECT_EQ(host->GetSetNumberItem()->m_Value, 3);
    EXPECT_EQ(host->GetSetNumberItem()->GetMin(), 1);
    EXPECT_EQ(host->GetSetNumberItem()->GetMax(), 8);
    // Fewer flags: the other items are removed when the tree handles its messages.
    SetValues v;
    v.aeFlags = 0x0001;
    v.voltageFlags = 0x04;
    Harrier::CSet next = MakeSet(v);
    host->SetSet(next, CHarrierSetConfiguration::eKeepQuickMenu);  // the shown flags carry over
    EXPECT_EQ(host->CurrentSet().GetAE()->GetQuickMenuFlags(), 0x0065);
    ASSERT_NE(host->GetAETree().GetItem(3), nullptr);
    ASSERT_TRUE(host->GetAETree().GetItem(3)->IsChecked());
    host->GetAETree().GetItem(3)->Check(FALSE);
    EXPECT_EQ(host->GetSet(nullptr).GetAE()->GetQuickMenuFlags(), 0x0045);
}

TEST_F(SetConfiguration, FullModeListsEveryParameterAndReadsEditsBack)
{
    auto host = Host(false, 5);
    SetValues v;
    v.offsetRange = 1;
    v.offset = 80;  // above the 0..66 % range
    host->SetSet(MakeSet(v), CHarrierSetConfiguration::eKeepQuickMenu);
    EXPECT_EQ(Labels(host->GetTree()),
              (std::vector<std::string>{GetText("GENERAL_SETTINGS").GetString(), GetText("AE_CRASH").GetString(),
                                        GetText("VOLTAGE_CHANNEL").GetString()}));
    ASSERT_NE(host->GetAETree().GetItem(5), nullptr);
    auto* offset = static_cast<CSpinItem*>(host->GetAETree().GetItem(5));
    EXPECT_EQ(offset->m_Value, 66);
    auto* amplification = static_cast<CSpinItem*>(host->GetAETree().GetItem(3));
    amplification->SetItemValue(static_cast<unsigned char>(21));
    host->GetAETree().GetItem(0)->Check(TRUE);
    Harrier::CSet before;
    const Harrier::CSet read = host->GetSet(&before);
    EXPECT_EQ(read.GetAE()->GetAEOffset(), 66);
    EXPECT_EQ(read.GetAE()->GetAEAmplification(), 21);
    EXPECT_EQ(read.GetAE()->GetAEInput(), Harrier::eS2);
    EXPECT_EQ(read.GetAE()->GetQuickMenuFlags(), 0x0004);
    EXPECT_FALSE(read.IsEqual(before));
    EXPECT_EQ(read.GetVoltage()->GetVoltageOffsetRange(), Harrier::eVoltageUpTo66);
}

}  // namespace HarrierSetConfigurationTest
