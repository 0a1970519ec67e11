// The access-rights page offscreen: the stored start entry shown (without one, the program's
// start setting), the NC table in place of the start-level controls, only a changed entry
// written back, and the function keys' jump mark.
#include "CockpitProcess.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/RightsSettingsDlg.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RightsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRightsSettingsDlg::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "settings", WS_POPUP | WS_VISIBLE, 0, 0, 700, 400,
                                      nullptr, nullptr));
    }
    void TearDown() override
    {
        if (m_page && m_page->GetSafeHwnd())
            m_page->DestroyWindow();
        m_page.reset();
        m_parent.DestroyWindow();
        Store("03");
    }
    static void Store(const char* entry)
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        config.SetStartLevelText(entry);
        ASSERT_TRUE(config.Save());
    }
    static CString Stored()
    {
        CVQXMLConfig config;
        return config.Open() ? config.GetString("system_4700\\pwd", "value", "none") : CString("?");
    }
    void Open()
    {
        m_page = std::make_unique<CRightsSettingsDlg>();
        ASSERT_TRUE(m_page->Create(CRightsSettingsDlg::kTemplateId, &m_parent));
        m_page->ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }
    bool Shown(int id) { return m_page->GetDlgItem(id)->IsWindowVisible() != FALSE; }

    CWnd m_parent;
    std::unique_ptr<CRightsSettingsDlg> m_page;
};

// The page shows what the program does with the stored entry (without one: no password,
// administrator), and an unchanged page writes nothing.
TEST_F(RightsSettingsTest, StoredEntryIsShownAndAnUnchangedPageWritesNothing)
{
    struct Row {
        const char* entry;  // null: no entry
        int ncRights;
        int ask;
        int level;
    };
    const Row rows[] = {{"03", 0, 0, 3}, {"12", 0, 1, 2}, {"0S", 1, 0, 3}, {"1S", 1, 1, 3}, {nullptr, 0, 0, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry ? row.entry : "none");
        if (row.entry != nullptr)
            Store(row.entry);
        else
            ASSERT_TRUE(kvtest::cockpit::RemoveStoreEntry("System_4700\\PWD", "value"));
        Open();
        EXPECT_EQ(m_page->UseNcRights(), row.ncRights);
        EXPECT_EQ(m_page->AskForPassword(), row.ask);
        EXPECT_EQ(m_page->StartLevel(), row.level);
        EXPECT_EQ(m_page->Table().IsWindowVisible() != FALSE, row.ncRights == 1);
        EXPECT_EQ(Shown(CRightsSettingsDlg::kFirstLevel), row.ncRights == 0);
        EXPECT_EQ(Shown(CRightsSettingsDlg::kAskForPassword), row.ncRights == 0);
        m_page->SaveSettings();
        EXPECT_EQ(Stored(), row.entry ? CString(row.entry) : CString("none"));
        m_page->DestroyWindow();
    }
}

// A changed field is written; an unchanged page keeps what another program stored meanwhile.
TEST_F(RightsSettingsTest, OnlyAChangedSettingIsWritten)
{
    struct Row {
        const char* stored;
        int mark;  // the field changed with Up: 2 password, 3 level, 1 NC rights
        const char* written;
    };
    const Row rows[] = {{"03", 2, "13"}, {"03", 3, "00"}, {"12", 1, "0S"}, {"0S", 1, "03"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        Store(row.stored);
        Open();
        while (m_page->JumpMark() != row.mark)
            m_page->Jump(1);
        m_page->Up();
        m_page->SaveSettings();
        EXPECT_EQ(Stored(), row.written);
        m_page->DestroyWindow();
    }

    Store("03");
    Open();
    Store("12");  // another program, while the page is open
    m_page->SaveSettings();
    EXPECT_EQ(Stored(), "12");
}

TEST_F(RightsSettingsTest, FunctionKeysMoveTheMarkAndChangeTheFields)
{
    Store("03");
    Open();
    CRightsSettingsDlg& page = *m_page;
    ASSERT_EQ(page.JumpMark(), 1);
    page.Jump(1);
    EXPECT_EQ(page.JumpMark(), 2);
    page.Up();
    EXPECT_EQ(page.AskForPassword(), 1);
    page.Jump(1);
    EXPECT_EQ(page.JumpMark(), 3);
    page.Up();
    EXPECT_EQ(page.StartLevel(), 0);  // administrator wraps to observer
    page.Down();
    EXPECT_EQ(page.StartLevel(), 3);
    page.Jump(0);
    page.Jump(0);
    EXPECT_EQ(page.JumpMark(), 1);

    // NC rights on: the mark runs through the table's six columns and back to the check box.
    page.Up();
    ASSERT_EQ(page.UseNcRights(), 1);
    EXPECT_TRUE(page.Table().IsWindowVisible());
    page.Jump(1);
    EXPECT_EQ(page.JumpMark(), 0);
    for (int column = 1; column < 6; ++column)
        page.Jump(1);
    EXPECT_EQ(page.JumpMark(), 0);
    page.Jump(1);
    EXPECT_EQ(page.JumpMark(), 1);
    // Off again with the key: the mark stays on the check box.
    page.Down();
    EXPECT_EQ(page.UseNcRights(), 0);
    EXPECT_EQ(page.JumpMark(), 1);
    EXPECT_FALSE(page.Table().IsWindowVisible());
}

}  // namespace
