#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

[[maybe_unused]] const bool g_managerApplication = kvtest::ui::UseApplication("cockpitmanager_tests");

}  // namespace

namespace managertest {

CTestWindow::CTestWindow()
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, windowClass, "manager test", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr);
}

CTestWindow::~CTestWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

platform::ImageData Picture(const CWnd* window, const char* name)
{
    platform::ImageData image;
    EXPECT_TRUE(platform::RenderWindowToImageData(window, image)) << name;
    std::filesystem::create_directories(KV_COCKPITMANAGER_ARTIFACT_DIR);
    platform::RenderWindowToPng(window, std::string(KV_COCKPITMANAGER_ARTIFACT_DIR) + "/" + name + ".png");
    return image;
}

}  // namespace managertest
