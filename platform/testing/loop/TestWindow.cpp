#include "platform/testing/loop/TestWindow.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kvtest {

namespace {

using SharedHandler = std::shared_ptr<Handler>;

// The handler of the window being created on this thread until WM_NCCREATE takes it over;
// left here when the creation failed before that.
thread_local SharedHandler* t_pendingHandler = nullptr;
// Test windows made on this thread, destroyed by the helper threads when their work ends.
thread_local std::vector<HWND> t_createdWindows;

void DestroyCreatedWindows()
{
    for (HWND hwnd : t_createdWindows) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    t_createdWindows.clear();
}

// LoopThread and RunOnThread destroy the test windows their thread made before it ends.
const bool g_destroysWindowsAtThreadEnd = (AddThreadEndHook(DestroyCreatedWindows), true);

SharedHandler* HandlerSlot(HWND hwnd)
{
    return reinterpret_cast<SharedHandler*>(GetWindowLongPtr(hwnd, 0));
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (create->lpCreateParams == t_pendingHandler)
            t_pendingHandler = nullptr;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    SharedHandler* slot = HandlerSlot(hwnd);
    // A copy keeps the handler alive if it destroys its own window (and so its slot).
    const SharedHandler handler = slot ? *slot : nullptr;
    std::optional<LRESULT> result;
    if (handler && *handler)
        result = (*handler)(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY && slot) {
        SetWindowLongPtr(hwnd, 0, 0);
        delete slot;
    }
    return result ? *result : DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const char* TestWindowClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = "KvMessageTestWindow";
        RegisterClass(&wc);
        return "KvMessageTestWindow";
    }();
    return name;
}

HWND CreateTestWindow(Handler handler, HWND parent, DWORD style, int id, const char* title)
{
    auto* slot = new SharedHandler(std::make_shared<Handler>(std::move(handler)));
    t_pendingHandler = slot;
    const HWND hwnd = CreateWindowEx(0, TestWindowClass(), title, style, 0, 0, 100, 100, parent,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, slot);
    // Failed before WM_NCCREATE (bad parent, backend refused): nobody took the handler.
    delete t_pendingHandler;
    t_pendingHandler = nullptr;
    if (hwnd)
        t_createdWindows.push_back(hwnd);
    return hwnd;
}

HandlerWindow::HandlerWindow(LoopThread& loop, Handler handler) : m_loop(loop)
{
    m_loop.Run([&] { m_hwnd = CreateTestWindow(std::move(handler)); });
}

HandlerWindow::~HandlerWindow()
{
    m_loop.Run([this] {
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
    });
}

}  // namespace kvtest
