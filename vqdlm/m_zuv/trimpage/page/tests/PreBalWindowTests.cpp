// The page window of the balancer pre-balancing page made directly (without its library).
#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("trimpagepage_tests");

TEST(PreBalWindow, MadeWithoutWindowAtStepZero)
{
    CPreBalWindow window;
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(window.GetStep(), 0);
    EXPECT_EQ(window.GetCurrentTab(), 0);
}

}  // namespace
