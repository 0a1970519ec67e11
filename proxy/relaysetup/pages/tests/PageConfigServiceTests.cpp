// The service page on a real window (offscreen) against the fake systemctl and the real
// FalconService of a private installation: the state line of a user without rights, "Start
// service" storing the model and starting the service, which relays a fake control center's
// keep-alive to the simulated module, the start mode of a masked unit, the in-process proxy's
// buttons revealed by a right then a left press only, and "Failed to start Proxy?!" for the
// default configuration. Message boxes are answered through the platform's hook.
#include "proxy/relaysetup/pages/PageConfigService.h"

#include "FakeControlCenter.h"
#include "SimModule.h"
#include "platform/core/MessageBox.h"
#include "platform/service/ServiceManager.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "proxy/relaysetup/model/ProxyConfigStore.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "proxy/relaysetup/servicecontrol/ServiceBase.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using Bytes = simmodule::Bytes;

// Owner with switchable rights for the service page. Flushing goes through the real
// CProxyConfigStore, so a test can read back what the page had stored.
class CServiceTestOwner : public CServicePageOwner {
public:
    explicit CServiceTestOwner(CDProxyConfiguration& model) : m_Model(model) {}
    BOOL IsAdministrator() const override { return m_Administrator; }
    CProxyServiceStateCache& GetServiceState() override { return m_Cache; }
    BOOL FlushConfiguration() override
    {
        // A fresh record for each flush; nothing is carried over from an earlier one.
        RelaySetup::CStoredLinks last;
        return RelaySetup::CProxyConfigStore::Flush(m_Model, last);
    }
    RelaySetup::CFalconProxy& GetInProcessProxy() override { return m_Proxy; }
    BOOL IsInProcessProxyRunning() const override { return m_Running; }
    void SetInProcessProxyRunning(BOOL running) override { m_Running = running; }

    BOOL m_Administrator = TRUE;
    CDProxyConfiguration& m_Model;
    CProxyServiceStateCache m_Cache;
    RelaySetup::CFalconProxy m_Proxy;
    BOOL m_Running = FALSE;
};

class CServicePageHost : public CWnd {
public:
    CServicePageHost()
    {
        LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, windowClass, "service page", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    }
    ~CServicePageHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
};

// Fixture that points the unit directory, systemctl and the event log at a private installation
// through environment variables, set before any test body runs.
class PageConfigService : public ::testing::Test {
protected:
    PageConfigService()
        : m_units(m_installation.Root() + "/units"), m_unitEnv("KV_SYSTEMD_UNIT_DIR", m_units.c_str()),
          m_systemctl("KV_SYSTEMCTL", kvtest::SourcePath(KV_FAKE_SYSTEMCTL).c_str()),
          m_eventEnv("KV_EVENTLOG_DIR", (m_installation.Root() + "/events").c_str())
    {
        ::mkdir(m_units.c_str(), 0755);
        // Links the built service program into the installation's ctrl directory.
        EXPECT_EQ(::symlink(kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM).c_str(),
                            (m_installation.Root() + "/ctrl/FalconService").c_str()),
                  0);
        // Records the text and answers OK at once, so that a message box cannot hold up a test.
        // The hook captures this fixture and must therefore be removed in the destructor.
        m_previousHook = platform::SetMessageBoxHook([this](const platform::MessageBoxRequest& box) {
            m_boxes.push_back(box.text);
            return IDOK;
        });
    }
    // The service is stopped while the environment variables still lead to the private
    // installation. The hook is restored last, so a box raised during the teardown is still
    // caught.
    ~PageConfigService() override
    {
        if (m_page && m_page->GetSafeHwnd() != nullptr)
            m_page->DestroyWindow();
        StopProxyService();
        platform::SetMessageBoxHook(m_previousHook);
    }
    // Separate from the constructor because tests first install the service, set the rights or
    // decode a model, and the page is to show that state from the start.
    void MakePage()
    {
        m_page = std::make_unique<CPageConfigService>(m_owner);
        ASSERT_TRUE(m_page->Create(0, &m_host));
        m_page->ShowWindow(SW_SHOW);
        m_page->ShowConfiguration(&m_model);
        m_page->RefreshState();
    }
    CString StateLine()
    {
        CString text;
        m_page->GetDlgItemText(CPageConfigService::kStateLine, text);
        return text;
    }
    bool Enabled(int id) { return m_page->GetDlgItem(id)->IsWindowEnabled() != 0; }
    // Reads the control's own style bit, so the answer does not depend on whether its parent
    // windows are visible.
    bool Visible(int id) { return (m_page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    // Calls the handler synchronously, so the state line can be checked right afterwards. Whether
    // the button is enabled or visible is not tested here; tests ask that separately.
    void Click(int id)
    {
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_page->GetDlgItem(id)->GetSafeHwnd()));
    }

    // The declaration order matters: m_units and the variables below are built from the
    // installation's root, m_owner refers to m_model, and m_page comes last so that it is
    // destroyed before its owner and host.
    kvtest::TestInstallation m_installation;
    std::string m_units;
    kvtest::ScopedEnv m_unitEnv;
    kvtest::ScopedEnv m_systemctl;
    kvtest::ScopedEnv m_eventEnv;
    platform::MessageBoxHandler m_previousHook;
    std::vector<std::string> m_boxes;
    CDProxyConfiguration m_model;
    CServiceTestOwner m_owner{m_model};
    CServicePageHost m_host;
    std::unique_ptr<CPageConfigService> m_page;
};

TEST_F(PageConfigService, UserWithoutRightsSeesTheStateOnly)
{
    // With the service installed, it is the missing right that the disabled controls are tested
    // against, not a missing service.
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    m_owner.m_Administrator = FALSE;
    MakePage();
    EXPECT_STREQ(StateLine().GetString(), "Admin rights needed / Serivce stopped.");
    EXPECT_FALSE(Enabled(CPageConfigService::kStartService));
    EXPECT_FALSE(Enabled(CPageConfigService::kStopService));
    EXPECT_FALSE(Enabled(CPageConfigService::kStartMode));
    EXPECT_FALSE(Enabled(CPageConfigService::kBinding));
    EXPECT_FALSE(Enabled(CPageConfigService::kAlwaysConnect));
}

TEST_F(PageConfigService, StartServiceStoresTheLinksAndTheServiceRelays)
{
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    const uint16_t port = kvtest::FreeLoopbackPort();
    const std::string links = "1,0,1,|" + std::to_string(port) + ",127.0.0.1:" + std::to_string(module.Port()) + ",;";
    ASSERT_EQ(m_model.Decode(links.c_str(), ""), 1);
    MakePage();
    EXPECT_STREQ(StateLine().GetString(), "Service stopped.");
    ASSERT_TRUE(Enabled(CPageConfigService::kStartService));
    EXPECT_EQ(static_cast<CComboBox*>(m_page->GetDlgItem(CPageConfigService::kStartMode))->GetCurSel(), 0);
    Click(CPageConfigService::kStartService);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_STREQ(StateLine().GetString(), "Service running.");
    EXPECT_TRUE(Enabled(CPageConfigService::kStopService));
    RelaySetup::CStoredLinks stored;
    // Reads into a second model, so the comparison proves what reached the store and not what
    // m_model still holds.
    CDProxyConfiguration reread;
    stored = RelaySetup::CProxyConfigStore::Load(reread);
    EXPECT_EQ(std::string(stored.m_LinkString.GetString()), links);

    std::unique_ptr<kvtest::CFakeControlCenter> center;
    // The service may not accept connections the moment it is reported running, so each round
    // makes a new control center until one is connected.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        center = std::make_unique<kvtest::CFakeControlCenter>(port, 100, std::chrono::milliseconds(100));
        return center->IsConnected();
    }));
    EXPECT_TRUE(module.WaitUntil(
        [&] {
            // The size is checked before the bytes are read. The 100 in the second byte is the
            // number handed to the control center above, which ties the telegram to this sender.
            return module.CountReceived([](const Bytes& t) { return t.size() >= 3 && t[0] == 4 && t[1] == 100; }) > 0;
        },
        kvtest::kBoundMs));
    // Disconnects the control center before the service is stopped.
    center.reset();
    Click(CPageConfigService::kStopService);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_STREQ(StateLine().GetString(), "Service stopped.");
}

TEST_F(PageConfigService, MaskedUnitShowsTheDisabledMode)
{
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    // Changed before the page is made, so the mode must be read from the unit; index 2 stands for
    // disabled, while the freshly installed service above showed index 0.
    ASSERT_EQ(CServiceBase("FalconProxyService").ChangeStartType(SERVICE_DISABLED), 1);
    MakePage();
    EXPECT_EQ(static_cast<CComboBox*>(m_page->GetDlgItem(CPageConfigService::kStartMode))->GetCurSel(), 2);
}

TEST_F(PageConfigService, ProxyButtonsAppearAfterARightThenALeftPress)
{
    MakePage();
    const HWND page = m_page->GetSafeHwnd();
    CRect client;
    m_page->GetClientRect(&client);
    // Three pixels inside the bottom right corner: a client area of 300 by 200 gives the point
    // (297, 197).
    const POINT empty{client.right - 3, client.bottom - 3};  // no control there
    EXPECT_FALSE(Visible(CPageConfigService::kStartProxy));
    // A left press alone comes first and must reveal nothing; only the right press followed by a
    // left one does.
    kvtest::ui::Press(page, empty, Qt::LeftButton);
    kvtest::ui::Release(page, empty, Qt::LeftButton);
    kvtest::ui::Pump();
    EXPECT_FALSE(Visible(CPageConfigService::kStartProxy));
    kvtest::ui::Press(page, empty, Qt::RightButton);
    kvtest::ui::Release(page, empty, Qt::RightButton);
    kvtest::ui::Press(page, empty, Qt::LeftButton);
    kvtest::ui::Release(page, empty, Qt::LeftButton);
    // Lets queued events be handled before the visibility is checked.
    kvtest::ui::Pump();
    EXPECT_TRUE(Visible(CPageConfigService::kStartProxy));
    EXPECT_TRUE(Visible(CPageConfigService::kStopProxy));

    // The default configuration has a COM-port target: the in-process proxy does not start.
    ASSERT_EQ(m_model.Decode(CDProxyConfiguration::kDefaultLinkString, ""), 1);
    Click(CPageConfigService::kStartProxy);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Failed to start Proxy?!");
    EXPECT_FALSE(m_owner.IsInProcessProxyRunning());
}

}  // namespace
