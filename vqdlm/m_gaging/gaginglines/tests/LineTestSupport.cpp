/*
 * Supports the line tests with a host window, message pumping, clicks and pixel counts, mostly by
 * handing over to the UI test kit. The host owns its native window and destroys it, so lines made
 * on it should be declared after it.
 */
#include "LineTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"

namespace linetest {

namespace {

// Initialised for its side effect: the application is set up before main starts the tests.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("gaginglines_tests");

}  // namespace

CHost::CHost()
{
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, cls, "line host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 400, nullptr, nullptr);
}

CHost::~CHost()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

LRESULT CHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A real click carries MK_LBUTTON in wParam, so only a passed-on click with both parameters
    // zero counts.
    if (message == WM_LBUTTONDOWN && wParam == 0 && lParam == 0)
        ++leftClicks;
    return CWnd::WindowProc(message, wParam, lParam);
}

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition)
{
    return kvtest::ui::PumpUntil(condition);
}

platform::ImageData Picture(CWnd& window)
{
    Pump();
    return kvtest::ui::Picture(window.GetSafeHwnd());
}

void Click(HWND hwnd, POINT client)
{
    kvtest::ui::Click(hwnd, client);
}

int CountColour(const platform::ImageData& picture, COLORREF colour, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (picture.Pixel(x, y) == colour)
                ++count;
        }
    }
    return count;
}

bool IsShown(CWnd& window)
{
    // Reads the window's own style bit, whatever its parents' visibility.
    return (window.GetStyle() & WS_VISIBLE) != 0;
}

}  // namespace linetest
