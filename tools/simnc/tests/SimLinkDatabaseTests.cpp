// The simulated NC's links in a real SQLite machine database: only the empty cells of the
// selected connection are filled, twice is once, no selection is a failure; every link is one
// the simulated NC serves in its type and one its item class accepts.
#include "SimNcToolTestSupport.h"

#include "vqdll/ncbridge/testing/SimNcForTests.h"

#include "tools/simnc/SimLinkDatabase.h"

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/ncbridge/OPCItem.h"
#include "vqdll/ncbridge/NCItems.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include "platform/core/MessageBox.h"
#include "platform/opc/simnc/SimNc.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using simnctest::CDefaultConnectionTest;
using simnctest::Cell;

// Mixes cells that already name a path, one cell with a path of the test's own and empty cells,
// then compares all fourteen cells and the reported columns with a table.
TEST_F(CDefaultConnectionTest, OnlyTheEmptyCellsOfTheSelectedConnectionAreFilledAndOnlyOnce)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    ASSERT_EQ(opc.SetOpcServer("Other", "Other.Server"), 1);
    // Selected by name, so that the target of the fill does not depend on what adding "Other" did
    // to the selection.
    ASSERT_EQ(opc.SelectOpcServer("Default"), 1);
    // Both halves differ from the table's link for this column (I4 and another path), so
    // overwriting either one would show.
    ASSERT_EQ(opc.SetOpcLinkDescription("Default", "ScreenSwitch", "/Own/Screen", "UI2"), 1);

    std::vector<std::string> filled;
    std::string error;
    ASSERT_TRUE(simnc::SimLinkDatabase(&filled, &error)) << error;

    // One row for each link, in the order of SimDatabaseLinks. filled is false where the cell had
    // a path before the call: seven rows are kept and seven are filled, namely Language and the
    // six trimpage columns.
    const struct {
        const char* column;
        const char* cell;  // of "Default" afterwards
        bool filled;
    } kAfter[] = {
        {"AccessLevel", "UI2#/Nck/Configuration/accessLevel", false},
        {"Language", "BSTR#/Sim/Language", true},
        {"OperatingMode", "UI2#/bag/state/opmode", false},
        {"DriveLoad", "R8#/Channel/Spindle/driveLoad", false},
        {"ActualSpindleSpeed", "R8#/Channel/Spindle/actSpeed", false},
        {"CmdSpindleSpeed", "R8#/Channel/Spindle/cmdSpeed", false},
        {"SpindleName", "BSTR#/Channel/Spindle/name", false},
        {"ScreenSwitch", "UI2#/Own/Screen", false},
        {"trimpageInterfaceToNC", "BSTR#/Sim/PreBal/ToNC", true},
        {"trimpageInterfaceFromNC", "I4#/Sim/PreBal/FromNC", true},
        {"trimpageInterfaceFromNcTestWeight", "UI4#/Sim/PreBal/TestWeight", true},
        {"trimpageInterfaceFromNcTargetUnbalance", "UI4#/Sim/PreBal/TargetUnbalance", true},
        {"trimpageInterfaceToNCWarnings", "UI4#/Sim/PreBal/ToNCWarnings", true},
        {"trimpageInterfaceFromNcRotationDirection", "UI4#/Sim/PreBal/RotationDirection", true},
    };
    // Compared as an ordered list: SimLinkDatabase appends while it walks its table, so the rows
    // above must keep the table's order.
    std::vector<std::string> expectedFilled;
    for (const auto& row : kAfter) {
        EXPECT_EQ(Cell("Default", row.column), row.cell) << row.column;
        if (row.filled)
            expectedFilled.push_back(row.column);
    }
    EXPECT_EQ(filled, expectedFilled);
    // The connection that is not selected keeps its empty cells.
    EXPECT_EQ(Cell("Other", "Language"), "");
    EXPECT_EQ(Cell("Other", "trimpageInterfaceToNC"), "");
    // The item classes read what was filled.
    EXPECT_EQ(std::string(opc.GetOpcLinkItem("Language").GetString()), "/Sim/Language");
    // The type half of the cell: the text "UI4" before the "#" has to come back as VT_UI4.
    EXPECT_EQ(opc.GetOpcLinkType("trimpageInterfaceFromNcTestWeight"), VT_UI4);

    // Needed because SimLinkDatabase appends and does not clear; the seven names of the first run
    // would otherwise still be there.
    filled.clear();
    ASSERT_TRUE(simnc::SimLinkDatabase(&filled, &error)) << error;
    EXPECT_TRUE(filled.empty()) << "a second run finds nothing empty";
    EXPECT_EQ(Cell("Default", "Language"), "BSTR#/Sim/Language");
}

TEST_F(CDefaultConnectionTest, WithoutASelectedConnectionNothingIsFilled)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    ASSERT_EQ(opc.DeleteAllOpcConnections(), 1);  // none is selected afterwards
    std::vector<std::string> filled;
    std::string error;
    // The missing selection clears the flag before the loop, which breaks before it reads its
    // first cell, so nothing can be appended.
    EXPECT_FALSE(simnc::SimLinkDatabase(&filled, &error));
    EXPECT_EQ(error, "no OPC connection is selected");
    EXPECT_TRUE(filled.empty());
}

// The types an item class accepts, in its order.
template <class Item>
std::vector<VARTYPE> SimItemTypes()
{
    // Uses static members of the class only, so the types can be listed without a connection, a
    // group or an item object.
    std::vector<VARTYPE> types;
    for (int i = 0; i < Item::GetNumberVarTypes(); ++i)
        types.push_back(Item::GetVarTypeAt(i));
    return types;
}

// Value types the item class of each column accepts.
std::vector<VARTYPE> AcceptedTypes(const std::string& column)
{
    // Keyed by column name, so the order of the rows is free. A new link in SimDatabaseLinks needs
    // a row here too.
    const std::map<std::string, std::vector<VARTYPE>> kItemTypes = {
        {"AccessLevel", SimItemTypes<CAccessRights>()},
        {"Language", SimItemTypes<CLanguageSelection>()},
        {"OperatingMode", SimItemTypes<COperatingModeItem>()},
        {"ScreenSwitch", SimItemTypes<CScreenSwitch>()},
        {"DriveLoad", SimItemTypes<CSpindleDriveLoad>()},
        {"ActualSpindleSpeed", SimItemTypes<CActualSpindleSpeed>()},
        {"CmdSpindleSpeed", SimItemTypes<CCmdSpindleSpeed>()},
        {"SpindleName", SimItemTypes<CSpindleName>()},
        {"trimpageInterfaceToNC", SimItemTypes<CPreBalInterfaceToNC>()},
        {"trimpageInterfaceFromNC", SimItemTypes<CPreBalInterfaceFromNC>()},
        {"trimpageInterfaceFromNcTestWeight", SimItemTypes<CPreBalInterfaceFromNcTestWeight>()},
        {"trimpageInterfaceFromNcTargetUnbalance", SimItemTypes<CPreBalInterfaceFromNcTargetUnbalance>()},
        {"trimpageInterfaceToNCWarnings", SimItemTypes<CPreBalInterfaceToNCWarnings>()},
        {"trimpageInterfaceFromNcRotationDirection", SimItemTypes<CPreBalInterfaceFromNcRotationDirection>()},
    };
    if (const auto it = kItemTypes.find(column); it != kItemTypes.end())
        return it->second;
    // A column without a row accepts nothing, so the search in the test below fails and names the
    // column.
    return {};
}

// An item of one link that only records what reaches it.
class CLinkProbe : public COPCItem {
public:
    // Takes its path and type from the link itself, so the request to the NC is the one the
    // database cell would describe.
    CLinkProbe(COPCGroup* group, const char* path, VARTYPE type) : COPCItem(group, "CLinkProbe", path, type) {}
    // Stays VT_EMPTY until a value arrives, which keeps "nothing came" apart from a value of the
    // wrong type.
    VARTYPE received = VT_EMPTY;
    int values = 0;
    int failures = 0;

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME&, WORD) override
    {
        received = value.vt;
        ++values;
    }
    void OnItemFailure() override
    {
        // The base class still handles the failure; the probe only adds its count.
        COPCItem::OnItemFailure();
        ++failures;
    }
};

// Checks each link from two sides: its type must be in the item class's list, and a running
// simulated NC must deliver a value of just that type for its path.
TEST_F(CDefaultConnectionTest, EveryLinkIsServedInItsTypeAndAcceptedByItsItemClass)
{
    // Serves under the ProgID that the selected connection names, so the Connect below finds this
    // server.
    kvtest::CSimNcForTests nc(COpcDatabase::GetInstance().GetSelectedOpcServer().GetString());
    ASSERT_TRUE(nc.IsServing());
    platform::ScopedMessageBoxAnswer boxes;
    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef("test");
    ASSERT_EQ(connection.Connect(COpcDatabase::GetInstance().GetSelectedOpcServer(), 0), 1);
    {
        // The probes live in this inner block and are destroyed at its end, before the connection
        // is disconnected and released.
        COPCGroup& group = connection.CreateGroup(100, COPCGroup::OPCAsync);
        std::vector<std::unique_ptr<CLinkProbe>> probes;
        for (const simnc::SimDatabaseLink& link : simnc::SimDatabaseLinks()) {
            VARTYPE type = VT_EMPTY;
            COpcDatabase::String2Vartype(link.type, type);
            const std::vector<VARTYPE> accepted = AcceptedTypes(link.column);
            EXPECT_NE(std::find(accepted.begin(), accepted.end(), type), accepted.end()) << link.column;
            // Probes are added in table order without skipping any, so probes[i] belongs to
            // SimDatabaseLinks()[i] in the loop further down.
            probes.push_back(std::make_unique<CLinkProbe>(&group, link.path, type));
        }
        // A failure ends the wait for a probe just as a value does. A link the NC refuses is then
        // reported below by its column, not as a timeout that names none.
        ASSERT_TRUE(kvtest::PumpUntil([&] {
            return std::all_of(probes.begin(), probes.end(), [](const auto& p) { return p->values + p->failures > 0; });
        }));
        for (size_t i = 0; i < probes.size(); ++i) {
            const simnc::SimDatabaseLink& link = simnc::SimDatabaseLinks()[i];
            VARTYPE type = VT_EMPTY;
            COpcDatabase::String2Vartype(link.type, type);
            EXPECT_EQ(probes[i]->failures, 0) << link.column;
            // The type that arrived must equal the type asked for; a value delivered in another
            // type would fail here even if its number were right.
            EXPECT_EQ(probes[i]->received, type) << link.column;
        }
    }
    connection.Disconnect();
    connection.Release("test");
}

}  // namespace
