// The NC access-level table page offscreen: its defaults stored where no table is, the monotonic
// order kept when a level is raised, the floor that Down stops at, the fixed administrator
// columns of NC levels 1 and 0, the mark's wrapping, and a stored table that the page shows
// raised to the order written back only when the operator changed it.
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/SinumerikSettingsDlg.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class SinumerikSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            CVQXMLConfig config;
            ASSERT_TRUE(config.Open());
            config.SetStartRightsText("");
            ASSERT_TRUE(config.Save());
        }
        CSinumerikSettingsDlg::RegisterTemplate();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "rights", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300,
                                      nullptr, nullptr));
        ASSERT_TRUE(m_page.Create(CSinumerikSettingsDlg::kTemplateId, &m_parent));
        m_page.ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_parent.DestroyWindow();
    }
    bool Shown(int nc, int level)
    {
        return m_page.GetDlgItem(CSinumerikSettingsDlg::ButtonId(nc, level))->IsWindowVisible();
    }
    bool Enabled(int nc, int level)
    {
        return m_page.GetDlgItem(CSinumerikSettingsDlg::ButtonId(nc, level))->IsWindowEnabled();
    }

    CWnd m_parent;
    CSinumerikSettingsDlg m_page;
};

TEST_F(SinumerikSettingsTest, DefaultsAreStoredAndOrderIsKept)
{
    const int defaults[8] = {3, 3, 3, 2, 1, 1, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(m_page.Level(k), defaults[k]) << k;
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.Open());
        // table[7] first, table[2] last
        EXPECT_EQ(config.GetString("system_4700\\pwd", "S", ""), "001123");
    }
    // NC levels 1 and 0: only a disabled administrator button.
    for (int nc : {1, 0}) {
        for (int j = 0; j < 3; ++j)
            EXPECT_FALSE(Shown(nc, j)) << nc << "/" << j;
        EXPECT_TRUE(Shown(nc, 3));
        EXPECT_FALSE(Enabled(nc, 3));
    }

    // NC level 5 up to expert: NC level 4 climbs to expert and loses its lower buttons.
    EXPECT_EQ(m_page.Mark(), 0);
    m_page.MoveMark(1);
    m_page.MoveMark(1);
    ASSERT_EQ(m_page.Mark(), 2);  // NC level 5
    m_page.Up();
    EXPECT_EQ(m_page.Level(5), 2);
    EXPECT_EQ(m_page.Level(4), 2);
    EXPECT_FALSE(Shown(4, 0));
    EXPECT_FALSE(Shown(4, 1));
    EXPECT_TRUE(Shown(4, 2));
    for (int nc = 3; nc >= 0; --nc)
        EXPECT_GE(m_page.Level(nc), 2) << nc;

    // Down on NC level 4 stops at its floor.
    m_page.MoveMark(1);
    ASSERT_EQ(m_page.Mark(), 3);
    m_page.Down();
    EXPECT_EQ(m_page.Level(4), 2);

    m_page.SaveTable();
    CVQXMLConfig config;
    ASSERT_TRUE(config.Open());
    EXPECT_EQ(config.GetString("system_4700\\pwd", "S", ""), "002223");
}

TEST_F(SinumerikSettingsTest, MarkWrapsAtBothEnds)
{
    EXPECT_TRUE(m_page.MoveMark(0));  // backward from the first column
    EXPECT_EQ(m_page.Mark(), 5);
    EXPECT_TRUE(m_page.MoveMark(1));
    EXPECT_EQ(m_page.Mark(), 0);
    const int kPicture = CSinumerikSettingsDlg::kFirstPicture;
    EXPECT_TRUE(m_page.GetDlgItem(kPicture)->IsWindowVisible());
    EXPECT_FALSE(m_page.GetDlgItem(kPicture + 5)->IsWindowVisible());
    m_page.ShowMark(0);
    EXPECT_FALSE(m_page.GetDlgItem(kPicture)->IsWindowVisible());
}

// A page on a store that already holds `stored`: what the store holds after the page saved with
// `edit` done on it first.
std::string StoredAfterSaving(const char* stored, const std::function<void(CSinumerikSettingsDlg&)>& edit)
{
    {
        CVQXMLConfig config;
        EXPECT_TRUE(config.Open());
        config.SetStartRightsText(stored);
        EXPECT_TRUE(config.Save());
    }
    CWnd parent;
    EXPECT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), "rights", WS_POPUP | WS_VISIBLE, 0, 0, 600, 300, nullptr, nullptr));
    CSinumerikSettingsDlg page;
    EXPECT_TRUE(page.Create(CSinumerikSettingsDlg::kTemplateId, &parent));
    if (edit)
        edit(page);
    page.SaveTable();
    page.DestroyWindow();
    parent.DestroyWindow();
    CVQXMLConfig config;
    EXPECT_TRUE(config.Open());
    return config.GetString("system_4700\\pwd", "S", "").GetString();
}

TEST_F(SinumerikSettingsTest, OnlyTheOperatorsChangeRewritesTheStoredTable)
{
    struct Case {
        const char* name;
        const char* stored;
        std::function<void(CSinumerikSettingsDlg&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        // Shown as 333333 (NC level 7 at administrator lifts every other level), kept as it is.
        {"out of order, untouched", "363961", {}, "363961"},
        {"in order, untouched", "001123", {}, "001123"},
        {"out of order, NC level 7 lowered", "363961", [](CSinumerikSettingsDlg& page) { page.Down(); }, "233333"},
        {"in order, NC level 7 raised", "001123", [](CSinumerikSettingsDlg& page) { page.Up(); }, "111123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredAfterSaving(c.stored, c.edit), c.expected);
    }
}

}  // namespace
