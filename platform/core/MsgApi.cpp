// The Win32-shaped message calls over the per-thread queues.
#include "platform/core/Messages.h"
#include "platform/core/MessageLoopState.h"

#include "platform/core/LastError.h"
#include "platform/core/internal/MsgInternalQueue.h"
#include "platform/core/internal/MsgInternalWindow.h"

#include <sched.h>

using platform::detail::CurrentThreadId;
using platform::detail::MessageFilter;
using platform::detail::MessageTime;
using platform::detail::ThreadQueue;
using platform::detail::WindowRecord;
using platform::detail::WindowRegistry;

namespace {

// Counts a running GetMessage (the Qt drain leaves WM_QUIT to it) and lets the driver look
// at what is left when it returns.
class GetMessageScope {
public:
    explicit GetMessageScope(ThreadQueue& queue) : m_queue(queue) { m_queue.EnterGetMessage(); }
    ~GetMessageScope()
    {
        // The count drops first, so AfterRetrieval runs when this GetMessage no longer counts as
        // running.
        m_queue.LeaveGetMessage();
        m_queue.AfterRetrieval();
    }
    // A copy would leave the same GetMessage twice.
    GetMessageScope(const GetMessageScope&) = delete;
    GetMessageScope& operator=(const GetMessageScope&) = delete;

private:
    ThreadQueue& m_queue;
};

// Gives the caller's own queue, or null with the last error set, so callers only have to return
// their failure value.
ThreadQueue* CallingThreadQueue()
{
    ThreadQueue* queue = ThreadQueue::Current();
    if (!queue)
        SetLastError(ERROR_INVALID_THREAD_ID);  // the thread is ending
    return queue;
}

// Sends on the owner thread directly, else through the owner's queue.
ThreadQueue::SendResult SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                                     std::optional<ThreadQueue::Clock::time_point> deadline, LRESULT* result)
{
    *result = 0;
    // Declared outside the block so that the window's record is let go before the wait, while the
    // queue itself stays alive even if its thread ends meanwhile.
    std::shared_ptr<ThreadQueue> target;
    {
        // The reference keeps the record alive while its procedure runs.
        const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(hwnd);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return ThreadQueue::SendResult::kTargetGone;
        }
        // A direct call ignores flags and deadline: SendMessageTimeout to a window of the calling
        // thread takes as long as the procedure does.
        if (record->threadId == CurrentThreadId()) {
            *result = record->Call(message, wParam, lParam);
            return ThreadQueue::SendResult::kReplied;
        }
        target = record->queue;
    }
    ThreadQueue* self = CallingThreadQueue();
    if (!self)
        return ThreadQueue::SendResult::kTargetGone;
    // Waits on the caller's own queue, which lets it handle messages sent to it in the meantime. A
    // reply leaves the last error as it was.
    const ThreadQueue::SendResult outcome = self->Send(*target, hwnd, message, wParam, lParam, flags, deadline, result);
    if (outcome == ThreadQueue::SendResult::kTargetGone)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    else if (outcome == ThreadQueue::SendResult::kTimedOut)
        SetLastError(ERROR_TIMEOUT);
    return outcome;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The time is taken when the message is posted, not when it is retrieved; the point is left at
    // 0,0.
    const MSG msg{hwnd, message, wParam, lParam, MessageTime(), POINT{0, 0}};
    if (!hwnd) {
        ThreadQueue* queue = CallingThreadQueue();
        return queue && queue->Post(msg) ? TRUE : FALSE;
    }
    // Stays false when the window is not found as well as when its queue refuses the message; both
    // are reported as a bad handle.
    bool posted = false;
    {
        // The registry stays locked while pushing, so a concurrent DestroyWindow either refuses
        // this post or purges it; the owner is woken once it is unlocked.
        const platform::DeferredPostWakeups wakeups;
        WindowRegistry::Instance().WithRecord(hwnd, [&](WindowRecord& record) { posted = record.queue->Post(msg); });
    }
    if (!posted) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The reference keeps the queue valid if its thread ends between the lookup and the post; a
    // refused post then gives the same error as a missing queue.
    const std::shared_ptr<ThreadQueue> queue = ThreadQueue::ForThread(threadId);
    if (!queue || !queue->Post(MSG{nullptr, message, wParam, lParam, MessageTime(), POINT{0, 0}})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // No deadline, so the wait is unbounded. The outcome is dropped: a 0 may be a real reply or a
    // dead window.
    SendToWindow(hwnd, message, wParam, lParam, SMTO_NORMAL, std::nullopt, &result);
    return result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result)
{
    // Fixed once as a point in time, so the lookup counts against the bound and repeated waits
    // cannot stretch it.
    const auto deadline = ThreadQueue::Clock::now() + std::chrono::milliseconds(timeoutMs);
    LRESULT value = 0;
    const ThreadQueue::SendResult outcome = SendToWindow(hwnd, message, wParam, lParam, flags, deadline, &value);
    // Written on failure too. The return value tells success apart, so a handler that replied 0
    // still makes this call return 1.
    if (result)
        *result = static_cast<DWORD_PTR>(value);
    return outcome == ThreadQueue::SendResult::kReplied ? 1 : 0;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        // This is nonzero, so a loop that tests only for nonzero would carry on after an error;
        // test for greater than 0.
        return -1;
    }
    ThreadQueue* queue = CallingThreadQueue();
    if (!queue)
        return -1;
    const std::optional<MessageFilter> filter = MessageFilter::Make(hwnd, msgFilterMin, msgFilterMax);
    if (!filter) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // Entered after the argument checks, so the error returns above never touch the count. It ends
    // on return, once the message has been stored.
    GetMessageScope scope(*queue);
    for (;;) {
        queue->Yield();
        // Must come before Retrieve, so that sent messages are handled ahead of posted ones.
        queue->ProcessIncomingSends();
        if (queue->Retrieve(*filter, ThreadQueue::kRemove, msg))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Waking does not promise a match: it may have been for a sent message, so the loop starts
        // over.
        queue->WaitForWork(*filter);
    }
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ThreadQueue* queue = CallingThreadQueue();
    if (!queue)
        return FALSE;
    const std::optional<MessageFilter> filter = MessageFilter::Make(hwnd, msgFilterMin, msgFilterMax);
    if (!filter) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(removeMsg & PM_NOYIELD))
        queue->Yield();
    queue->ProcessIncomingSends();
    // Without PM_REMOVE the message stays queued, and the next call can find the same one again.
    const bool found = queue->Retrieve(*filter, (removeMsg & PM_REMOVE) ? ThreadQueue::kRemove : 0u, msg);
    // Called directly because PeekMessage uses no GetMessageScope and so does not count as a
    // running GetMessage.
    queue->AfterRetrieval();
    return found ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A WM_TIMER with lParam 0 goes on to the window procedure below; one that carries a procedure
    // ends here, even when it names a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a live timer of this thread was set with is ever called.
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        ThreadQueue* queue = ThreadQueue::Current();
        if (queue && queue->TimerHasProc(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, MessageTime());
        return 0;
    }
    if (!msg->hwnd)
        return 0;  // a thread message: the loop that retrieved it handles it
    // The reference keeps the record alive while its procedure runs, even when the
    // procedure destroys the window.
    const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(msg->hwnd);
    if (!record) {
        platform::detail::CountDroppedMessages(1);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window procedure runs only on the thread that owns the window; a message handed to another
    // thread's loop is refused, not passed on.
    if (record->threadId != CurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return record->Call(msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* /*msg*/)
{
    return FALSE;
}

void PostQuitMessage(int exitCode)
{
    if (ThreadQueue* queue = ThreadQueue::Current())
        queue->PostQuit(exitCode);
}

BOOL WaitMessage()
{
    ThreadQueue* queue = CallingThreadQueue();
    if (!queue)
        return FALSE;
    const MessageFilter all = MessageFilter::All();
    for (;;) {
        queue->ProcessIncomingSends();
        // Only looks, so the message is still there for the caller's next GetMessage. Handling a
        // sent message does not end the wait.
        if (queue->HasRetrievable(all))
            break;
        queue->WaitForWork(all);
    }
    queue->AfterRetrieval();
    return TRUE;
}

DWORD GetQueueStatus(UINT flags)
{
    ThreadQueue* queue = CallingThreadQueue();
    if (!queue)
        return 0;
    const DWORD status = queue->Status() & flags & 0xFFFFu;
    // With only a posted message waiting and QS_ALLINPUT asked for, the result is 0x00080008.
    return (status << 16) | status;
}

namespace platform {

namespace {

// Whether the calling thread may run on more than one processor.
bool MayRunOnSeveralProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Pid 0 means the calling thread. What counts is where it may run, not how many processors
    // exist: pinned to one of eight, it gets false.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return true;  // unknown: as most machines are
    return CPU_COUNT(&allowed) > 1;
}

}  // namespace

void SetWaitPolling(std::chrono::microseconds window)
{
    ThreadQueue* queue = ThreadQueue::Current();
    if (!queue)
        return;
    // A zero or negative window turns polling off. The processors are checked only now, so a
    // thread whose affinity changes later must call this again.
    const bool polls = window.count() > 0 && MayRunOnSeveralProcessors();
    queue->SetWaitPollingWindow(polls ? std::chrono::nanoseconds(window) : std::chrono::nanoseconds(0));
}

bool CurrentThreadRunsMessageLoop()
{
    // Asked first because Qt's loop drains posted messages without any GetMessage running, so the
    // depth below would miss it.
    if (detail::CurrentThreadInQtEventLoop())
        return true;
    const ThreadQueue* queue = ThreadQueue::Current();
    return queue && queue->GetMessageDepth() > 0;
}

}  // namespace platform
