// The information box: "Open " with the configurator's own log file, and the service's log link
// hidden while its file does not exist; the service's file is named by "fileName" of section
// "config" of xdb_FalconProxyService.xdb in the log folder (default log_FalconProxyService.htm).
#include "RelaysetupTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "proxy/relaysetup/app/DlgAbout.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using relaysetuptest::CRelaysetupInstallation;

class CShownAbout {
public:
    explicit CShownAbout(CWnd* parent) { EXPECT_TRUE(m_Dialog.Create(RelaySetup::IDD_ABOUTBOX, parent)); }
    ~CShownAbout()
    {
        if (m_Dialog.GetSafeHwnd() != nullptr)
            m_Dialog.DestroyWindow();
    }
    CString Text(int id)
    {
        CString text;
        m_Dialog.GetDlgItemText(id, text);
        return text;
    }
    bool Visible(int id) { return (m_Dialog.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }

private:
    CDlgAbout m_Dialog;
};

TEST(RelaysetupAbout, LinksToTheLogFilesThatExist)
{
    CRelaysetupInstallation installation;
    ASSERT_TRUE(installation.Start());
    const std::string logFolder = GetLogDirectory().GetString();
    {
        CShownAbout about(&installation.Frame());
        EXPECT_STREQ(about.Text(RelaySetup::IDC_OWN_LOG_LINK).GetString(),
                     CDlgAbout::LinkText(CDlgAbout::OwnLogFile()).GetString());
        EXPECT_EQ(std::string(about.Text(RelaySetup::IDC_OWN_LOG_LINK).GetString()).rfind("Open ", 0), 0u);
        EXPECT_STREQ(about.Text(RelaySetup::IDC_SERVICE_LOG_LINK).GetString(), "Open log_FalconProxyService.htm");
        EXPECT_FALSE(about.Visible(RelaySetup::IDC_SERVICE_LOG_LINK));
    }
    CVQXMLConfig settings;
    ASSERT_NE(settings.OpenFile((logFolder + "/xdb_FalconProxyService.xdb").c_str()), 0);
    ASSERT_NE(settings.SetString("config", "fileName", "service-log.htm"), 0);
    ASSERT_NE(settings.Save(), 0);
    std::ofstream(logFolder + "/service-log.htm") << "<html></html>";
    {
        CShownAbout about(&installation.Frame());
        EXPECT_STREQ(about.Text(RelaySetup::IDC_SERVICE_LOG_LINK).GetString(), "Open service-log.htm");
        EXPECT_TRUE(about.Visible(RelaySetup::IDC_SERVICE_LOG_LINK));
    }
}

}  // namespace
