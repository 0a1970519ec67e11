// The namespace is entered by a static initializer, before gtest and the QApplication start any
// thread; the window-test kit's application follows it.
#include "NodesetupTestSupport.h"

#include "platform/testing/NetNamespace.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "platform/ui/UiServices.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace nodesetuptest {

namespace {

// Initializers within one source file run from top to bottom, so the order of these three
// definitions counts. A refusal is kept as text because no test is running yet that could be
// skipped.
const std::string g_NodesetupNamespaceRefusal = kvtest::EnterPrivateNetwork();
[[maybe_unused]] const bool g_NodesetupApplication = kvtest::ui::UseApplication("nodesetup_tests");
[[maybe_unused]] const bool g_NodesetupLog = kvtest::RouteLogToDebugOutputForTests(Nodesetup::g_pLogNodesetup);

}  // namespace

const std::string& InstallationRoot()
{
    static const kvtest::TestInstallation installation;
    // Runs once, on the first call, and after `installation`, whose root it needs. An image that
    // cannot be read gives an empty text, which turns `copied` false for good: without 6002.txt,
    // 6000.txt is written and 6003 to 6005 are not.
    static const bool imagesCopied = [] {
        const std::string folder = installation.Root() + "/ctrl/firmwareloader";
        bool copied = CreateDirectoryPath(folder.c_str());
        for (const int resource : {6000, 6002, 6003, 6004, 6005}) {
            const std::string name = "/" + std::to_string(resource) + ".txt";
            std::ifstream in(kvtest::BuildPath(KV_LOADER_IMAGE_DIR) + name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            copied = copied && !text.str().empty() && kvtest::WriteFile(folder + name, text.str());
        }
        return copied;
    }();
    // Checked on every call, so each test that asks for the root fails when the copy did, not just
    // the first.
    EXPECT_TRUE(imagesCopied);
    return installation.Root();
}

const std::string& NamespaceRefusal()
{
    return g_NodesetupNamespaceRefusal;
}

CRunningNodesetup::CRunningNodesetup() = default;

CRunningNodesetup::~CRunningNodesetup()
{
    // Null when Start gave up before creating the application. The simulator is declared before
    // the application and so is still there during this whole sequence.
    if (m_App != nullptr) {
        // The window may be gone already, for example after the menu's Exit.
        if (CWnd* main = m_App->m_pMainWnd; main != nullptr && main->GetSafeHwnd() != nullptr)
            main->DestroyWindow();
        // Handles messages still pending from the window's end while the application object
        // exists.
        kvtest::ui::Pump();
        m_App->ExitInstance();
        m_App.reset();
        kvtest::ui::Pump();
    }
}

bool CRunningNodesetup::Start(const std::vector<std::string>& extraRows, const std::vector<std::string>& extraArguments)
{
    std::vector<std::string> arguments{"--adapter", kOwnAdapterRow, "--adapter", kProxyRow};
    for (const std::string& row : extraRows) {
        arguments.push_back("--adapter");
        arguments.push_back(row);
    }
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // Called for its effect: the installation must exist before the program starts.
    InstallationRoot();
    m_Sim = std::make_unique<kvtest::SimAdapterProcess>(arguments);
    if (!m_Sim->WaitReady())
        return false;
    m_App = std::make_unique<CTestNodesetupApp>();
    // Frame() and Doc() dereference these pointers unchecked, so a test may use them only after
    // Start returned true.
    return m_App->InitInstance() && m_App->GetMainFrame() != nullptr && m_App->GetDocument() != nullptr;
}

bool CRunningNodesetup::WaitForSearchEnd()
{
    return kvtest::ui::PumpUntil([&] { return !Doc().IsSearchRunning(); }, std::chrono::seconds(15));
}

bool CRunningNodesetup::WaitForIdle()
{
    // The progress display can outlast the search, so it is waited for second.
    return WaitForSearchEnd() && kvtest::ui::PumpUntil([&] { return !Frame().IsProgressVisible(); });
}

platform::ImageData Picture(const CWnd* window, const char* name)
{
    platform::ImageData image;
    EXPECT_TRUE(platform::RenderWindowToImageData(window, image)) << name;
    std::filesystem::create_directories(kvtest::BuildPath(KV_NODESETUP_ARTIFACT_DIR));
    platform::RenderWindowToPng(window, kvtest::BuildPath(KV_NODESETUP_ARTIFACT_DIR) + "/" + name + ".png");
    return image;
}

}  // namespace nodesetuptest
