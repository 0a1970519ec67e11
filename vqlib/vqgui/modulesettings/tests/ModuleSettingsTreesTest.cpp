// The module settings trees in a real tree window, filled from the Wren pre-balancer's records:
// the configuration branch exists at the service level only, takes its limits only before it is
// built and reads back an edit (or nothing when unchanged or dropped); the identification shows
// the module type at the service level only; the diagnosis rows come from a table, at the
// service level only; a row that comes again keeps its item.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Wnd.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"
#include "vqlib/vqgui/modulesettings/ModuleTextTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ModuleSettings::CModuleConfigurationTree;
using ModuleSettings::CModuleDiagnosisTree;
using ModuleSettings::CModuleIdentificationTree;
using ModuleSettings::ConfigurationValues;

// Set up during static initialisation, so that the application exists before a test opens its
// window.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_modulesettings_tests");

// A real popup window with the property tree as its child, because the trees under test post
// messages that need a window to arrive at.
class TreeWindow : public CWnd {
public:
    ~TreeWindow() override
    {
        // The window goes first, while the tree member is still alive; the member is destroyed
        // after this body.
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }
    bool Open()
    {
        const LPCTSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, className, "Module settings", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr) &&
               tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), this, PropTree::kPropTreeControlId);
    }
    PropTree::CPropTree tree;
};

// Counts the items directly below the tree's root item, which is where each settings tree inserts
// its branch, so 0 means that the branches are really gone and not merely forgotten by their
// owners.
int TopLevelBranches(PropTree::CPropTree& tree)
{
    int n = 0;
    for (PropTree::CPropTreeItem* item = tree.GetRootItem()->GetChild(); item != nullptr; item = item->GetSibling())
        ++n;
    return n;
}

// Goes through the protocol record instead of filling ConfigurationValues directly, so the tests
// cover ValuesOf as well.
Wren::CModuleConfiguration WrenConfiguration(int baud, int stopBits, BYTE fan, BYTE flags, BYTE slave)
{
    Wren::CModuleConfiguration record("test");
    record.SetBaudRate(baud);
    record.SetStopBits(stopBits);
    record.SetFanPowerOnTemperature(fan);
    record.SetTestFlags(flags);
    record.SetAttachedSlaveModuleID(slave);
    return record;
}

// The Wren's diagnosis rows as a family table.
const ModuleSettings::RowDescription<Wren::CModuleDiagnosisData> kTestDiagnosisRows[] = {
    {"CURRENT_TEMP", 0, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetCurrentTemperature()); }},
    {"DIAG_WORD", 5, false,
     [](const Wren::CModuleDiagnosisData& d) { return ModuleSettings::RowNumber(d.GetDiagWord5()); }},
};

class ModuleSettingsTrees : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
    // window.
    void SetUp() override { ASSERT_TRUE(window.Open()); }
    TreeWindow window;
};

// Follows one configuration through its whole life: limits, refusal below service, building,
// reading back, editing, encoding and dropping. The steps depend on each other, since the limits
// count only before the branch exists and each changed configuration becomes the one shown.
TEST_F(ModuleSettingsTrees, TheConfigurationIsABranchOfTheServiceLevelOnly)
{
    CModuleConfigurationTree configuration(window.tree);
    // Only the fan limits, 10 and 90, are checked below; the current value 45 lies between them.
    const ConfigurationValues low = ModuleSettings::ValuesOf(WrenConfiguration(0, 0, 10, 0, 0));
    const ConfigurationValues high = ModuleSettings::ValuesOf(WrenConfiguration(25, 1, 90, 255, 31));
    configuration.SetRange(&low, &high);
    const Wren::CModuleConfiguration current = WrenConfiguration(20, 1, 45, 3, 7);

    // The limits are already set here, so the service level 0 is the only thing that keeps the
    // branch from being built.
    configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(current), 0);
    EXPECT_FALSE(configuration.IsBuilt()) << "below service nothing is shown";
    EXPECT_FALSE(configuration.GetConfiguration().has_value());

    configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(current), 1);
    ASSERT_TRUE(configuration.IsBuilt());
    ASSERT_EQ(configuration.Items().size(), 5u);
    EXPECT_EQ(std::string(configuration.Items()[0]->GetLabelText()), GetText("BAUD_RATE").GetString());
    EXPECT_EQ(std::string(configuration.Items()[4]->GetLabelText()), "Slave");
    // The cast relies on the order of Items(): baud rate, stop bits, then the three numbers, which
    // puts the fan temperature at index 2.
    auto* fan = static_cast<PropTree::CPropTreeItemSpinEdit<unsigned char>*>(configuration.Items()[2]);
    EXPECT_EQ(fan->GetMin(), 10);
    EXPECT_EQ(fan->GetMax(), 90);
    EXPECT_EQ(fan->m_Value, 45);
    // Limits that come after the branch is built are not taken.
    const ConfigurationValues narrow = ModuleSettings::ValuesOf(WrenConfiguration(0, 0, 40, 0, 0));
    configuration.SetRange(&narrow, nullptr);
    // Showing the configuration again gives the late limits a chance to take effect; the minimum
    // would then read 40 instead of 10.
    configuration.SetModuleConfiguration(ModuleSettings::ValuesOf(current), 1);
    EXPECT_EQ(fan->GetMin(), 10);

    ASSERT_TRUE(configuration.GetConfiguration().has_value());
    // Code 20 lies above the gap between 10 and 16, so it exercises the shift: it is entry 15 in
    // the list, and 15 + 5 gives 20 again.
    EXPECT_TRUE(*configuration.GetConfiguration() == ModuleSettings::ValuesOf(current)) << "code 20 read back as 20";
    EXPECT_FALSE(configuration.GetChangedConfiguration().has_value()) << "nothing edited";

    // 9600 baud at 20 MHz (code 3), one stop bit: the record written back encodes as the module takes it.
    static_cast<PropTree::CPropTreeItemCombo*>(configuration.Items()[0])
        ->SetCurSel(CModuleConfigurationTree::EntryOfBaudRate(3));
    // The configuration shown had two stop bits (1), so this is a second edit, and both have to
    // arrive in one changed configuration.
    static_cast<PropTree::CPropTreeItemCombo*>(configuration.Items()[1])->SetCurSel(0);
    const auto changed = configuration.GetChangedConfiguration();
    ASSERT_TRUE(changed.has_value());
    Wren::CModuleConfiguration written("test");
    ModuleSettings::WriteValues(*changed, written);
    BYTE wire[Wren::CModuleConfiguration::kSize];
    UINT size = 0;
    ASSERT_EQ(written.Encode(wire, sizeof wire, &size), 1);
    // Baud code 3 with stop bits 0 leaves just 3 in the first byte, while the untouched fan
    // temperature 45 follows in the second.
    EXPECT_EQ(wire[0], 0x03);
    EXPECT_EQ(wire[1], 45);
    // The call above already took the edit over as the configuration shown, so asking again
    // without a new edit yields nothing.
    EXPECT_FALSE(configuration.GetChangedConfiguration().has_value()) << "the edit is the shown configuration now";

    configuration.Drop();
    EXPECT_FALSE(configuration.GetConfiguration().has_value()) << "no edit is taken after the drop";
    // Drop only posts the deletion, so the branch leaves the window once messages are pumped,
    // although GetConfiguration is empty at once.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return TopLevelBranches(window.tree) == 0; }));
}

TEST_F(ModuleSettingsTrees, IdentificationAndDiagnosisRowsFollowTheLevelAndKeepTheirItems)
{
    Wren::CModuleIdentification identification("test");
    // The raw bytes differ from the texts expected below: 19 becomes 2019, 12 becomes 1.2 after
    // division by 10, 150 becomes T1.50 after division by 100, and 0x12, 0xAB, 0x0C read as
    // 12AB0C.
    BYTE bytes[Wren::CModuleIdentification::kSize] = {2, 19, 33, 12, 150, 0x12, 0xAB, 0x0C, 1, 0, 0, 0, 9, 0, 0, 0};
    UINT consumed = 0;
    ASSERT_EQ(identification.Decode(bytes, sizeof bytes, &consumed), 1);

    struct Case {
        int service;
        bool typeShown;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        CModuleIdentificationTree tree(window.tree, "FD005");
        tree.SetModuleIdentification(identification, c.service);
        // Below service the type row is left out of the table's result, so ValueOf finds no such
        // key and returns an empty text.
        EXPECT_EQ(tree.ValueOf("MODULE_TYPE").IsEmpty(), !c.typeShown);
        EXPECT_EQ(std::string(tree.ValueOf("PRODUCTION_YEAR").GetString()), "2019");
        EXPECT_EQ(std::string(tree.ValueOf("SOFTWARE_VERSION").GetString()), "1.2");
        EXPECT_EQ(std::string(tree.ValueOf("TNUMBER").GetString()), "T1.50");
        EXPECT_EQ(std::string(tree.ValueOf("ARTICLE_NUMBER").GetString()), "12AB0C");
        EXPECT_EQ(std::string(window.tree.GetDefaultHelpText().GetString()), "FD005");
        // No messages are pumped between the cases, but each case has its own tree object with its
        // own rows, so a branch still waiting for deletion cannot supply the values read.
        tree.Drop();
    }

    CModuleDiagnosisTree diagnosis(window.tree);
    Wren::CModuleDiagnosisData data("test");
    // The first byte is the temperature, and the 7 at index 12 is what the DIAG_WORD 5 row shows.
    BYTE record[16] = {41, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0};
    ASSERT_EQ(data.Decode(record, sizeof record, &consumed), 1);
    // The rows are made with the service flag set and neither is marked service-only, so the level
    // passed to SetDiagnosisRows alone decides that nothing is built.
    diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kTestDiagnosisRows, data, true), 0);
    EXPECT_FALSE(diagnosis.IsBuilt()) << "below service no diagnosis";
    diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kTestDiagnosisRows, data, true), 1);
    ASSERT_TRUE(diagnosis.IsBuilt());
    // The key carries the row's number after a space, as RowsOf appends it; DIAG_WORD alone would
    // find nothing.
    EXPECT_EQ(std::string(diagnosis.ValueOf("DIAG_WORD 5").GetString()), "7");
    PropTree::CPropTreeItem* first = diagnosis.Root()->GetChild();
    // Only the temperature changes, from 41 to 42, so the same keys come again with one new value.
    record[0] = 42;
    ASSERT_EQ(data.Decode(record, sizeof record, &consumed), 1);
    diagnosis.SetDiagnosisRows(ModuleSettings::RowsOf(kTestDiagnosisRows, data, true), 1);
    // An equal pointer shows that SetRows found the item by its key and did not insert another
    // one.
    EXPECT_EQ(diagnosis.Root()->GetChild(), first) << "the row keeps its item";
    EXPECT_EQ(std::string(diagnosis.ValueOf("CURRENT_TEMP").GetString()), "42");
    std::string label = GetText("DIAG_WORD").GetString();
    // The label is the translated text with the number appended, so the expected text is built
    // from the lexicon too and holds in whatever language is loaded.
    EXPECT_EQ(std::string(first->GetSibling()->GetLabelText()), label + " 5");
}

}  // namespace
