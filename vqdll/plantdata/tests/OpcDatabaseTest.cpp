// The OPC connection records on real SysConfig files: defaults, migration, links and selection.
#include "vqdll/plantdata/OpcDatabase.h"

#include "PlantdataTestSupport.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/MdbViews.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class OpcDatabaseTest : public kvtest::PlantdataTest {
protected:
    // The instance of this test; released (and so destroyed) at the end.
    COpcDatabase& Opc()
    {
        // The object is fetched on first use, not in SetUp, so that a test can first prepare an
        // older table, remove the file or open another data source. AddRef and Release must be
        // given the same name.
        if (m_opc == nullptr) {
            m_opc = &COpcDatabase::GetInstance();
            m_opc->AddRef("test");
        }
        return *m_opc;
    }
    void Release()
    {
        if (m_opc != nullptr)
            m_opc->Release("test");
        // Clearing the pointer makes the next Opc() fetch a fresh object, which has to read its
        // state from the table again.
        m_opc = nullptr;
    }
    void TearDown() override
    {
        // The object is let go before the base class resets the registry file and the installation
        // goes away.
        Release();
        kvtest::PlantdataTest::TearDown();
    }
    // Reads the column names in table order over a connection of its own, independent of the
    // object under test.
    std::vector<std::string> Columns()
    {
        CDirectSQL sql;
        EXPECT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        Base::CStringArray names;
        sql.GetColumns(CString("OpcConnections"), names);
        std::vector<std::string> result;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            result.emplace_back(names[i].GetString());
        return result;
    }

    COpcDatabase* m_opc = nullptr;
};

TEST_F(OpcDatabaseTest, AnEmptyFileGetsBothTablesAndTheDefaultConnection)
{
    COpcDatabase& opc = Opc();
    EXPECT_EQ(opc.GetSelectedConnectionName(), "Default");
    EXPECT_EQ(opc.GetSelectedOpcServer(), "OPC.SINUMERIK.Machineswitch");
    EXPECT_EQ(opc.GetOpcLinkItem("ActualSpindleSpeed"), "/Channel/Spindle/actSpeed");
    CString type;
    // 5 is VT_R8, matching the text "R8". The calls below give 8, VT_BSTR, for a link with an
    // empty path and for one whose cell is NULL.
    EXPECT_EQ(opc.GetOpcLinkType("ActualSpindleSpeed", &type), 5);
    EXPECT_EQ(type, "R8");
    EXPECT_EQ(opc.GetOpcLinkItem("Language"), "");
    EXPECT_EQ(opc.GetOpcLinkType("Language"), 8);
    EXPECT_EQ(opc.GetOpcLinkType("trimpageInterfaceToNC"), 8);  // NULL cell

    CString nc, nsk, prefix;
    // Preset to -1 so that the expected area of 0 can come from nowhere but the call.
    int area = -1, block = -1;
    ASSERT_EQ(opc.GetDefaultAccNcMapping(nc, nsk, area, block, prefix), 1);
    EXPECT_EQ(nc, "/NC/NC_GD3.ACC");
    EXPECT_EQ(nsk, "c:\\tmp\\gd3.nsk");
    EXPECT_EQ(area, 0);
    EXPECT_EQ(block, 46);
    EXPECT_EQ(prefix, "/GUD3/");
    EXPECT_EQ(opc.AccNcMappingsActivated(), 1);
    EXPECT_EQ(opc.HasActiveAccNcMappings(), 0);  // no pre-balancing link
    EXPECT_EQ(opc.ActivateAccNcMappings(0), 1);
    EXPECT_EQ(opc.AccNcMappingsActivated(), 0);

    Base::CStringArray links;
    ASSERT_EQ(opc.GetOpcLinkItemNames(links), 1);
    // The fourteen links are the seventeen columns of the table without Name, Active and
    // OpcServer. That is why AccessLevel, the fourth column, comes first.
    ASSERT_EQ(links.GetSize(), 14);
    EXPECT_EQ(links[0], "AccessLevel");
    EXPECT_EQ(links[13], "trimpageInterfaceFromNcRotationDirection");
}

TEST_F(OpcDatabaseTest, AnOlderTableGainsTheSevenColumnsInOrder)
{
    // This has to run before the first Opc() call, which is what brings the table up to date.
    m_install.RunScript(
        "SysConfig", "CREATE TABLE OpcConnections (Name VARCHAR(50), Active INT, OpcServer VARCHAR(150), AccessLevel "
                     "VARCHAR(150), Language VARCHAR(150), OperatingMode VARCHAR(150), DriveLoad VARCHAR(150), "
                     "ActualSpindleSpeed VARCHAR(150), CmdSpindleSpeed VARCHAR(150), SpindleName VARCHAR(150), "
                     "PRIMARY KEY (Name));\n"
                     "INSERT INTO OpcConnections (Name, Active, OpcServer) VALUES('Old', 1, 'Old.Server');\n");
    COpcDatabase& opc = Opc();
    const std::vector<std::string> columns = Columns();
    // Ten columns from the script and seven new ones make 17. The check also guards the slice
    // below, which starts at index 10, the first added column.
    ASSERT_EQ(columns.size(), 17u);
    const std::vector<std::string> added(columns.begin() + 10, columns.end());
    EXPECT_EQ(added,
              (std::vector<std::string>{"ScreenSwitch", "trimpageInterfaceToNC", "trimpageInterfaceFromNC",
                                        "trimpageInterfaceFromNcTestWeight", "trimpageInterfaceFromNcTargetUnbalance",
                                        "trimpageInterfaceToNCWarnings", "trimpageInterfaceFromNcRotationDirection"}));
    // Two active rows: the first in table order wins.
    EXPECT_EQ(opc.GetSelectedConnectionName(), "Old");
    EXPECT_EQ(opc.GetSelectedOpcServer(), "Old.Server");
}

TEST_F(OpcDatabaseTest, LinksAndSelectionAreBoundSoQuotesAreData)
{
    COpcDatabase& opc = Opc();
    const char* name = "Line 'B'";
    ASSERT_EQ(opc.SetOpcServer(name, "Vendor's.Server"), 1);
    // The selected server already follows SetOpcServer here, although SelectOpcServer is called
    // further down.
    EXPECT_EQ(opc.GetSelectedOpcServer(), "Vendor's.Server");
    EXPECT_EQ(opc.GetOpcServer(name), "Vendor's.Server");
    ASSERT_EQ(opc.SetOpcLinkDescription(name, "DriveLoad", "/Path/'x'", "I4"), 1);
    CString path, type;
    ASSERT_EQ(opc.GetOpcLinkDescription(name, "DriveLoad", path, type), 1);
    EXPECT_EQ(path, "/Path/'x'");
    EXPECT_EQ(type, "I4");

    ASSERT_EQ(opc.SelectOpcServer(name), 1);
    // 3 is VT_I4, the "I4" stored above. The call names no connection, so it answers for the
    // selected one.
    EXPECT_EQ(opc.GetOpcLinkType("DriveLoad"), 3);
    Base::CStringArray names;
    // The entry shows that GetConnectionNames appends and doesn't clear: "before", "Default" and
    // the new connection make 3. Here 0 is the result of a successful call.
    names.Add("before");
    EXPECT_EQ(opc.GetConnectionNames(names), 0);
    ASSERT_EQ(names.GetSize(), 3);
    CDirectSQL sql;
    ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    Base::CStringArray active;
    // Selecting a connection must also take the mark from the one active before, so exactly one
    // row is left with Active=1.
    ASSERT_EQ(sql.ExecuteQueryStatement("SELECT Name FROM OpcConnections WHERE Active=1", active), 1);
    ASSERT_EQ(active.GetSize(), 1);
    EXPECT_EQ(active[0], name);

    // Unknown names change nothing; a column name that is no column is refused.
    EXPECT_EQ(opc.SelectOpcServer("Nobody"), 0);
    EXPECT_EQ(opc.GetSelectedConnectionName(), "Nobody");
    EXPECT_EQ(opc.GetSelectedOpcServer(), "Vendor's.Server");
    EXPECT_EQ(opc.GetOpcServer("Nobody"), "");
    // A column name can't be bound as a parameter the way a value can, so a text that is no column
    // must be refused before it gets into a statement. The server read below shows that the table
    // is still there.
    EXPECT_EQ(opc.SetOpcLinkDescription(name, "Name]=''; DROP TABLE OpcConnections; --", "x", "I4"), 0);
    EXPECT_EQ(opc.GetOpcLinkDescription(name, "NoSuchColumn", path, type), 0);
    EXPECT_EQ(opc.GetOpcServer(name), "Vendor's.Server");

    // A new object takes the selection from the table.
    Release();
    // The object before this one ended with the name "Nobody", but the active row in the table was
    // still the quoted name, and that is what a new object takes.
    EXPECT_EQ(Opc().GetSelectedConnectionName(), name);
}

TEST_F(OpcDatabaseTest, AfterDeletingAllConnectionsNoneIsSelectedEvenOneMadeAgainUnderTheSameName)
{
    COpcDatabase& opc = Opc();
    ASSERT_EQ(opc.GetSelectedConnectionName(), "Default");
    ASSERT_EQ(opc.DeleteAllOpcConnections(), 1);
    EXPECT_EQ(opc.GetSelectedConnectionName(), "");
    // The new row has the same name as the one deleted, but the object keeps no selection by name.
    // Links stay empty until SelectOpcServer is called, while the server itself can be stored at
    // once.
    ASSERT_EQ(opc.SetOpcServer("Default", "Other.Server"), 1);
    ASSERT_EQ(opc.SetOpcLinkDescription("Default", "DriveLoad", "/Channel/load", "R4"), 1);
    EXPECT_EQ(opc.GetOpcLinkItem("DriveLoad"), "") << "the links follow no connection until one is selected";
    ASSERT_EQ(opc.SelectOpcServer("Default"), 1);
    EXPECT_EQ(opc.GetOpcLinkItem("DriveLoad"), "/Channel/load");
}

TEST_F(OpcDatabaseTest, TypeTextsAndNumbers)
{
    CString text("keep");
    // A number without a text leaves the output as it was, so callers should give it a sensible
    // value first.
    COpcDatabase::Vartype2String(15, text);
    EXPECT_EQ(text, "keep");
    COpcDatabase::Vartype2String(0x4000, text);
    EXPECT_EQ(text, "BYREF");
    VARTYPE type = 99;
    // The lower-case spelling is accepted; 0xFFF is VT_TYPEMASK. Further down, a text that is
    // unknown leaves the 5 of the call before it in place.
    COpcDatabase::String2Vartype("typemask", type);
    EXPECT_EQ(type, 0xFFF);
    COpcDatabase::String2Vartype("r8", type);
    EXPECT_EQ(type, 5);
    COpcDatabase::String2Vartype("nothing", type);
    EXPECT_EQ(type, 5);
}

TEST_F(OpcDatabaseTest, ALostDatabaseLeavesEveryCallFailingQuietly)
{
    // The file is removed before the first Opc() call, so the object never has a database. Reads
    // then give their fallbacks, an empty text or type 8, and writes give 0.
    ASSERT_EQ(std::remove(m_install.DbFile("SysConfig").c_str()), 0);
    COpcDatabase& opc = Opc();
    EXPECT_EQ(opc.GetSelectedConnectionName(), "");
    EXPECT_EQ(opc.GetOpcLinkType("DriveLoad"), 8);
    EXPECT_EQ(opc.SetOpcServer("A", "B"), 0);
    EXPECT_EQ(opc.SelectOpcServer("A"), 0);
}

TEST_F(OpcDatabaseTest, TheDataSourceIsThatOfTheLastMdbOpen)
{
    m_install.RunScript("Other", "CREATE TABLE X (A INT);\n");
    ASSERT_EQ(MDB_Open("Other"), 0);
    // Created while "Other" is the opened data source, so the OPC tables land in that file. The
    // check uses its own connection after MDB_Close.
    Opc();
    MDB_Close(nullptr);
    CDirectSQL other;
    ASSERT_EQ(other.Open("Other"), 0);
    EXPECT_EQ(other.TableExists("OpcConnections"), 1);
    // The name last opened outlives this test within the process, so it is set back for the tests
    // that run after it.
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
    MDB_Close(nullptr);
}

}  // namespace
