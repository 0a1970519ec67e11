// Test windows whose procedure is a lambda: made on the calling thread (CreateTestWindow) or on
// a loop thread for the life of an object (HandlerWindow). The loop threads, signals and bounded
// waits are in MessageLoop.h.
// Everything here is used from the test's threads; each object is owned by its test.
#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Types.h"
#include "platform/core/Window.h"
#include "platform/testing/loop/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kvtest {

// A window procedure as a lambda; nullopt means "let DefWindowProc handle it".
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window of the test class owned by the calling thread. LoopThread and RunOnThread
// destroy the ones their thread made when they end; elsewhere the test destroys them. Default parent
// HWND_MESSAGE makes a message-only window; with a real parent and WS_CHILD it is a control
// with `id`. The handler lives until WM_NCDESTROY has been handled (even when it destroys
// its own window while it runs).
HWND CreateTestWindow(Handler handler, HWND parent = HWND_MESSAGE, DWORD style = 0, int id = 0, const char* title = "");
// Name of the test window class.
const char* TestWindowClass();

// A message-only test window made on `loop`'s thread for the life of the object; its handler
// runs there. The destructor destroys the window on that thread (queued messages for it are
// dropped). The loop must outlive the window.
class HandlerWindow {
public:
    HandlerWindow(LoopThread& loop, Handler handler);
    ~HandlerWindow();
    HandlerWindow(const HandlerWindow&) = delete;
    HandlerWindow& operator=(const HandlerWindow&) = delete;

    HWND Handle() const { return m_hwnd; }

private:
    LoopThread& m_loop;
    HWND m_hwnd = nullptr;
};

}  // namespace kvtest
