/*
 * Builds the window a graph test draws in, and pumps messages and clicks for it. The host exists
 * before its child graph and logs messages from WM_USER up before handling them as usual. Pictures
 * are taken only after pending messages ran.
 */
#include "GraphTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

namespace graphtest {

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_timegraph_tests");

}  // namespace

CHost::CHost()
{
    LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, cls, "graph host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
}

CHost::~CHost()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

LRESULT CHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER)
        sent.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

GraphWindow::GraphWindow(int width, int height) : W(width), H(height)
{
    EXPECT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 101));
    Pump();
}

GraphWindow::~GraphWindow()
{
    // Runs before the members' destructors, so the child goes while its parent still exists.
    graph.DestroyWindow();
}

platform::ImageData GraphWindow::Picture()
{
    Pump();
    return kvtest::ui::Picture(graph.GetSafeHwnd());
}

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition)
{
    // Asked once more after pumping gave up, so a last-moment change still counts.
    return kvtest::ui::PumpUntil(condition) || condition();
}

void Click(HWND hwnd, POINT client)
{
    kvtest::ui::Click(hwnd, client);
}

}  // namespace graphtest
