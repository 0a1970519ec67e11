// What the tests of the set configuration share: one installation with the configuration
// database (real SQLite through unixODBC), sets and range records made from a few values, and a
// fixture whose hosts sit in an offscreen parent window.
#pragma once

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

namespace hsctest {

// Gives each test an emptied QuickMenu table and hosts with known value ranges. The initialiser
// below runs during static initialisation, hence before a test body creates a window. SetUp has to
// keep its order: registry file, databases, a host that makes the table, and only then the DELETE
// that needs the table. A test then takes a host from Host, passes it a set from MakeSet, and
// compares what Rows and Labels return as plain strings.
inline const bool g_application = kvtest::ui::UseApplication("harriersetconfiguration_tests");

using CSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned char>;

// One installation for the whole program: the machine database library keeps the installation
// root it found first, so every test uses the same one (and starts with an empty QuickMenu).
inline kvtest::OdbcTestInstallation& Installation()
{
    // Constructed on the first call and kept until the program ends, so rows written by one test
    // are still there when the next one starts.
    static kvtest::OdbcTestInstallation installation;
    return installation;
}

// The defaults describe set 3 without quick-menu marks, inside the ranges that Host installs; a
// test changes just the fields it is about.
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

inline Harrier::CSet MakeSet(const SetValues& v)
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
    // The plain number becomes the enumerator unchecked; 1 selects the range that ends at 66 %.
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
inline Harrier::CSetRange MakeRange(const Harrier::CSet& set)
{
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. Only the bytes actually written are decoded.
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
        // Empties the table for each test because the installation is shared; -1 is the error
        // result.
        ASSERT_NE(sql.ExecuteSQLStatement("DELETE FROM QuickMenu", 1), -1);
    }
    void TearDown() override { platform::SetRegistryFile(""); }

    // A test may name a derived host class with the same constructor and gets it back under its
    // own type, so that its extra members can be reached.
    template <class Host_ = CHarrierSetConfiguration>
    std::unique_ptr<Host_> Host(bool quickMenu, int module)
    {
        auto host = std::make_unique<Host_>(quickMenu, module);
        EXPECT_TRUE(host->GetTree().Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 400), &m_parent, 100));
        // The two ends of the permitted values: set number 1 to 8, time 1 to 99, offset 0 to 200,
        // amplification 0 to 60. The default values start out equal to the minimum.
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
        // The loop reads a row before it first calls Fetch, so a true result means that the first
        // row is already current. Columns count from 1. The query sets no order, so a comparison
        // of several rows must not depend on one.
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
        // Visits the top level only: the channel headings in full mode, the whole flat list in
        // quick-menu mode.
        for (PropTree::CPropTreeItem* item = tree.GetRootItem()->GetChild(); item != nullptr; item = item->GetSibling())
            labels.push_back(item->GetLabelText().GetString());
        return labels;
    }

    // As a fixture member it outlives the hosts, which are locals of the test bodies and have
    // their trees inside this window.
    class CParent : public CWnd {
    public:
        CParent() { CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 400, 500, nullptr, nullptr); }
        ~CParent() override { DestroyWindow(); }
    } m_parent;
};

}  // namespace hsctest
