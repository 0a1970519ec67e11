// The OPC page of the general settings window offscreen on the installation's SysConfig through
// ODBC: what it shows from the OPC connection records, which moves write an item's path and type
// and which do not, an item without a stored path or without known types, the access-level
// mapping written at once, the mark's wrapping and the F2 key, and the field markers 1067-1071
// drawn at their template places.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UserApi.h"
#include "vqapp/cockpit/OPCSettingsDlg.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The marker test compares single pixels with this colour for exact equality, so a change of the
// drawn marker colour has to be followed here.
constexpr COLORREF kMarkerInk = RGB(0, 0, 160);

// One cell of the default connection's row, read past the records object.
std::string OpcCell(const char* column)
{
    // The query runs on a connection of its own, so a test sees what really reached the table and
    // not what COpcDatabase or the page still holds in memory. The column name goes into the
    // statement unquoted, so it must be a plain identifier.
    CDirectSQL sql;
    EXPECT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    Base::CStringArray values;
    const std::string query = std::string("SELECT ") + column + " FROM OpcConnections WHERE Name='Default';";
    sql.ExecuteQueryStatement(query.c_str(), values);
    // A missing row gives "<no row>", which keeps it apart from a row whose cell is empty.
    return values.GetSize() > 0 ? std::string(values[0].GetString()) : std::string("<no row>");
}

// The function returns void because ASSERT_EQ needs that. A failed open leaves only this helper;
// the calling test is marked as failed but runs on.
void RunOpcStatement(const char* statement)
{
    CDirectSQL sql;
    ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    sql.ExecuteSQLStatement(statement, 0);
}

// Holds one settings page as the child of a bare parent window. A test first prepares the records
// it needs, then calls Open(); the helpers below it use m_page unchecked and must not run before
// that.
class OpcSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the default records, made anew by the first user.
        RunOpcStatement("DROP TABLE IF EXISTS OpcConnections;");
        RunOpcStatement("DROP TABLE IF EXISTS MapAccNc;");
        COPCSettingsDlg::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "settings", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        // The page goes first, while the parent window it was created in still exists.
        m_page.reset();
        m_parent.DestroyWindow();
        // The other tests of the program find the default records again.
        RunOpcStatement("DROP TABLE IF EXISTS OpcConnections;");
        RunOpcStatement("DROP TABLE IF EXISTS MapAccNc;");
    }
    // Kept out of SetUp so that a test can change the records before the page reads them. The
    // creation is checked with EXPECT_TRUE because an ASSERT cannot be used in a function that
    // returns a value.
    COPCSettingsDlg& Open()
    {
        m_page = std::make_unique<COPCSettingsDlg>();
        EXPECT_TRUE(m_page->Create(COPCSettingsDlg::kTemplateId, &m_parent));
        m_page->ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
        return *m_page;
    }
    CString Shown(int id) const
    {
        CString text;
        m_page->GetDlgItemText(id, text);
        return text;
    }
    CComboBox* List(int id) const { return static_cast<CComboBox*>(m_page->GetDlgItem(id)); }
    std::vector<std::string> Entries(int id) const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < List(id)->GetCount(); ++i) {
            CString text;
            List(id)->GetLBText(i, text);
            entries.emplace_back(text.GetString());
        }
        return entries;
    }
    std::string Selected(int id) const
    {
        const int selection = List(id)->GetCurSel();
        if (selection < 0)
            return "<none>";
        CString text;
        List(id)->GetLBText(selection, text);
        return text.GetString();
    }
    // Moves the mark to `mark` with forward jumps.
    void MarkField(int mark)
    {
        // Reaching a lower mark relies on the wrap from 5 to 1: from 3 to 2 the jumps pass 4, 5
        // and 1. A mark outside 1 to 5 would never be reached and the loop would not end.
        while (m_page->Mark() != mark)
            m_page->Jump(1);
    }
    // Mark 1 is control 1067 and mark 5 is control 1071. IsWindowVisible also depends on the
    // windows above the control, which is why the parent is created with WS_VISIBLE and Open()
    // shows the page.
    bool MarkerShown(int mark) const { return m_page->GetDlgItem(1066 + mark)->IsWindowVisible() != FALSE; }

    // Declared before m_page, so that the page is also destroyed first when the members are torn
    // down in reverse order.
    CWnd m_parent;
    std::unique_ptr<COPCSettingsDlg> m_page;
};

TEST_F(OpcSettingsTest, OpensOnTheSelectedServerAndTheFirstItem)
{
    Open();
    EXPECT_EQ(Shown(COPCSettingsDlg::kServerName), "OPC.SINUMERIK.Machineswitch");
    const std::vector<std::string> items = Entries(COPCSettingsDlg::kItemList);
    ASSERT_EQ(items.size(), 14u);
    EXPECT_EQ(items.front(), "AccessLevel");
    EXPECT_EQ(Selected(COPCSettingsDlg::kItemList), "AccessLevel");
    // The list offers the types of the selected item, not one fixed set: R8, which the next item
    // uses, is absent here.
    EXPECT_EQ(Entries(COPCSettingsDlg::kTypeList),
              (std::vector<std::string>{"BSTR", "I1", "I2", "I4", "UI1", "UI2", "UI4"}));
    EXPECT_EQ(Shown(COPCSettingsDlg::kItemPath), "/Nck/Configuration/accessLevel");
    EXPECT_EQ(Selected(COPCSettingsDlg::kTypeList), "UI2");
    EXPECT_EQ(m_page->IsDlgButtonChecked(COPCSettingsDlg::kMapAccNc), BST_CHECKED);
    EXPECT_EQ(m_page->Mark(), 1);
    for (int mark = 1; mark <= 5; ++mark)
        EXPECT_EQ(MarkerShown(mark), mark == 1) << mark;
}

TEST_F(OpcSettingsTest, MovingToTheNextItemWritesOnlyAChangedItem)
{
    Open();
    MarkField(2);
    m_page->SetDlgItemText(COPCSettingsDlg::kItemPath, "/Nck/Configuration/level");
    m_page->Up();  // AccessLevel -> ActualSpindleSpeed
    // A cell holds the type and the path joined by '#'. Only the path was edited, yet the whole
    // cell is written again with the type UI2 that was still selected.
    EXPECT_EQ(OpcCell("AccessLevel"), "UI2#/Nck/Configuration/level");
    EXPECT_EQ(Selected(COPCSettingsDlg::kItemList), "ActualSpindleSpeed");
    EXPECT_EQ(Shown(COPCSettingsDlg::kItemPath), "/Channel/Spindle/actSpeed");
    EXPECT_EQ(Selected(COPCSettingsDlg::kTypeList), "R8");

    // The result 0 means that there was nothing to write; the tests that do change something
    // expect 1.
    EXPECT_EQ(m_page->SaveSettings(), 0);  // unchanged
    m_page->Down();                        // back to AccessLevel, nothing written
    EXPECT_EQ(OpcCell("ActualSpindleSpeed"), "R8#/Channel/Spindle/actSpeed");
    EXPECT_EQ(Shown(COPCSettingsDlg::kItemPath), "/Nck/Configuration/level");
    m_page->Down();  // before the first: the last
    EXPECT_EQ(Selected(COPCSettingsDlg::kItemList), "trimpageInterfaceToNCWarnings");
}

TEST_F(OpcSettingsTest, ATypeStepIsWrittenWithTheNextSaveAndAServerChangeToo)
{
    Open();
    MarkField(4);
    m_page->Up();  // UI2 -> UI4
    EXPECT_EQ(Selected(COPCSettingsDlg::kTypeList), "UI4");
    // The step has changed only the page so far; the table keeps UI2 until SaveSettings or a move
    // to another item.
    EXPECT_EQ(OpcCell("AccessLevel"), "UI2#/Nck/Configuration/accessLevel");
    m_page->Up();  // after the last: the first
    EXPECT_EQ(Selected(COPCSettingsDlg::kTypeList), "BSTR");
    m_page->SetDlgItemText(COPCSettingsDlg::kServerName, "OPC.Simulated.NC");
    // Both the type and the server name have changed, yet the result is 1: it tells that something
    // was written, not how many cells.
    EXPECT_EQ(m_page->SaveSettings(), 1);
    EXPECT_EQ(OpcCell("AccessLevel"), "BSTR#/Nck/Configuration/accessLevel");
    EXPECT_EQ(OpcCell("OpcServer"), "OPC.Simulated.NC");
    // The records object must know the new server as well, not only the table.
    EXPECT_EQ(COpcDatabase::GetInstance().GetSelectedOpcServer(), "OPC.Simulated.NC");
}

TEST_F(OpcSettingsTest, AnItemWithoutPathShowsNoTypeAndAnUnknownItemOffersNone)
{
    // SetUp has dropped the table, so the records must be made here before ALTER TABLE can add a
    // column to them. The added column then appears as an item when the page opens.
    COpcDatabase& opc = COpcDatabase::GetInstance();  // makes the default records
    opc.AddRef("test");
    RunOpcStatement("ALTER TABLE OpcConnections ADD COLUMN Aux VARCHAR(150);");
    Open();
    struct Row {
        const char* item;
        size_t types;
    };
    // Language has known types but no stored path, so its seven types are offered with none
    // selected. Aux is a column the program has no types for, so its list stays empty.
    for (const Row& row : {Row{"Language", 7u}, Row{"Aux", 0u}}) {
        SCOPED_TRACE(row.item);
        List(COPCSettingsDlg::kItemList)->SetCurSel(List(COPCSettingsDlg::kItemList)->FindStringExact(-1, row.item));
        // SetCurSel does not notify the parent, so the message a user's choice would cause is sent
        // by hand: control id and CBN_SELCHANGE in the first parameter, the list's window in the
        // second.
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(COPCSettingsDlg::kItemList, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(List(COPCSettingsDlg::kItemList)->m_hWnd));
        EXPECT_EQ(Entries(COPCSettingsDlg::kTypeList).size(), row.types);
        EXPECT_EQ(Selected(COPCSettingsDlg::kTypeList), "<none>");
        EXPECT_EQ(Shown(COPCSettingsDlg::kItemPath), "");
    }
    // The unknown item's path is still written, with an empty type.
    m_page->SetDlgItemText(COPCSettingsDlg::kItemPath, "/aux/value");
    EXPECT_EQ(m_page->SaveSettings(), 1);
    EXPECT_EQ(OpcCell("Aux"), "#/aux/value");
    opc.Release("test");
}

TEST_F(OpcSettingsTest, TheMappingIsWrittenAtOnceAndStaysWithoutSave)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("test");
    // The default records have the mapping on, so it is switched off before Open(); otherwise the
    // step on field 5 could not be seen to turn it on.
    opc.ActivateAccNcMappings(0);
    Open();
    EXPECT_EQ(m_page->IsDlgButtonChecked(COPCSettingsDlg::kMapAccNc), BST_UNCHECKED);
    MarkField(5);
    m_page->Up();
    EXPECT_EQ(opc.AccNcMappingsActivated(), 1);
    m_page.reset();  // the settings window cancelled: no SaveSettings
    EXPECT_EQ(opc.AccNcMappingsActivated(), 1);
    opc.Release("test");
}

TEST_F(OpcSettingsTest, TheMarkWrapsBothWays)
{
    Open();
    struct Row {
        int from;
        int direction;
        int to;
    };
    // A direction of 1 goes forward, while 0 and -1 both go back: from 4, -1 leads to 3. The first
    // two rows are the wraps, 5 to 1 and 1 to 5.
    const Row rows[] = {{5, 1, 1}, {1, 0, 5}, {2, 1, 3}, {3, 0, 2}, {4, -1, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << " " << row.direction);
        MarkField(row.from);
        m_page->Jump(row.direction);
        EXPECT_EQ(m_page->Mark(), row.to);
        for (int mark = 1; mark <= 5; ++mark)
            EXPECT_EQ(MarkerShown(mark), mark == row.to) << mark;
    }
}

TEST_F(OpcSettingsTest, F2OnTheTypeListFocusesTheServerName)
{
    Open();
    m_page->GetDlgItem(COPCSettingsDlg::kTypeList)->SetFocus();
    // The mark follows the focus, here to field 4, once the pending messages have been handled.
    kvtest::ui::Pump();
    EXPECT_EQ(m_page->Mark(), 4);
    // The key goes straight to PreTranslateMessage, as the message loop would pass it before
    // dispatch. TRUE means that the page has used the key up and the list does not get it.
    MSG key{m_page->GetDlgItem(COPCSettingsDlg::kTypeList)->m_hWnd, WM_KEYDOWN, VK_F2, 0, 0, {0, 0}};
    EXPECT_TRUE(m_page->PreTranslateMessage(&key));
    kvtest::ui::Pump();
    EXPECT_EQ(::GetFocus(), m_page->GetDlgItem(COPCSettingsDlg::kServerName)->m_hWnd);
    EXPECT_EQ(m_page->Mark(), 1);
}

TEST_F(OpcSettingsTest, TheMarkersStandAtTheirTemplatePlaces)
{
    Open();
    struct Row {
        int mark;
        int x, y;  // dialog units of the template
    };
    const Row rows[] = {{1, 3, 10}, {2, 3, 41}, {3, 60, 71}, {4, 60, 98}, {5, 3, 124}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mark);
        MarkField(row.mark);
        kvtest::ui::Pump();
        const platform::ImageData picture = kvtest::ui::Picture(m_page->m_hWnd);
        // Each turn looks at all five places, so a marker that stays visible after the mark has
        // moved on fails too.
        for (const Row& other : rows) {
            CRect place(other.x, other.y, other.x + 21, other.y + 20);
            // Turns the template's units into pixels with the page's own font, so the places hold
            // for any font size. Mark 3, for example, covers 60,71 to 81,91 in dialog units before
            // the call.
            m_page->MapDialogRect(&place);
            // The marker's triangle: its middle row from 3 pixels in.
            const COLORREF ink = picture.Pixel(place.left + 4, place.top + 8);
            if (other.mark == row.mark)
                EXPECT_EQ(ink, kMarkerInk) << other.mark;
            else
                EXPECT_NE(ink, kMarkerInk) << other.mark;
        }
    }
}

}  // namespace
