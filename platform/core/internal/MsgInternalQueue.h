// ThreadQueue: the message queue of one thread, and LoopDriver: how that thread waits.
//
// A ThreadQueue holds posted messages (our own deques, not one Qt event per message),
// messages sent from other threads, the quit request and the thread's timers under one
// mutex; the owner takes posted messages over in batches into a list only it touches.
// It is created by the first message-core call on its thread, kept by a thread_local
// holder and by the records of its windows, and shut down when the thread ends.
// Other threads only push into it (Post, Send, SetTimer); retrieval, dispatch, waiting and
// fd watches are for the owner thread alone.
// The driver is the owner thread's way to sleep and be woken: ppoll() on an eventfd for
// threads running the layer's own loop, a drain QEvent plus a timer on the thread of the
// QCoreApplication.
// Locking: a queue mutex is never held while taking another queue's mutex or the window
// registry's mutex (the registry may be held while taking a queue mutex).
#pragma once

#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/internal/MsgInternalTimers.h"
#include "platform/core/internal/MsgNodeCache.h"
#include "platform/core/Types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::detail {

class ThreadQueue;

// A queue of posted messages whose nodes are reused (MsgNodeCache.h).
using MessageDeque = std::deque<MSG, MessageNodeAllocator<MSG>>;

// gettid() of the calling thread (cached); the number GetCurrentThreadId() returns.
DWORD CurrentThreadId();
// True on the process's main thread.
bool IsMainThread();
// Milliseconds of the steady clock, as GetTickCount (wraps after 49.7 days).
DWORD MessageTime();
// Counts a posted message that was never dispatched (see platform::DroppedMessageCount).
void CountDroppedMessages(uint64_t count);

// Which messages a retrieval call accepts.
class MessageFilter {
public:
    static MessageFilter All() { return MessageFilter(); }
    // hwnd: NULL = any, (HWND)-1 = thread messages only, else that window and its descendants.
    // min/max 0,0 = every message. Empty when hwnd is a dead window.
    static std::optional<MessageFilter> Make(HWND hwnd, UINT first, UINT last);

    bool AcceptsMessage(UINT message) const;
    bool AcceptsWindow(HWND hwnd) const;
    bool Accepts(const MSG& msg) const { return AcceptsMessage(msg.message) && AcceptsWindow(msg.hwnd); }
    // The quit request is a thread message that every message range accepts.
    bool AcceptsQuit() const { return m_mode != Mode::kWindow; }

private:
    enum class Mode { kAny, kThreadOnly, kWindow };
    Mode m_mode = Mode::kAny;
    std::vector<HWND> m_windows;  // the filter window and its descendants (Mode::kWindow)
    UINT m_first = 0;
    UINT m_last = 0;
};

// One cross-thread SendMessage, shared by the sender (who waits) and the owner of the
// target window (who handles it and replies).
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::shared_ptr<ThreadQueue> sender;
    // Guarded by the sender's queue mutex.
    bool done = false;
    bool targetGone = false;  // the window or its thread ended before handling it
    LRESULT result = 0;
};

struct FdWatch {
    FdWatchId id = 0;
    int fd = -1;
    unsigned events = 0;  // kFdRead | kFdWrite
    // On the heap, so that it stays where it is while it runs (the list of watches may grow
    // under it) and is not copied for every event it is called for.
    std::unique_ptr<FdCallback> callback;
};

class LoopDriver {
public:
    virtual ~LoopDriver() = default;

    virtual bool IsQt() const = 0;
    // Any thread, queue mutex held: something arrived for the owner thread; wake it if it
    // sleeps (or make sure it will look at its queue soon). True: the owner sleeps on the
    // queue's wake-up fd, which the caller signals (ThreadQueue::WakeFd), at once or after
    // releasing the mutex.
    [[nodiscard]] virtual bool WakeLocked() = 0;
    // Owner thread; `lock` holds the queue mutex on entry and may have let it go on return (the
    // caller only releases it: a wait that ran watch callbacks does not take it again). Sleeps
    // until woken, a watched fd is ready (its callback has run when this returns), Qt delivered
    // events, or the steady clock reached `deadline` (none: no timeout), to well under a
    // millisecond. May return early.
    virtual void Wait(std::unique_lock<std::mutex>& lock,
                      std::optional<std::chrono::steady_clock::time_point> deadline) = 0;
    // Owner thread, no lock: lets the loop's other sources (fd watches, Qt's events) run
    // without waiting, if it is time to.
    virtual void Yield() = 0;
    // Owner thread, no lock.
    virtual void OnTimersChanged() {}
    // After any change of the watches.
    virtual void OnWatchesChanged() {}
    // Owner thread, queue mutex held, as each watch changes: `watch` was added or changed its
    // events; `id` is being removed. The watch's fd is open during the call.
    virtual void OnWatchSetLocked(const FdWatch&) {}
    virtual void OnWatchRemovedLocked(FdWatchId) {}
    // Any thread, queue mutex held: the fd of watch `id` goes over to another thread (see
    // ThreadQueue::ReleaseWatch).
    virtual void ReleaseWatchLocked(FdWatchId) {}
    // Owner thread, no lock: a retrieval call returns to its caller.
    virtual void AfterRetrieval() {}
};

std::unique_ptr<LoopDriver> MakePollDriver(ThreadQueue& queue);
std::unique_ptr<LoopDriver> MakeQtDriver(ThreadQueue& queue);
// True when the calling thread is the main thread and owns the QCoreApplication.
bool CurrentThreadRunsQtApplication();
// True when the calling thread is the QCoreApplication's and is inside its event loop.
bool CurrentThreadInQtEventLoop();

// The eventfd on which the owner thread sleeps in the layer's own loop. The owner opens it
// (queue mutex held) the first time it sleeps; it is closed only with the queue, so a poster
// that holds the queue may signal it after releasing the mutex.
class WakeFd {
public:
    WakeFd() = default;
    ~WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;

    // Owner thread, queue mutex held: the fd, opened on first use; -1 when the process has
    // no fd left (the owner then looks at its queue now and then instead).
    int OpenLocked();
    bool IsOpenLocked() const { return m_fd >= 0; }
    // Any thread that was told to (LoopDriver::WakeLocked): adds one to the counter.
    void Signal() const;
    // Owner thread: takes the counter back to zero.
    void Reset() const;

private:
    int m_fd = -1;  // written once, under the queue mutex, before anyone is told to signal
};

class ThreadQueue : public std::enable_shared_from_this<ThreadQueue> {
    struct Token {};

public:
    using Clock = std::chrono::steady_clock;

    enum RetrieveFlags : unsigned {
        kRemove = 1u,
        kStopAtQuit = 2u,  // leave a quit request (and what follows it) for GetMessage
    };
    enum class SendResult { kReplied, kTargetGone, kTimedOut };

    // The calling thread's queue, created on first use; nullptr once the thread is ending.
    static ThreadQueue* Current();
    // The queue of a thread that has one (nullptr otherwise).
    static std::shared_ptr<ThreadQueue> ForThread(DWORD threadId);

    ThreadQueue(Token, DWORD threadId);
    ~ThreadQueue();
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    DWORD ThreadId() const { return m_threadId; }
    bool IsOwnerThread() const { return CurrentThreadId() == m_threadId; }

    // --- Any thread ---------------------------------------------------------------
    // False once the thread has ended.
    bool Post(const MSG& msg);
    // Window timers may be set from any thread; false once the thread has ended.
    bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
    bool KillTimer(HWND hwnd, UINT_PTR id);
    bool HasTimer(HWND hwnd, UINT_PTR id) const;

    // --- The sending thread, on its own queue ----------------------------------------
    // Queues the message on `target` and waits for the reply (handling messages sent to
    // this thread meanwhile unless SMTO_BLOCK), or until `deadline`.
    SendResult Send(ThreadQueue& target, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                    std::optional<Clock::time_point> deadline, LRESULT* result);

    // --- Owner thread ---------------------------------------------------------------
    void PostQuit(int exitCode);
    // Handles every message sent from other threads that is waiting now.
    void ProcessIncomingSends();
    bool HasIncomingSends() const { return m_sentHint.load(std::memory_order_acquire) != 0; }
    // Next message for the filter: posted ones in order, then the quit request, then WM_TIMER.
    bool Retrieve(const MessageFilter& filter, unsigned flags, MSG* out);
    // A sent message waits, or Retrieve would find something for the filter.
    bool HasRetrievable(const MessageFilter& filter);
    // Sleeps until a sent message arrives or something the filter accepts may be retrievable.
    void WaitForWork(const MessageFilter& filter);
    void Yield();
    void AfterRetrieval();
    // QS_* bits of what is waiting.
    DWORD Status();

    // Window teardown: drop its posted messages (counted), release threads sending to it,
    // stop its timers.
    void PurgePosted(HWND hwnd);
    void AbandonSendsTo(HWND hwnd);
    void KillWindowTimers(HWND hwnd);
    bool TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;

    // How long a wait of the layer's own loop looks for events before it sleeps, while the
    // thread's events follow each other that closely (see platform::SetWaitPolling); zero: it
    // sleeps at once. Owner thread only.
    std::chrono::nanoseconds WaitPollingWindow() const { return m_waitPollingWindow; }
    void SetWaitPollingWindow(std::chrono::nanoseconds window) { m_waitPollingWindow = window; }

    // GetMessage calls running on this thread (nested loops count each).
    int GetMessageDepth() const { return m_getMessageDepth; }
    void EnterGetMessage() { ++m_getMessageDepth; }
    void LeaveGetMessage() { --m_getMessageDepth; }

    // Fd watches.
    FdWatchId AddWatch(int fd, unsigned events, FdCallback callback);
    bool SetWatchEvents(FdWatchId id, unsigned events);
    bool RemoveWatch(FdWatchId id);
    const std::vector<FdWatch>& Watches() const { return m_watches; }
    // The watch `id`, nullptr when there is none; valid until the watches change.
    const FdWatch* FindWatch(FdWatchId id) const;
    // Runs the callback of a watch if it still exists (it may remove itself).
    void RunWatch(FdWatchId id, unsigned readyEvents);
    // Runs the callback of `watch`, one of Watches(); it may remove itself.
    void RunWatch(const FdWatch& watch, unsigned readyEvents);
    // Any thread: the fd of watch `id` is taken over by the calling thread, which may close it
    // from now on; the owner's loop stops waiting for it at once, wherever that can be done
    // from another thread (its epoll set). The owner still removes the watch itself.
    void ReleaseWatch(FdWatchId id);

    bool IsQtDriven() const { return m_qtDriven; }
    void SwitchToQtDriver();
    // The QCoreApplication is being destroyed: go back to the layer's own loop.
    void OnQtApplicationGone();
    // The thread ends: remove its windows, release its senders, refuse further posts.
    void Shutdown();

    // --- For drivers (queue mutex held where named Locked) ------------------------------
    std::mutex& Mutex() { return m_mutex; }
    WakeFd& OwnerWakeFd() { return m_wakeFd; }
    // The nearest timer deadline, if there is a timer.
    std::optional<Clock::time_point> NextTimerDeadlineLocked() { return m_timers.NextDeadline(); }
    size_t PostedCountLocked() const { return m_posted.size() + m_incoming.size(); }
    // Posted or sent messages, a ready timer, or (includeQuit) the quit request wait.
    bool HasDispatchableWorkLocked(bool includeQuit);
    // The driver saw the deadline of the nearest timer pass (its timerfd fired, or its wait
    // timed out): the next look at the timers reads the precise clock.
    void NoteTimerDeadlinePassedLocked() { m_timerDeadlinePassed = true; }

private:
    void SetDriver(std::unique_ptr<LoopDriver> driver);
    bool PushSent(const std::shared_ptr<SentMessage>& sent);
    bool WithdrawSent(const SentMessage* sent);
    static void Reply(SentMessage& sent, LRESULT result, bool targetGone);
    bool HasRetrievableLocked(const MessageFilter& filter);
    // Marks the timers whose deadline passed as ready; reads the precise clock only where one
    // may have passed.
    void CollectExpiredTimersLocked();
    void WakeOwnerLocked();
    // Wakes the driver with the mutex held (for the rarer callers than Post).
    void WakeDriverLocked();
    // After Post released the mutex: signals the wake-up fd now, or when the calling thread's
    // outermost platform::DeferredPostWakeups ends.
    void SignalWakeAfterPost();
    enum class Found { kMessage, kStoppedAtQuit, kNothing };
    // Owner thread: looks through m_posted only (no lock needed).
    Found FindPosted(const MessageFilter& filter, unsigned flags, MSG* out);
    // Owner thread: moves what other threads posted behind m_posted; false when there was nothing.
    bool TakeIncoming();

    const DWORD m_threadId;
    WakeFd m_wakeFd;  // destroyed after the driver that sleeps on it

    mutable std::mutex m_mutex;
    std::condition_variable m_sendCv;  // a thread waiting in Send sleeps here
    int m_sendWaiters = 0;
    bool m_alive = true;
    // Posted messages from any thread, not yet taken over by the owner.
    MessageDeque m_incoming;
    // Set under the mutex when a message enters m_incoming, cleared when the owner takes them
    // over: the owner looks (and takes the mutex) only when something was posted. A post it
    // misses here is seen under the mutex before the owner sleeps.
    std::atomic<bool> m_incomingHint{false};
    std::deque<std::shared_ptr<SentMessage>> m_sent;
    std::atomic<size_t> m_sentHint{0};  // m_sent.size(), readable without the mutex
    bool m_quitPending = false;
    int m_quitCode = 0;
    TimerQueue m_timers;
    bool m_timerDeadlinePassed = false;  // see NoteTimerDeadlinePassedLocked
    std::unique_ptr<LoopDriver> m_driver;
    std::atomic<bool> m_qtDriven{false};  // changes on the owner thread only

    // Owner thread only.
    // Posted messages the owner has taken over from m_incoming in one go, so that a busy
    // consumer does not take the mutex (and contend with posters) once per message. All of
    // them are older than anything in m_incoming.
    MessageDeque m_posted;
    int m_getMessageDepth = 0;
    std::chrono::nanoseconds m_waitPollingWindow{0};
    std::vector<FdWatch> m_watches;
    // Callbacks of watches removed while a callback ran: the removed one may be running, so
    // they go when the outermost callback returns.
    std::vector<std::unique_ptr<FdCallback>> m_retiredCallbacks;
    int m_watchCallbackDepth = 0;  // callbacks running (nested loops inside callbacks count each)
};

}  // namespace platform::detail
