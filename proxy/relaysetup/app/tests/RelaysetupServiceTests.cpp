// The configurator's "&Proxy" commands against the fake systemctl and the real FalconService of
// a private installation: installing without the service program fails with "Failed to install
// Service"; with it, an imported configuration is stored by "Start Service"
// ("1,0,1,|<port>,127.0.0.1:<module port>,;"), the service relays a fake control center's
// keep-alive to the simulated module on loopback, its start entry appears in the view's event
// list, and "Stop Service" stops it.
#include "RelaysetupTestSupport.h"

#include "FakeControlCenter.h"
#include "SimModule.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/model/PrxFile.h"
#include "proxy/relaysetup/pages/PageConfigService.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = simmodule::Bytes;

// Answers each message box with IDOK. The base fixture keeps the box texts in m_Boxes, so an empty
// m_Boxes after a command means that no box came up since the test began.
class RelaysetupService : public relaysetuptest::CRelaysetupCommandTest {
protected:
    RelaysetupService() : CRelaysetupCommandTest(IDOK) {}
};

TEST_F(RelaysetupService, InstallWithoutTheServiceProgramFails)
{
    // LinkService() is deliberately not called here, so the installation's ctrl folder gets no
    // FalconService link from this test.
    ASSERT_TRUE(m_Installation.Start());
    EXPECT_TRUE(m_Installation.App().IsAdministrator());
    Command(RelaySetup::ID_PROXY_INSTALL);
    // The count is asserted before m_Boxes[0] is read, because indexing an empty vector would be
    // undefined.
    ASSERT_EQ(m_Boxes.size(), 1u);
    EXPECT_EQ(m_Boxes[0], "Failed to install Service");
    EXPECT_FALSE(IsProxyServiceInstalled());
}

// The service page is made during the start-up: for an administrator its service controls are
// there to use, and its state line says nothing of rights.
TEST_F(RelaysetupService, TheServicePageLetsAnAdministratorControlTheService)
{
    // Link, install, then start: the page is made during start-up, so the service has to be in
    // place before Start() for the page to find it stopped rather than not installed.
    ASSERT_TRUE(LinkService());
    ASSERT_TRUE(InstallProxyService(TRUE, TRUE, nullptr, nullptr));
    ASSERT_TRUE(m_Installation.Start());
    ASSERT_TRUE(m_Installation.App().IsAdministrator());
    CPageConfigService* page = m_Installation.View().GetServicePage();
    ASSERT_NE(page, nullptr);
    const auto enabled = [page](int id) {
        // A control that does not exist counts as not enabled, so the EXPECT_TRUE checks below
        // also prove that the control is on the page.
        CWnd* control = page->GetDlgItem(id);
        return control != nullptr && control->IsWindowEnabled() != FALSE;
    };
    const auto stateLine = [page] {
        CString text;
        page->GetDlgItemText(CPageConfigService::kStateLine, text);
        return std::string(text.GetString());
    };
    // The state line may lag behind the service, so the test pumps messages until it changes. The
    // buttons are checked only after that, and a timeout prints the text last shown.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return stateLine() == "Service stopped."; })) << stateLine();
    EXPECT_TRUE(enabled(CPageConfigService::kStartService));
    EXPECT_FALSE(enabled(CPageConfigService::kStopService));
    EXPECT_TRUE(enabled(CPageConfigService::kStartMode));
    EXPECT_TRUE(enabled(CPageConfigService::kBinding));
    EXPECT_TRUE(enabled(CPageConfigService::kAlwaysConnect));

    // This has the form of a button's own notification: the id in the low word, BN_CLICKED in the
    // high word and the control's handle as lParam. SendMessage returns after the handler has run,
    // so m_Boxes can be checked at once.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CPageConfigService::kStartService, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(CPageConfigService::kStartService)->GetSafeHwnd()));
    EXPECT_TRUE(m_Boxes.empty());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return stateLine() == "Service running."; })) << stateLine();
    EXPECT_TRUE(enabled(CPageConfigService::kStopService));
    EXPECT_FALSE(enabled(CPageConfigService::kStartService));
    EXPECT_TRUE(enabled(CPageConfigService::kBinding));
}

TEST_F(RelaysetupService, StartServiceStoresTheImportAndTheServiceRelays)
{
    ASSERT_TRUE(LinkService());
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    const uint16_t port = kvtest::FreeLoopbackPort();
    const std::string links = "1,0,1,|" + std::to_string(port) + ",127.0.0.1:" + std::to_string(module.Port()) + ",;";
    const std::string prx = m_Installation.Root() + "/relay.prx";
    ASSERT_TRUE(RelaySetup::WritePrxFile(prx.c_str(), links.c_str()));

    ASSERT_TRUE(m_Installation.Start());
    ASSERT_TRUE(m_Installation.App().IsAdministrator());
    Command(RelaySetup::ID_PROXY_INSTALL);
    ASSERT_TRUE(m_Boxes.empty());
    ASSERT_TRUE(IsProxyServiceInstalled());
    {
        // The prepared answer holds only inside this block, which covers the import command that
        // asks for a file.
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(prx));
        Command(RelaySetup::ID_FILE_IMPORT);
    }
    EXPECT_TRUE(m_Boxes.empty());
    // Importing changes the configuration in memory only. The store still holds the default
    // written at the first start, which proves that the next command does the storing.
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), "1,0,1,|8000,1@9,;");

    Command(RelaySetup::ID_PROXY_START_SERVICE);
    EXPECT_TRUE(m_Boxes.empty());
    EXPECT_EQ(relaysetuptest::ReadStore(m_Installation.Xdb(), "ProxyLinks", "<none>"), links);
    EXPECT_TRUE(m_Installation.App().GetServiceState().IsRunning());

    std::unique_ptr<kvtest::CFakeControlCenter> center;
    // The service may need time before it listens on the port, so each poll drops the previous
    // center and makes a new one until one is connected.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        center = std::make_unique<kvtest::CFakeControlCenter>(port, 100, std::chrono::milliseconds(100));
        return center->IsConnected();
    }));
    EXPECT_TRUE(module.WaitUntil(
        [&] {
            // The size is tested first so that a shorter telegram is never indexed past its end.
            // The second byte is compared with the same 100 that was given to the center above.
            return module.CountReceived([](const Bytes& t) { return t.size() >= 3 && t[0] == 4 && t[1] == 100; }) > 0;
        },
        kvtest::kBoundMs));
    center.reset();

    // The service's start entry reaches the view's list.
    CZRListCtrl& list = m_Installation.View().GetEventList();
    // Every poll scans the list from the first row, as the entry can turn up in any row while
    // messages are pumped. Find returns the position of the text or -1, so >= 0 means column 3
    // contains it. The wait has its own limit of 30 seconds.
    EXPECT_TRUE(kvtest::ui::PumpUntil(
        [&] {
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemText(row, 3).Find("started successfully.") >= 0)
                    return true;
            return false;
        },
        std::chrono::seconds(30)));

    Command(RelaySetup::ID_PROXY_STOP_SERVICE);
    EXPECT_TRUE(m_Boxes.empty());
    // The application's own state must be right as soon as the command returns, while the service
    // itself is polled, since its end may be seen a little later.
    EXPECT_FALSE(m_Installation.App().GetServiceState().IsRunning());
    EXPECT_TRUE(kvtest::ui::PumpUntil([] { return !IsProxyServiceRunning(); }));
}

}  // namespace
