// Base::CTimer, the timer base class of every deliverable: delivers ticks to the virtual
// OnTimer, a fixed number of them or without end, in one of two modes:
//  - window mode: a system timer of the window given to SetTimer; that window's WM_TIMER
//    handler forwards each tick to Base::CTimer::NotifyWndTimer (of its own deliverable);
//  - callback mode (no window): a thread timer whose callback is Base::CTimer::TimerProc; the
//    thread that called Start must run a message loop, and OnTimer runs there.
//
// Threads: every operation may be called from any thread. All timers of one deliverable share
// one recursive lock (the timer lock) and its lists of running timers; OnTimer is always
// called after that lock has been left, so it may start, stop or set any timer. A tick that
// has left the lock may still reach OnTimer after a Stop from another thread: the timer object
// must outlive that call.
// Ownership: the timer object belongs to whoever declares it; the timer lists and their records
// belong to the deliverable's timer state (the first timer object creates them, the last one
// deletes them). Each deliverable carries its own copy of this state.
#pragma once

#include "platform/core/Types.h"

namespace Base {

class CTimer {
public:
    // The identity of one running system timer.
    struct CTimerID {
        enum EMode : int { None = 0, Callback = 1, Window = 2 };
        UINT_PTR ID = 0;  // system timer identifier
        EMode m_Mode = None;
    };

    // Interval 0, endless count (-1), inactive, callback mode (no window).
    CTimer();
    // A timer still running is reported ("Stop timer before you destroy timer object)") and
    // stopped.
    virtual ~CTimer();
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    // Stores the window (null: callback mode) in every case; with msTimeout (ms) not 0 also
    // stores interval and tick count (-1 endless, n > 0 ticks) and returns true, with 0 keeps
    // the previous ones and returns false. Neither starts, stops nor restarts the timer.
    bool SetTimer(int msTimeout, int nCount, HWND hWnd = nullptr);
    // (Re)starts the timer with the stored settings; false when the system refused it.
    bool Start();
    // Stops a running timer; nothing for an inactive one.
    void Stop();
    bool IsActive();
    // The identity of the running system timer (ID 0, mode None when inactive).
    CTimerID GetTimerID();

    // One delivered tick; never called under the timer lock. The last tick of a counted timer
    // arrives when the timer is already inactive, so OnTimer may start it again.
    virtual void OnTimer() = 0;

    // For the WM_TIMER handler of every window that hosts window-mode timers (event id = wParam).
    static void NotifyWndTimer(UINT_PTR nIDEvent);
    // The system callback of callback-mode timers; only the event id is used.
    static void TimerProc(HWND hWnd, UINT message, UINT_PTR nIDEvent, DWORD time);

    // Diagnostics of this deliverable's timer state, read under the timer lock.
    static int GetTimerObjectCount();  // timer objects alive
    static int GetActiveTimerCount();  // timers running

    // The record of one running timer; internal to the timer state (BaseTimer.cpp).
    class CTimerMapper;

private:
    friend class CTimerState;

    int m_msInterval = 0;  // ms
    int m_nCount = -1;     // ticks per start; -1 endless
    BOOL m_IsActive = FALSE;
    HWND m_hWnd = nullptr;              // receives WM_TIMER; null: callback mode
    CTimerMapper* m_pMapper = nullptr;  // this timer's record while it runs
};

}  // namespace Base
