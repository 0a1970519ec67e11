// The message queue calls of the message core: posting and sending window messages,
// retrieving them in a message loop and dispatching them to window procedures.
//
// Threads: every thread that owns windows or callback timers, or that retrieves messages,
// gets its own queue the first time it uses one of these calls; the queue is torn down
// when the thread ends (its windows are removed, senders waiting on it get 0, later posts
// fail). Posting and sending work from any thread; retrieval and dispatch run on the
// queue's own thread. The thread of the QCoreApplication is driven by Qt's event loop
// (posted messages are drained from a Qt event, GetMessage/PeekMessage still work there);
// every other thread waits in poll() inside GetMessage/WaitMessage.
// Ownership: queues belong to the message core; callers hold nothing.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <chrono>
#include <cstdint>

// SendMessageTimeout flags.
#define SMTO_NORMAL 0x0000u
#define SMTO_BLOCK 0x0001u  // do not handle messages sent to this thread while waiting
#define SMTO_ABORTIFHUNG 0x0002u
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008u
#define SMTO_ERRORONEXIT 0x0020u

// GetQueueStatus flags.
#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
#define QS_HOTKEY 0x0080u
#define QS_ALLPOSTMESSAGE 0x0100u
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// Queues the message for the window's owner thread. Any thread. FALSE +
// ERROR_INVALID_WINDOW_HANDLE for a dead handle. A NULL window posts a thread message to
// the calling thread. If the window dies before the message is dispatched, the message is
// dropped (see platform::DroppedMessageCount).
PLATFORM_API BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message without a window (hwnd NULL) for a thread that has a queue.
// FALSE + ERROR_INVALID_THREAD_ID when the thread has none (never had, or has ended).
PLATFORM_API BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure and returns its result. On the owner thread the call is
// direct; from another thread the message is queued ahead of posted messages and the caller
// waits, handling messages sent to its own thread meanwhile (two threads sending to each
// other do not deadlock). Returns 0 when the window is dead, or dies, or its thread ends
// while the caller waits.
PLATFORM_API LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// SendMessage with a bound (timeoutMs, milliseconds). Returns nonzero and stores the
// handler's result in *result (may be NULL) on success; 0 + ERROR_TIMEOUT when the bound
// passes (a message not yet taken by the owner is withdrawn, so it is never handled late),
// 0 + ERROR_INVALID_WINDOW_HANDLE when the window is or becomes dead.
PLATFORM_API LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                        UINT timeoutMs, DWORD_PTR* result);

// Retrieves the next message of the calling thread, waiting for one. Sent messages are
// handled first (inside the call), then posted messages in order, then WM_QUIT, then
// WM_TIMER. Filter: hwnd NULL = all, (HWND)-1 = thread messages only, else that window
// and its descendants; min/max 0,0 = every message. Returns 0 for WM_QUIT, -1 on error
// (bad pointer, dead filter window), nonzero otherwise.
PLATFORM_API BOOL GetMessage(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax);

// Like GetMessage but never waits: TRUE when a message was found (removed with PM_REMOVE,
// left in place with PM_NOREMOVE). On the Qt thread it also lets Qt deliver its pending
// events now and then (not with PM_NOYIELD), so a pumping loop keeps the UI alive.
PLATFORM_API BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);

// Calls the window procedure for the message (or the TIMERPROC of a WM_TIMER carrying one)
// and returns its result. A message for a window that died meanwhile is dropped (counted)
// and gives 0.
PLATFORM_API LRESULT DispatchMessage(const MSG* msg);

// Kept for the loops of ported code; key translation is done by the UI layer. Returns FALSE.
PLATFORM_API BOOL TranslateMessage(const MSG* msg);

// Asks the calling thread's loop to end: GetMessage returns 0 with msg.wParam = exitCode.
// On the Qt thread with no GetMessage running, QCoreApplication's loop exits with exitCode.
PLATFORM_API void PostQuitMessage(int exitCode);

// Waits until the calling thread has a message to retrieve (returns at once if it has one).
PLATFORM_API BOOL WaitMessage();

// QS_* bits of what the calling thread's queue holds now (high word and low word alike).
PLATFORM_API DWORD GetQueueStatus(UINT flags);

// TRUE while the calling thread handles a message sent from another thread.
PLATFORM_API BOOL InSendMessage();

namespace platform {

// Makes the calling thread's queue driven by Qt's event loop. Needed only when the
// QCoreApplication was created after this thread first used the message core (the driver
// is chosen when the queue is first used; it also switches by itself at the next retrieval
// call). Returns false when the calling thread is not the QCoreApplication's thread.
// When the QCoreApplication is destroyed the thread falls back to the layer's own loop.
PLATFORM_API bool AttachCurrentThreadToQtLoop();

// For a thread whose events come close together (a relay passing requests and answers on): while
// its waits keep ending within `window`, each wait of its loop looks for the next event that long
// before it sleeps, which spares the wake-up of a sleeping thread (dear in a virtual machine,
// where the idle processor halts) at the price of the processor time spent looking. A wait that
// found nothing within the window sleeps, and so does every wait after it until one ends within
// the window again: at a slower pace the thread sleeps at once. Zero (the default) always sleeps
// at once, and so does a thread that may run on one processor only (looking would hold up the
// very peer it waits for) or whose loop Qt drives. Calling thread only.
PLATFORM_API void SetWaitPolling(std::chrono::microseconds window);

// Number of posted messages dropped since the process started because their window died
// (or their thread ended) before they could be dispatched. For tests and diagnostics.
PLATFORM_API uint64_t DroppedMessageCount();

// While one lives on a thread, the wake-ups that its PostMessage and PostThreadMessage calls owe
// to sleeping threads wait until the outermost one on the thread ends (the messages themselves
// are queued at once). Declared before a lock, it lets a thread post while it holds the lock and
// wake the receivers after releasing it, so that a woken receiver does not run into that lock
// and sleep again at once. Keep its scope short: the receivers sleep on until it ends.
class PLATFORM_API DeferredPostWakeups {
public:
    DeferredPostWakeups();
    ~DeferredPostWakeups();
    DeferredPostWakeups(const DeferredPostWakeups&) = delete;
    DeferredPostWakeups& operator=(const DeferredPostWakeups&) = delete;
};

}  // namespace platform
