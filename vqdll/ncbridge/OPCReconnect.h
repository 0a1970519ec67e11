// The pieces of the connection's way to an OPC server it does not reach: one lost after
// connecting, or one not there yet when Connect tried it. COPCReconnectWaits: the bounds of the
// waits between attempts, process-wide (500 ms, doubled after each failed attempt up to 5000 ms).
// COPCReconnectBackoff: the waits of one connection, the first again once the server is back.
// COPCReconnectTimer: the one-shot timer on the connection window that starts the next attempt,
// so that the waits never block the connection's thread.
// Thread: the connection's thread. The backoff and the timer are owned by the connection.
#pragma once

#include "vqlib/vqbas/BaseTimer.h"

#include "platform/core/Types.h"

#include <algorithm>
#include <functional>
#include <utility>

struct COPCReconnectWaits {
    DWORD firstMs = 500;
    DWORD longestMs = 5000;
};

// The bounds in force, read at each wait: the values above, or shorter ones while a test program
// asks for them (testing/ShortReconnectWaits.h). The library's own; it exports no way to change them.
COPCReconnectWaits OPCReconnectWaits();

class COPCReconnectBackoff {
public:
    // The wait before the next attempt; the one after it doubles, up to the longest.
    DWORD Next()
    {
        const COPCReconnectWaits waits = OPCReconnectWaits();
        const DWORD wait = std::min(m_bFirst ? waits.firstMs : m_NextWaitMs, waits.longestMs);
        m_bFirst = false;
        m_NextWaitMs = std::min(wait * 2, waits.longestMs);
        return wait;
    }
    void Reset() { m_bFirst = true; }

private:
    bool m_bFirst = true;
    DWORD m_NextWaitMs = 0;
};

class COPCReconnectTimer final : public Base::CTimer {
public:
    explicit COPCReconnectTimer(std::function<void()> onDue) : m_OnDue(std::move(onDue)) {}

    // One tick after `waitMs` on `window`'s thread; replaces a wait still running.
    void StartOnce(DWORD waitMs, HWND window)
    {
        Stop();
        SetTimer(static_cast<int>(waitMs), 1, window);
        Start();
    }
    void OnTimer() override { m_OnDue(); }

private:
    std::function<void()> m_OnDue;
};
