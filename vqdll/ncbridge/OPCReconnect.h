// The pieces of the connection's way back to a lost OPC server. COPCReconnectBackoff: the waits
// between attempts, 500 ms doubled after each failed attempt up to 5000 ms, the first again once
// the server is back. COPCReconnectTimer: the one-shot timer on the connection window that starts
// the next attempt, so that the waits never block the connection's thread.
// Thread: the connection's thread. Owned by the connection.
#pragma once

#include "vqlib/vqbas/BaseTimer.h"

#include "platform/core/Types.h"

#include <algorithm>
#include <functional>
#include <utility>

class COPCReconnectBackoff {
public:
    static constexpr DWORD kFirstWaitMs = 500;
    static constexpr DWORD kLongestWaitMs = 5000;

    // The wait before the next attempt; the one after it doubles.
    DWORD Next()
    {
        const DWORD wait = m_NextWaitMs;
        m_NextWaitMs = std::min(m_NextWaitMs * 2, kLongestWaitMs);
        return wait;
    }
    void Reset() { m_NextWaitMs = kFirstWaitMs; }

private:
    DWORD m_NextWaitMs = kFirstWaitMs;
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
