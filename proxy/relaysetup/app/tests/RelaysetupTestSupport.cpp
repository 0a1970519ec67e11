/*
 * Sets up a private installation for the configurator's tests, runs the application in it and
 * reads back what was stored. Environment variables point the unit folder, the systemctl program
 * and the event log at the installation, and they have to be set before Start() creates the
 * application. The command fixture adds a message box hook that records each text and gives one
 * fixed answer. The store helpers open the file on their own, apart from the application, so tests
 * can prepare it beforehand and check it afterwards.
 */
#include "RelaysetupTestSupport.h"

#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "proxy/relaysetup/app/RelaysetupLog.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace relaysetuptest {

namespace {

// Both bools exist only to run their initialisers during static initialisation, in this order.
[[maybe_unused]] const bool g_RelaysetupApplication = kvtest::ui::UseApplication("relaysetup_tests");
[[maybe_unused]] const bool g_RelaysetupLog = kvtest::RouteLogToDebugOutputForTests(RelaySetup::g_pLogRelaysetup);

}  // namespace

// The process id keeps test processes that run side by side from sharing a class name: process
// 1234 gets "class_RELAYSETUP1234".
CString CTestApp::GetInstanceClassName()
{
    CString name;
    name.Format("class_RELAYSETUP%lu", static_cast<unsigned long>(::getpid()));
    return name;
}

// m_UnitEnv reads m_Units, so m_Units must stay declared before it in the class; declaration order
// decides, not this list.
CRelaysetupInstallation::CRelaysetupInstallation()
    : m_Units(m_Installation.Root() + "/units"), m_UnitEnv("KV_SYSTEMD_UNIT_DIR", m_Units.c_str()),
      m_Systemctl("KV_SYSTEMCTL", kvtest::SourcePath(KV_FAKE_SYSTEMCTL).c_str()),
      m_EventEnv("KV_EVENTLOG_DIR", (m_Installation.Root() + "/events").c_str())
{
    ::mkdir(m_Units.c_str(), 0755);
    ::mkdir(EventFolder().c_str(), 0755);
}

CRelaysetupInstallation::~CRelaysetupInstallation()
{
    Close();
}

bool CRelaysetupInstallation::Start()
{
    m_App = std::make_unique<CTestApp>();
    return m_App->InitInstance() && m_App->GetMainFrame() != nullptr && m_App->GetDocument() != nullptr &&
           m_App->GetView() != nullptr;
}

// Can be called repeatedly: once m_App is reset, a further call, such as the destructor's, returns
// at once.
void CRelaysetupInstallation::Close()
{
    if (m_App == nullptr)
        return;
    // The window may already be gone, for instance after the Exit command. DestroyWindow skips the
    // WM_CLOSE handling, whose prompt about unsaved changes would otherwise appear.
    if (CWnd* main = m_App->m_pMainWnd; main != nullptr && main->GetSafeHwnd() != nullptr)
        main->DestroyWindow();
    kvtest::ui::Pump();
    m_App->ExitInstance();
    m_App.reset();
    kvtest::ui::Pump();
}

CRelaysetupCommandTest::CRelaysetupCommandTest(int answer)
{
    m_PreviousHook = platform::SetMessageBoxHook([this, answer](const platform::MessageBoxRequest& box) {
        m_Boxes.push_back(box.text);
        return answer;
    });
}

// The hook is restored last, because boxes shown while closing still need an answer and it writes
// to this object's m_Boxes.
CRelaysetupCommandTest::~CRelaysetupCommandTest()
{
    StopProxyService();
    m_Installation.Close();
    platform::SetMessageBoxHook(m_PreviousHook);
}

bool CRelaysetupCommandTest::LinkService()
{
    return ::symlink(kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM).c_str(),
                     (m_Installation.Root() + "/ctrl/FalconService").c_str()) == 0;
}

// Zero from the store means failure. The first failing step ends the chain, so Save() runs only
// when both values were set.
bool WriteStore(const std::string& xdb, const char* linkString, const char* binding)
{
    CVQXMLConfig store;
    if (store.OpenFile(xdb.c_str()) == 0)
        return false;
    return store.SetString("system_4700\\proxy", "ProxyLinks", linkString) != 0 &&
           store.SetString("system_4700\\proxy", "Binding", binding) != 0 && store.Save() != 0;
}

std::string ReadStore(const std::string& xdb, const char* value, const char* missing)
{
    if (!std::filesystem::exists(xdb))
        return missing;
    CVQXMLConfig store;
    if (store.OpenFile(xdb.c_str()) == 0)
        return missing;
    return store.GetString("system_4700\\proxy", value, missing).GetString();
}

// A file that cannot be opened yields an empty string, so callers comparing contents should first
// check that theirs is not empty.
std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

platform::ImageData Picture(const CWnd* window, const char* name)
{
    kvtest::ui::Pump();
    platform::ImageData image;
    EXPECT_TRUE(platform::RenderWindowToImageData(window, image)) << name;
    std::filesystem::create_directories(kvtest::BuildPath(KV_RELAYSETUP_ARTIFACT_DIR));
    platform::RenderWindowToPng(window, kvtest::BuildPath(KV_RELAYSETUP_ARTIFACT_DIR) + "/" + name + ".png");
    return image;
}

}  // namespace relaysetuptest
