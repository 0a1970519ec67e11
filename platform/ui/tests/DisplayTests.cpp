// The desktop of a program without a display: the operator panel's screen, 1280 x 1024 pixels,
// in the system metrics, the work area, the desktop window and the screen context alike.
#include "UiTestSupport.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

namespace {

TEST(HeadlessDisplay, TheDesktopIsThePanelScreen)
{
    ASSERT_TRUE(platform::IsHeadlessDisplay());  // the test main runs Qt offscreen
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(CRect(work), CRect(0, 0, 1280, 1024));
    RECT desktop{};
    ASSERT_TRUE(GetWindowRect(nullptr, &desktop));
    EXPECT_EQ(CRect(desktop), CRect(0, 0, 1280, 1024));
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
    ReleaseDC(nullptr, screen);
}

}  // namespace
