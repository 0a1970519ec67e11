// A message-only window for the timer tests: forwards every WM_TIMER to this deliverable's
// Base::CTimer::NotifyWndTimer and remembers the event ids it saw. Lives on the thread that
// creates it (the test's thread); destroyed with the object.
#pragma once

#include "platform/core/Window.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvtest {

class TimerHostWindow {
public:
    // `forward` is the NotifyWndTimer to call (another deliverable's copy for the library tests).
    explicit TimerHostWindow(void (*forward)(UINT_PTR) = &Base::CTimer::NotifyWndTimer) : m_forward(forward)
    {
        static const ATOM atom = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = &TimerHostWindow::WindowProc;
            wc.lpszClassName = "KvTestTimerHost";
            return ::RegisterClass(&wc);
        }();
        (void)atom;
        m_hwnd = ::CreateWindowEx(0, "KvTestTimerHost", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, this);
        EXPECT_NE(m_hwnd, nullptr);
    }
    ~TimerHostWindow()
    {
        if (m_hwnd)
            ::DestroyWindow(m_hwnd);
    }
    TimerHostWindow(const TimerHostWindow&) = delete;
    TimerHostWindow& operator=(const TimerHostWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    const std::vector<UINT_PTR>& SeenIds() const { return m_seen; }

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            ::SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TimerHostWindow*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (message == WM_TIMER && self) {
            self->m_seen.push_back(static_cast<UINT_PTR>(wParam));
            self->m_forward(static_cast<UINT_PTR>(wParam));
            return 0;
        }
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }

    void (*m_forward)(UINT_PTR);
    HWND m_hwnd = nullptr;
    std::vector<UINT_PTR> m_seen;
};

}  // namespace kvtest
