// The configurator's menu bar, used as a person does (clicks on the bar, its popups and
// submenus, and Alt with an underlined letter): Flush stores the links, Install and Uninstall
// Service install and remove the service behind the fake systemctl, About shows the
// information box, Exit closes the window; Start and Stop Service are greyed as the service's
// state says.
#include "RelaysetupTestSupport.h"

#include "platform/testing/ui/MenuBarDriver.h"
#include "platform/testing/ui/UiTestKit.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class RelaysetupMenu : public relaysetuptest::CRelaysetupCommandTest {
protected:
    RelaysetupMenu() : CRelaysetupCommandTest(IDNO) {}  // no restart after the removal
    bool Choose(const kvtest::ui::CMenuBarDriver::Path& path) { return Menu().Choose(path); }
    bool Enabled(const kvtest::ui::CMenuBarDriver::Path& path) { return Menu().Enabled(path); }
    kvtest::ui::CMenuBarDriver& Menu()
    {
        if (m_Menu == nullptr)
            m_Menu = std::make_unique<kvtest::ui::CMenuBarDriver>(m_Installation.Frame().GetSafeHwnd());
        return *m_Menu;
    }

    std::unique_ptr<kvtest::ui::CMenuBarDriver> m_Menu;
};

TEST_F(RelaysetupMenu, FlushStoresTheLinks)
{
    ASSERT_TRUE(m_Installation.Start());
    ASSERT_NE(Menu().Bar(), nullptr);
    ASSERT_TRUE(relaysetuptest::WriteStore(m_Installation.Xdb(), "1,0,1,|9000,1@9,;", ""));
    ASSERT_TRUE(Choose({"File", "Active System Configuration", "Flush"}));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        return relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>") == "1,0,1,|8000,1@9,;";
    }));
    EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(RelaysetupMenu, InstallAndUninstallServiceFollowTheServiceState)
{
    ASSERT_TRUE(LinkService());
    ASSERT_TRUE(m_Installation.Start());
    ASSERT_TRUE(m_Installation.App().IsAdministrator());
    EXPECT_FALSE(Enabled({"Proxy", "Start Service"}));
    EXPECT_FALSE(Enabled({"Proxy", "Stop Service"}));
    EXPECT_TRUE(Enabled({"Proxy", "Advanced", "Install Service"}));

    ASSERT_TRUE(Choose({"Proxy", "Advanced", "Install Service"}));
    ASSERT_TRUE(kvtest::ui::PumpUntil([] { return IsProxyServiceInstalled() != FALSE; }));
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_TRUE(Enabled({"Proxy", "Start Service"}));
    EXPECT_FALSE(Enabled({"Proxy", "Stop Service"}));

    ASSERT_TRUE(Choose({"Proxy", "Advanced", "Uninstall Service"}));
    EXPECT_TRUE(kvtest::ui::PumpUntil([] { return IsProxyServiceInstalled() == FALSE; }));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return !m_Boxes.empty(); }));
    ASSERT_FALSE(m_Boxes.empty());
    EXPECT_NE(m_Boxes.back().find("marked for uninstall"), std::string::npos) << m_Boxes.back();
}

TEST_F(RelaysetupMenu, AboutShowsTheInformationBoxAndExitCloses)
{
    ASSERT_TRUE(m_Installation.Start());
    // The information box is a modal dialog: the test's box hook answers it.
    ASSERT_TRUE(Choose({"Help", "About..."}));
    const std::string about = "dialog " + std::to_string(RelaySetup::IDD_ABOUTBOX);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return !m_Boxes.empty() && m_Boxes.back() == about; }));

    // Alt and the underlined letter open "&File"; Exit closes the unchanged configuration.
    QMenu* file = Menu().Popup("File");
    ASSERT_NE(file, nullptr);
    kvtest::ui::KeyClick(m_Installation.Frame().m_hWnd, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return file->isVisible(); }));
    file->close();
    ASSERT_TRUE(Choose({"File", "Exit"}));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Installation.App().m_pMainWnd == nullptr; }));
}

}  // namespace
