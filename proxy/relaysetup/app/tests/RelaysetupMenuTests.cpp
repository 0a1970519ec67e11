// The configurator's menu bar, used as a person does (clicks on the bar, its popups and
// submenus, and Alt with an underlined letter): Flush stores the links, Install and Uninstall
// Service install and remove the service behind the fake systemctl, About shows the
// information box, Exit closes the window; Start and Stop Service are greyed as the service's
// state says.
#include "RelaysetupTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Menu.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using relaysetuptest::CRelaysetupInstallation;

class RelaysetupMenu : public ::testing::Test {
protected:
    RelaysetupMenu()
    {
        m_PreviousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_Boxes.push_back(box.text);
            return IDNO;  // no restart after the removal
        });
    }
    ~RelaysetupMenu() override
    {
        for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
             popup = QApplication::activePopupWidget())
            popup->close();
        StopProxyService();
        m_Installation.Close();
        platform::SetMessageBoxHook(m_PreviousHook);
    }
    QMenuBar* Bar() { return kvtest::ui::WidgetOf(m_Installation.Frame().m_hWnd)->findChild<QMenuBar*>(); }
    static QAction* Find(const QList<QAction*>& actions, const std::string& text)
    {
        for (QAction* action : actions)
            if (!action->isSeparator() && action->text().remove('&').section('\t', 0, 0).toStdString() == text)
                return action;
        return nullptr;
    }
    // Opens the popups of `path` one after the other; the last one's entry, or null.
    QAction* Open(const std::vector<std::string>& path)
    {
        QMenuBar* bar = Bar();
        if (bar == nullptr || path.empty())
            return nullptr;
        QMenu* menu = nullptr;
        for (size_t i = 0; i < path.size(); ++i) {
            QAction* action = Find(menu == nullptr ? bar->actions() : menu->actions(), path[i]);
            if (action == nullptr || i + 1 == path.size())
                return action;
            if (menu == nullptr)
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
            else
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            menu = action->menu();
            if (menu == nullptr || !kvtest::ui::PumpUntil([&] { return menu->isVisible(); }))
                return nullptr;
        }
        return nullptr;
    }
    // Clicks the entry at the end of `path`; false when it could not be reached.
    bool Choose(const std::vector<std::string>& path)
    {
        QAction* action = Open(path);
        if (action == nullptr || !action->isEnabled())
            return false;
        auto* drawn = qobject_cast<QWidgetAction*>(action);
        if (drawn != nullptr && drawn->defaultWidget() != nullptr) {
            QTest::mouseClick(drawn->defaultWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            auto* menu = qobject_cast<QMenu*>(action->parent());
            if (menu == nullptr)
                return false;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
        kvtest::ui::Pump();
        return true;
    }
    bool Enabled(const std::vector<std::string>& path)
    {
        QAction* action = Open(path);
        const bool enabled = action != nullptr && action->isEnabled();
        for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
             popup = QApplication::activePopupWidget())
            popup->close();
        kvtest::ui::Pump();
        return enabled;
    }
    bool LinkService()
    {
        return ::symlink(kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM).c_str(),
                         (m_Installation.Root() + "/ctrl/FalconService").c_str()) == 0;
    }

    CRelaysetupInstallation m_Installation;
    platform::MessageBoxHandler m_PreviousHook;
    std::vector<std::string> m_Boxes;
};

TEST_F(RelaysetupMenu, FlushStoresTheLinks)
{
    ASSERT_TRUE(m_Installation.Start());
    ASSERT_NE(Bar(), nullptr);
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
    QMenu* file = Find(Bar()->actions(), "File")->menu();
    kvtest::ui::KeyClick(m_Installation.Frame().m_hWnd, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return file->isVisible(); }));
    file->close();
    ASSERT_TRUE(Choose({"File", "Exit"}));
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return m_Installation.App().m_pMainWnd == nullptr; }));
}

}  // namespace
