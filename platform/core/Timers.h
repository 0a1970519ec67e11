// Window and thread timers of the message core (SetTimer/KillTimer).
//
// A timer with a window delivers WM_TIMER (wParam = id, lParam = its TIMERPROC or 0) on the
// window's owner thread; any thread may set or kill it. A timer without a window belongs to
// the calling thread: the system picks its id and DispatchMessage of its WM_TIMER (hwnd
// NULL) calls the TIMERPROC there. Timers coalesce: at most one WM_TIMER per timer waits in
// a queue, none is made while posted messages wait, and a stalled thread gets one WM_TIMER
// rather than a burst. Timers of a window die with it; thread timers with their thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

// Starts or replaces (same window and id) a timer firing every `elapseMs` milliseconds
// (raised to USER_TIMER_MINIMUM = 10 ms, capped at USER_TIMER_MAXIMUM).
// With a window: returns the id (1 when the id is 0), or 0 + ERROR_INVALID_WINDOW_HANDLE.
// Without a window: `id` names an existing timer of the calling thread to replace, else a
// new non-zero id is made and returned.
PLATFORM_API UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);

// Stops the timer and removes its pending WM_TIMER. FALSE for an unknown timer
// (ERROR_INVALID_PARAMETER) or a dead window (ERROR_INVALID_WINDOW_HANDLE). Without a
// window, only the calling thread's timers are found.
PLATFORM_API BOOL KillTimer(HWND hwnd, UINT_PTR id);
