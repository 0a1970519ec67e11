// The set configuration of a Harrier set on a real SQLite configuration database through
// unixODBC: the quick-menu row saved (insert, then update) and restored by a fresh host, the
// built-in default selection, the flat quick-menu list following the flags, the offset range
// bounding the offset, and read-back of edits and check marks.
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harriersetconfiguration_tests");

using CSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned char>;

// One installation for the whole program: the machine database library keeps the installation
// root it found first, so every test uses the same one (and starts with an empty QuickMenu).
kvtest::OdbcTestInstallation& Installation()
{
    static kvtest::OdbcTestInstallation installation;
    return installation;
}

struct SetValues {
    BYTE number = 3;
    DWORD setFlags = 0;
    WORD aeFlags = 0;
    BYTE voltageFlags = 0;
    int offsetRange = 0;
    BYTE offset = 10;
    BYTE amplification = 20;
    BYTE time = 30;
};

Harrier::CSet MakeSet(const SetValues& v)
{
    Harrier::CSet set;
    set.SetSet(v.number);
    Harrier::CSetParams params;
    params.SetID(0);
    params.SetMeasurementTime(v.time);
    params.SetSetName("Roughing");
    params.SetQuickMenuFlags(v.setFlags);
    set.SetSetParams(params);
    Harrier::CAE ae;
    ae.SetID(0);
    ae.SetAEInput(Harrier::eS2);
    ae.SetAESignalSmoothing(Harrier::e30Hz);
    ae.SetFrequencyRange(Harrier::eMiddleLow);
    ae.SetAEOffsetRange(static_cast<Harrier::AEOffsetRange>(v.offsetRange));
    ae.SetAEOffset(v.offset);
    ae.SetAEAmplification(v.amplification);
    ae.SetCrashAmplification(Harrier::e10dB);
    ae.SetQuickMenuFlags(v.aeFlags);
    set.SetAE(ae);
    Harrier::CVoltage voltage;
    voltage.SetID(0);
    voltage.SetVoltageAmplification(Harrier::e0To5Volt);
    voltage.SetVoltageOffsetRange(Harrier::eVoltageUpTo66);
    voltage.SetQuickMenuFlags(v.voltageFlags);
    set.SetVoltage(voltage);
    return set;
}

// A range record: the set's bytes read back as minimum or maximum set values.
Harrier::CSetRange MakeRange(const Harrier::CSet& set)
{
    BYTE bytes[512];
    UINT written = 0;
    EXPECT_EQ(set.Encode(bytes, sizeof bytes, &written), 1);
    Harrier::CSetRange range;
    UINT used = 0;
    EXPECT_EQ(range.Decode(bytes, written, &used), 1);
    return range;
}

class SetConfiguration : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(Installation().Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        CHarrierSetConfiguration creator(true);  // makes the table when missing
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        ASSERT_NE(sql.ExecuteSQLStatement("DELETE FROM QuickMenu", 1), -1);
    }
    void TearDown() override { platform::SetRegistryFile(""); }

    std::unique_ptr<CHarrierSetConfiguration> Host(bool quickMenu, int module)
    {
        auto host = std::make_unique<CHarrierSetConfiguration>(quickMenu, module);
        EXPECT_TRUE(host->GetTree().Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &m_parent, 100));
        SetValues low;
        low.number = 1;
        low.time = 1;
        low.offset = 0;
        low.amplification = 0;
        SetValues high;
        high.number = 8;
        high.time = 99;
        high.offset = 200;
        high.amplification = 60;
        high.offsetRange = 3;
        host->m_MinSetValues = MakeRange(MakeSet(low));
        host->SetMaxSetValues(MakeRange(MakeSet(high)));
        host->m_DefaultSetValues = host->m_MinSetValues;
        return host;
    }

    // Rows of QuickMenu: (ModuleID, ModuleType, Set, Data) joined by '|'.
    std::vector<std::string> Rows()
    {
        CDirectSQL sql;
        EXPECT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        std::vector<std::string> rows;
        if (sql.ExecuteQueryStatement("SELECT ModuleID, ModuleType, [Set], Data FROM QuickMenu")) {
            do {
                int module = 0;
                int set = 0;
                CString type;
                CString data;
                sql.GetCol(1, module);
                sql.GetCol(2, type);
                sql.GetCol(3, set);
                sql.GetCol(4, data);
                rows.push_back(std::to_string(module) + "|" + type.GetString() + "|" + std::to_string(set) + "|" +
                               data.GetString());
            } while (sql.Fetch() == 0);
        }
        return rows;
    }

    static std::vector<std::string> Labels(PropTree::CPropTree& tree)
    {
        std::vector<std::string> labels;
        for (PropTree::CPropTreeItem* item = tree.GetRootItem()->GetChild(); item != nullptr; item = item->GetSibling())
            labels.push_back(item->GetLabelText().GetString());
        return labels;
    }

    class CParent : public CWnd {
    public:
        CParent() { CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 500, nullptr, nullptr); }
        ~CParent() override { DestroyWindow(); }
    } m_parent;
};

}  // namespace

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
        GetText("SET_NUMBER").GetString(),        GetText("CONTINUOUS_MSRMNT").GetString(),
        GetText("MEASUREMENT_TIME").GetString(),  GetText("AE_INPUT").GetString(),
        GetText("AE_AMPLIFICATION").GetString(),  GetText("AE_OFFSET_RANGE").GetString(),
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
    EXPECT_EQ(Labels(host->GetTree()), (std::vector<std::string>{GetText("GENERAL_SETTINGS").GetString(),
                                                                   GetText("AE_CRASH").GetString(),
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
