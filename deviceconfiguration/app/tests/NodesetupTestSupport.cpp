// The namespace is entered by a static initializer, before gtest and the QApplication start any
// thread; the window-test kit's application follows it.
#include "NodesetupTestSupport.h"

#include "platform/testing/NetNamespace.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace nodesetuptest {

namespace {

const std::string g_NodesetupNamespaceRefusal = kvtest::EnterPrivateNetwork();
[[maybe_unused]] const bool g_NodesetupApplication = kvtest::ui::UseApplication("nodesetup_tests");

}  // namespace

const std::string& NamespaceRefusal()
{
    return g_NodesetupNamespaceRefusal;
}

CRunningNodesetup::CRunningNodesetup() = default;

CRunningNodesetup::~CRunningNodesetup()
{
    if (m_App != nullptr) {
        if (CWnd* main = m_App->m_pMainWnd; main != nullptr && main->GetSafeHwnd() != nullptr)
            main->DestroyWindow();
        kvtest::ui::Pump();
        m_App->ExitInstance();
        m_App.reset();
        kvtest::ui::Pump();
    }
}

bool CRunningNodesetup::Start()
{
    m_Sim = std::make_unique<kvtest::SimAdapterProcess>(
        std::vector<std::string>{"--adapter", kOwnAdapterRow, "--adapter", kProxyRow});
    if (!m_Sim->WaitReady())
        return false;
    m_App = std::make_unique<CNodesetupApp>();
    return m_App->InitInstance() && m_App->GetMainFrame() != nullptr && m_App->GetDocument() != nullptr;
}

bool CRunningNodesetup::WaitForSearchEnd()
{
    return kvtest::ui::PumpUntil([&] { return !Doc().IsSearchRunning(); }, std::chrono::seconds(15));
}

platform::ImageData Picture(const CWnd* window, const char* name)
{
    platform::ImageData image;
    EXPECT_TRUE(platform::RenderWindowToImageData(window, image)) << name;
    std::filesystem::create_directories(KV_NODESETUP_ARTIFACT_DIR);
    platform::RenderWindowToPng(window, std::string(KV_NODESETUP_ARTIFACT_DIR) + "/" + name + ".png");
    return image;
}

}  // namespace nodesetuptest
