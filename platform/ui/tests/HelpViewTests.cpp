// The help pane: compiled-help addresses mapped to the installed page files (with and without a
// folder, backslashes, foreign and hostile addresses), and a real pane that shows an installed
// page, follows the next address and falls back to an empty page; topics read from a real compiled
// help file (found, missing topic, missing file, damaged file).
#include "ChmTestFile.h"
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/HelpView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace uitest;

TEST(HelpPageFile, MapsCompiledHelpAddressesToThePagesFolderOfTheHelpFile)
{
    struct Case {
        const char* url;
        const char* file;
    };
    const Case cases[] = {
        {"mk:@MSITStore:/opt/kv/ctrl/help/EN_Falcon.chm::/D_001.htm", "/opt/kv/ctrl/help/EN_Falcon/D_001.htm"},
        {"MK:@MSITSTORE:/opt/kv/ctrl/help/DE_Falcon.chm::/_D001.htm", "/opt/kv/ctrl/help/DE_Falcon/_D001.htm"},
        {"mk:@MSITStore:C:\\kv\\ctrl\\help\\EN_Falcon.chm::/D_011.htm", "C:/kv/ctrl/help/EN_Falcon/D_011.htm"},
        {"ms-its:/opt/help/EN_Falcon.chm::/sub/page.htm", "/opt/help/EN_Falcon/sub/page.htm"},
        {"mk:@MSITStore:EN_Falcon.chm::/D_001.htm", "EN_Falcon/D_001.htm"},
        {"http://example.invalid/D_001.htm", ""},
        {"/opt/kv/ctrl/help/EN_Falcon/D_001.htm", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm::/", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm::/../../secret.htm", ""},
        {"mk:@MSITStore:/opt/help/...chm::/a/../b.htm", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::HelpPageFile(c.url), c.file) << c.url;
}

TEST(HelpView, ShowsAnInstalledPageAndAnEmptyPageForAMissingOne)
{
    LoopWatchdog watchdog;
    kvtest::TempDir install;
    ::mkdir((install / "help").c_str(), 0700);
    ::mkdir((install / "help/EN_Falcon").c_str(), 0700);
    ASSERT_TRUE(kvtest::WriteFile(install / "help/EN_Falcon/D_001.htm", "<html><body><p>Set number</p></body></html>"));
    ASSERT_TRUE(kvtest::WriteFile(install / "help/EN_Falcon/D_002.htm", "<html><body><p>Amplification</p></body></html>"));

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Help host", CRect(0, 0, 300, 200)));
    CHelpView help;
    ASSERT_TRUE(help.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 168), &parent, 103));

    const std::string base = "mk:@MSITStore:" + install.Path() + "/help/EN_Falcon.chm::/";
    EXPECT_TRUE(help.Navigate((base + "D_001.htm").c_str()));
    EXPECT_EQ(help.GetShownText(), "Set number");
    EXPECT_EQ(help.GetShownFile(), (install / "help/EN_Falcon/D_001.htm").c_str());

    EXPECT_TRUE(help.Navigate((base + "D_002.htm").c_str()));
    EXPECT_EQ(help.GetShownText(), "Amplification");

    const std::string missing = base + "D_099.htm";
    EXPECT_FALSE(help.Navigate(missing.c_str()));
    EXPECT_EQ(help.GetShownText(), "");
    EXPECT_EQ(help.GetShownFile(), "");
    EXPECT_EQ(help.GetLocationURL(), missing.c_str());
    Pump();
}

TEST(HelpView, WebBrowserShowsTopicsOfTheCompiledHelpFileAndEmptyPagesWhereItCannot)
{
    LoopWatchdog watchdog;
    kvtest::TempDir install;
    ::mkdir((install / "help").c_str(), 0700);
    ASSERT_TRUE(WriteChmFile(install / "help/EN_Falcon.chm",
                             {{"/_PB001.htm", "<html><body><p>Configuration name</p></body></html>"},
                              {"/_PB002.htm", "<html><body><p>Rotation direction</p></body></html>"}}));
    ASSERT_TRUE(kvtest::WriteFile(install / "help/XX_Falcon.chm", std::string(300, 'x')));

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Help host", CRect(0, 0, 300, 200)));
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, CRect(0, 0, 280, 168), &parent, 103));

    struct Case {
        const char* address;  // below the installation
        platform::HelpTopicResult result;
        const char* text;
    };
    const Case cases[] = {
        {"/help/EN_Falcon.chm::/_PB002.htm", platform::HelpTopicResult::Found, "Rotation direction"},
        {"/help/EN_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::Found, "Configuration name"},
        {"/help/EN_Falcon.chm::/_PB099.htm", platform::HelpTopicResult::NoTopic, ""},
        {"/help/DE_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::NoHelpFile, ""},
        {"/help/XX_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::Damaged, ""},
    };
    for (const Case& c : cases) {
        const std::string url = "mk:@MSITStore:" + install.Path() + c.address;
        EXPECT_EQ(browser.Navigate(url.c_str()) != FALSE, c.result == platform::HelpTopicResult::Found) << c.address;
        EXPECT_EQ(browser.GetLastResult(), c.result) << c.address;
        EXPECT_EQ(browser.GetShownText(), c.text) << c.address;
        EXPECT_EQ(browser.GetLocationURL(), url.c_str());
    }
    Pump();
}

}  // namespace
