/*
 * Makes a test-controlled handle the platform's answer for the foreground window while the object
 * lives.
 */
#include "vqdlm/testing/ForegroundCockpit.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <gtest/gtest.h>

namespace pagetest {

CForegroundCockpit::CForegroundCockpit()
{
    EXPECT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Korvel Cockpit", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100),
                                nullptr, 0));
    foreground = window.GetSafeHwnd();
    // The lambda reads the member at each call, so assigning `foreground` takes effect at once.
    m_previous = platform::SetForegroundWindowHook([this] { return foreground; });
}

CForegroundCockpit::~CForegroundCockpit()
{
    platform::SetForegroundWindowHook(m_previous);
    window.DestroyWindow();
}

}  // namespace pagetest
