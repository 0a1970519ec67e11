// ThreadQueue: one thread's posted and sent messages, quit request and timers.
#include "platform/core/internal/MsgInternalQueue.h"

#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalWindow.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>
#include <unordered_map>

namespace platform::detail {

namespace {

std::atomic<uint64_t> g_droppedMessages{0};

// Threads with a queue, for PostThreadMessage. Never destroyed (threads may exit late).
struct QueueDirectory {
    // Guards byThread, and is held just long enough to find, insert or erase one entry.
    std::mutex mutex;
    // Shared ownership lets a poster keep using a queue it looked up while that queue's thread
    // ends. The queue object then survives, but its m_alive is false and Post returns false.
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> byThread;

    static QueueDirectory& Instance()
    {
        static QueueDirectory* directory = new QueueDirectory;
        return *directory;
    }
};

// Owns the calling thread's queue and shuts it down when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder();
};

// Trivially destructible, so it can still be read by thread_local destructors that run
// after the holder's.
thread_local bool t_queueEnded = false;
// Constructed when Current first touches it on a thread, so its destructor runs on threads that
// got that far.
thread_local QueueHolder t_holder;
thread_local int t_inSendMessage = 0;  // depth of cross-thread sent messages being handled

// Wake-ups held back by platform::DeferredPostWakeups on this thread. The depth is trivially
// destructible, so a post from a late thread_local destructor still reads it (as 0).
thread_local int t_deferredWakeupDepth = 0;
struct DeferredWakeups {
    // The array is fixed so that holding a wake-up back allocates nothing. When all 8 slots are
    // taken, further wake-ups are signalled at once.
    static constexpr size_t kCapacity = 8;
    std::array<std::shared_ptr<ThreadQueue>, kCapacity> queues;  // the first `count` are owed a wake-up
    size_t count = 0;
};
thread_local DeferredWakeups t_deferredWakeups;

QueueHolder::~QueueHolder()
{
    // Set before Shutdown so that code calling Current during the teardown gets null instead of a
    // half-closed queue or a fresh one.
    t_queueEnded = true;
    if (queue) {
        queue->Shutdown();
        queue.reset();
    }
}

// Marks the thread as handling a message sent from another thread.
class InSendScope {
public:
    InSendScope() { ++t_inSendMessage; }
    ~InSendScope() { --t_inSendMessage; }
    InSendScope(const InSendScope&) = delete;
    InSendScope& operator=(const InSendScope&) = delete;
};

}  // namespace

// --- WakeFd ------------------------------------------------------------------------------

WakeFd::~WakeFd()
{
    if (m_fd >= 0)
        close(m_fd);
}

// Creates the eventfd on the first call and returns the same one afterwards. If creation fails the
// result is -1 and the next call tries again.
int WakeFd::OpenLocked()
{
    if (m_fd < 0)
        m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return m_fd;
}

// Adds 1 to the eventfd counter. Signals that come before the sleeper reads it merge: three calls
// leave the counter at 3, and that is still one wake-up.
void WakeFd::Signal() const
{
    const uint64_t one = 1;
    ssize_t written;
    do {
        written = write(m_fd, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
    // EAGAIN means the counter is already non-zero: the sleeper wakes anyway.
}

// One read returns the whole counter and sets it to zero, so a single call clears any number of
// signals. With the counter already at zero the non-blocking read fails with EAGAIN and the loop
// ends without sleeping.
void WakeFd::Reset() const
{
    uint64_t value = 0;
    ssize_t got;
    do {
        got = read(m_fd, &value, sizeof value);
    } while (got < 0 && errno == EINTR);
}

DWORD CurrentThreadId()
{
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

// On Linux the main thread's id equals the process id, which is what the comparison relies on.
bool IsMainThread()
{
    // getpid() is a system call: asked once per thread.
    thread_local const bool isMain = static_cast<pid_t>(CurrentThreadId()) == getpid();
    return isMain;
}

DWORD MessageTime()
{
    return GetTickCount();
}

void CountDroppedMessages(uint64_t count)
{
    // Relaxed is enough because this is a plain tally: no other data is published through it.
    g_droppedMessages.fetch_add(count, std::memory_order_relaxed);
}

// --- MessageFilter -------------------------------------------------------------------

std::optional<MessageFilter> MessageFilter::Make(HWND hwnd, UINT first, UINT last)
{
    MessageFilter filter;
    filter.m_first = first;
    filter.m_last = last;
    // An hwnd of -1 asks for messages that belong to the thread and to no window. A null hwnd sets
    // no mode here and leaves the filter's default.
    if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        filter.m_mode = Mode::kThreadOnly;
    } else if (hwnd) {
        filter.m_mode = Mode::kWindow;
        filter.m_windows = WindowRegistry::Instance().Subtree(hwnd);
        // A window without even itself in its subtree is not registered, so the caller gets no
        // filter rather than one that can never match.
        if (filter.m_windows.empty())
            return std::nullopt;
    }
    return filter;
}

bool MessageFilter::AcceptsMessage(UINT message) const
{
    // A range of 0 to 0 means no range at all. Otherwise both ends are included, so first and last
    // both equal to WM_TIMER accept just that message, and a first above last accepts nothing.
    if (m_first == 0 && m_last == 0)
        return true;
    return message >= m_first && message <= m_last;
}

bool MessageFilter::AcceptsWindow(HWND hwnd) const
{
    switch (m_mode) {
    case Mode::kAny:
        return true;
    case Mode::kThreadOnly:
        return hwnd == nullptr;
    case Mode::kWindow:
        return std::find(m_windows.begin(), m_windows.end(), hwnd) != m_windows.end();
    }
    return false;
}

// --- ThreadQueue: creation and lookup ---------------------------------------------------

ThreadQueue::ThreadQueue(Token, DWORD threadId) : m_threadId(threadId) {}

ThreadQueue::~ThreadQueue() = default;

// Finds the calling thread's queue, creating it on first use. Returns null once the thread's
// holder has been destroyed, so callers running late in thread exit must check. The pointer is
// borrowed: t_holder keeps the queue alive.
ThreadQueue* ThreadQueue::Current()
{
    if (t_queueEnded)
        return nullptr;
    QueueHolder& holder = t_holder;
    if (!holder.queue) {
        auto queue = std::make_shared<ThreadQueue>(Token{}, CurrentThreadId());
        // The driver goes in before the queue enters the directory, so other threads cannot find a
        // queue that has yet to get its first driver.
        if (CurrentThreadRunsQtApplication())
            queue->SwitchToQtDriver();
        else
            queue->SetDriver(MakePollDriver(*queue));
        {
            QueueDirectory& directory = QueueDirectory::Instance();
            std::lock_guard lock(directory.mutex);
            directory.byThread[queue->m_threadId] = queue;
        }
        holder.queue = std::move(queue);
    } else if (!holder.queue->m_qtDriven && IsMainThread() && CurrentThreadRunsQtApplication()) {
        // The QCoreApplication was created after this thread's first call.
        holder.queue->SwitchToQtDriver();
    }
    return holder.queue.get();
}

// Gives null for a thread that never called Current or whose queue has shut down. The queue can
// still shut down right after the lookup, so the result of Post or PushSent has to be checked as
// well.
std::shared_ptr<ThreadQueue> ThreadQueue::ForThread(DWORD threadId)
{
    QueueDirectory& directory = QueueDirectory::Instance();
    std::lock_guard lock(directory.mutex);
    const auto it = directory.byThread.find(threadId);
    return it != directory.byThread.end() ? it->second : nullptr;
}

// Swaps the loop driver on the owner thread. The watches, queued messages and timers live in the
// queue and not in the driver, so they survive the swap and the new driver is told about them
// here.
void ThreadQueue::SetDriver(std::unique_ptr<LoopDriver> driver)
{
    std::unique_ptr<LoopDriver> old;
    {
        std::lock_guard lock(m_mutex);
        old = std::move(m_driver);
        m_driver = std::move(driver);
        m_qtDriven = m_driver->IsQt();
        // The new driver starts with no watches, so the current set is replayed to it under the
        // same lock that installs it.
        for (const FdWatch& watch : m_watches)
            m_driver->OnWatchSetLocked(watch);
        // Whatever arrived meanwhile must not wait for the next post.
        if (!m_posted.empty() || !m_incoming.empty() || !m_sent.empty() || m_quitPending)
            WakeDriverLocked();
    }
    // The old driver goes on the owner thread, outside the lock (Qt objects, fds).
    old.reset();
    m_driver->OnWatchesChanged();
    m_driver->OnTimersChanged();
}

void ThreadQueue::SwitchToQtDriver()
{
    if (!m_qtDriven)
        SetDriver(MakeQtDriver(*this));
}

void ThreadQueue::OnQtApplicationGone()
{
    if (m_qtDriven)
        SetDriver(MakePollDriver(*this));
}

void ThreadQueue::Shutdown()
{
    // Windows still owned by the ending thread: their procedures may live in code that is
    // already torn down, so records are removed without sending any message.
    std::vector<std::shared_ptr<WindowRecord>> windows = WindowRegistry::Instance().RemoveOwnedBy(this);
    for (const std::shared_ptr<WindowRecord>& window : windows)
        window->windowClass->windowCount.fetch_sub(1);
    windows.clear();

    std::deque<std::shared_ptr<SentMessage>> senders;
    std::unique_ptr<LoopDriver> driver;
    {
        std::lock_guard lock(m_mutex);
        // Changed under the mutex, which divides callers in two: a Post or PushSent that got in
        // earlier is in the lists emptied below, and a later one sees false and is refused. No
        // sender is left waiting for an answer.
        m_alive = false;
        CountDroppedMessages(m_posted.size() + m_incoming.size());
        m_posted.clear();
        m_incoming.clear();
        senders.swap(m_sent);
        m_sentHint.store(0, std::memory_order_release);
        m_quitPending = false;
        m_timers.Clear();
        // Moved out so that its destructor runs after the mutex is released.
        driver = std::move(m_driver);
    }
    // Done without holding m_mutex, since Reply locks the sender's mutex. Two threads ending while
    // each has a message from the other would deadlock if both held their own.
    for (const std::shared_ptr<SentMessage>& sent : senders)
        Reply(*sent, 0, true);
    {
        QueueDirectory& directory = QueueDirectory::Instance();
        std::lock_guard lock(directory.mutex);
        const auto it = directory.byThread.find(m_threadId);
        // The entry is compared with this queue because thread ids are reused: an entry made by a
        // newer thread with the same id must stay.
        if (it != directory.byThread.end() && it->second.get() == this)
            directory.byThread.erase(it);
    }
    m_watches.clear();
    driver.reset();
}

// --- Any thread ----------------------------------------------------------------------

void ThreadQueue::WakeOwnerLocked()
{
    // The owner can be asleep in two places: on the condition variable inside Send, or in the
    // driver's wait. A sent message has to reach it in either, while a post needs just the driver.
    if (m_sendWaiters > 0)
        m_sendCv.notify_all();
    WakeDriverLocked();
}

void ThreadQueue::WakeDriverLocked()
{
    // The eventfd is written only when the driver's WakeLocked returns true.
    if (m_driver && m_driver->WakeLocked())
        m_wakeFd.Signal();
}

bool ThreadQueue::Post(const MSG& msg)
{
    bool signal = false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_alive)
            return false;
        // Goes to m_incoming and not m_posted, because the owner searches m_posted without the
        // mutex. TakeIncoming later moves it across.
        m_incoming.push_back(msg);
        m_incomingHint.store(true, std::memory_order_relaxed);
        signal = m_driver && m_driver->WakeLocked();
    }
    // Outside the mutex: the woken owner takes it first thing.
    if (signal)
        SignalWakeAfterPost();
    return true;
}

void ThreadQueue::SignalWakeAfterPost()
{
    // Inside a DeferredPostWakeups scope the message is already queued, and just the signal is
    // held back. The list is not searched for duplicates, so one queue may fill several slots.
    if (t_deferredWakeupDepth > 0) {
        DeferredWakeups& deferred = t_deferredWakeups;
        if (deferred.count < DeferredWakeups::kCapacity) {
            // The reference keeps the queue, and so its fd, until the wake-up is given.
            deferred.queues[deferred.count++] = shared_from_this();
            return;
        }
    }
    m_wakeFd.Signal();
}

bool ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    // Intervals outside the limits are pulled to the nearest one and not rejected. With the Win32
    // minimum of 10 ms, a request for 0 ms gives a 10 ms timer.
    const UINT clamped = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    {
        std::lock_guard lock(m_mutex);
        if (!m_alive)
            return false;
        m_timers.Set(hwnd, id, std::chrono::milliseconds(clamped), proc, Clock::now());
        if (!IsOwnerThread())
            WakeDriverLocked();  // the owner re-reads its nearest deadline
    }
    // The driver is told after the mutex is released. On another thread the wake-up above takes
    // the place of this call, since driver callbacks of this kind belong to the owner.
    if (IsOwnerThread() && m_driver)
        m_driver->OnTimersChanged();
    return true;
}

// The driver is not told. A wait armed for the removed deadline merely ends early and finds no
// timer ready.
bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard lock(m_mutex);
    return m_timers.Kill(hwnd, id);
}

bool ThreadQueue::HasTimer(HWND hwnd, UINT_PTR id) const
{
    std::lock_guard lock(m_mutex);
    return m_timers.Contains(hwnd, id);
}

bool ThreadQueue::TimerHasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const
{
    std::lock_guard lock(m_mutex);
    return m_timers.HasProc(hwnd, id, proc);
}

// --- Sent messages ----------------------------------------------------------------------

bool ThreadQueue::PushSent(const std::shared_ptr<SentMessage>& sent)
{
    std::lock_guard lock(m_mutex);
    if (!m_alive)
        return false;
    m_sent.push_back(sent);
    // Stored under the mutex after each change to m_sent, so the hint can be read without the lock
    // and still follow the list.
    m_sentHint.store(m_sent.size(), std::memory_order_release);
    WakeOwnerLocked();
    return true;
}

// Returns false when the target has already popped the message, which means it is being handled or
// has been answered.
bool ThreadQueue::WithdrawSent(const SentMessage* sent)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_sent.begin(), m_sent.end(), [&](const auto& item) { return item.get() == sent; });
    if (it == m_sent.end())
        return false;
    m_sent.erase(it);
    m_sentHint.store(m_sent.size(), std::memory_order_release);
    return true;
}

// Completes a sent message from whichever thread dealt with it. The caller must not hold its own
// queue's mutex, because this takes the sender's.
void ThreadQueue::Reply(SentMessage& sent, LRESULT result, bool targetGone)
{
    ThreadQueue& sender = *sent.sender;
    // Send tests done under this same mutex. Setting it and notifying under the lock means the
    // reply cannot fall between that test and the wait.
    std::lock_guard lock(sender.m_mutex);
    sent.done = true;
    sent.result = result;
    sent.targetGone = targetGone;
    if (sender.m_sendWaiters > 0)
        sender.m_sendCv.notify_all();
}

// Runs on the sending thread, with this as that thread's own queue. It puts the message on the
// target's list, then sleeps on its own condition variable until Reply marks it done, the deadline
// passes or a message sent to this thread needs handling.
ThreadQueue::SendResult ThreadQueue::Send(ThreadQueue& target, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT flags, std::optional<Clock::time_point> deadline, LRESULT* result)
{
    // Shared by both threads because either may let go last: after a timeout the sender returns
    // while the target may still be holding the message.
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = shared_from_this();
    if (!target.PushSent(sent)) {
        *result = 0;
        return SendResult::kTargetGone;
    }

    std::unique_lock lock(m_mutex);
    while (!sent->done) {
        // Messages sent to this thread are handled while it waits: two threads sending to
        // each other then both make progress.
        if (!(flags & SMTO_BLOCK) && !m_sent.empty()) {
            // ProcessIncomingSends locks m_mutex itself and runs window procedures, so the lock
            // must be dropped first. The loop then tests done again, as the reply may have come
            // meanwhile.
            lock.unlock();
            ProcessIncomingSends();
            lock.lock();
            continue;
        }
        // Raised just around the wait and under the mutex, so PushSent and Reply notify only when
        // this thread really sleeps here.
        ++m_sendWaiters;
        bool timedOut = false;
        // The deadline is a fixed point in time, so spurious wake-ups and messages handled in
        // between do not extend it. Without one the wait is unbounded.
        if (deadline)
            timedOut = m_sendCv.wait_until(lock, *deadline) == std::cv_status::timeout;
        else
            m_sendCv.wait(lock);
        --m_sendWaiters;
        if (timedOut && !sent->done) {
            // WithdrawSent locks the target's mutex. Keeping this one locked could deadlock two
            // threads whose sends to each other time out together.
            lock.unlock();
            // Not taken yet: withdraw it, so its lParam (often pointing into the caller's
            // frame) is never used after the caller returned.
            target.WithdrawSent(sent.get());
            lock.lock();
            // Tested again because the reply may have arrived while the lock was released, and
            // then it is used despite the timeout. A reply that comes later still is written to
            // the shared SentMessage and not to the caller's result.
            if (!sent->done) {
                *result = 0;
                return SendResult::kTimedOut;
            }
        }
    }
    *result = sent->result;
    return sent->targetGone ? SendResult::kTargetGone : SendResult::kReplied;
}

// Handles the waiting messages oldest first, one per pass, with the mutex free while the window
// procedure runs. The procedure may itself send, and so come back here through Send.
void ThreadQueue::ProcessIncomingSends()
{
    while (HasIncomingSends()) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard lock(m_mutex);
            // Looked at again under the lock, since a timed-out sender may have withdrawn the last
            // message after the loop condition was tested.
            if (m_sent.empty())
                return;
            // Taken off the list before it is handled, so a nested call goes on with the next
            // message instead of running this one twice.
            sent = std::move(m_sent.front());
            m_sent.pop_front();
            m_sentHint.store(m_sent.size(), std::memory_order_release);
        }
        // The reference keeps the record alive while its procedure runs.
        const std::shared_ptr<WindowRecord> record = WindowRegistry::Instance().Find(sent->hwnd);
        if (!record) {
            // The window is gone, but its sender still waits, so it is answered with a zero result
            // and targetGone set.
            Reply(*sent, 0, true);
            continue;
        }
        LRESULT result;
        {
            // The scope closes before Reply, so InSendMessage is true for the procedure call
            // alone.
            InSendScope scope;
            result = record->Call(sent->message, sent->wParam, sent->lParam);
        }
        Reply(*sent, result, false);
    }
}

void ThreadQueue::AbandonSendsTo(HWND hwnd)
{
    // Collected under this queue's mutex and answered after it is released, because Reply locks
    // each sender's mutex.
    std::vector<std::shared_ptr<SentMessage>> abandoned;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_sent.begin(); it != m_sent.end();) {
            if ((*it)->hwnd == hwnd) {
                abandoned.push_back(std::move(*it));
                it = m_sent.erase(it);
            } else {
                ++it;
            }
        }
        m_sentHint.store(m_sent.size(), std::memory_order_release);
    }
    for (const std::shared_ptr<SentMessage>& sent : abandoned)
        Reply(*sent, 0, true);
}

// --- Owner thread: retrieval ---------------------------------------------------------------

void ThreadQueue::PostQuit(int exitCode)
{
    std::lock_guard lock(m_mutex);
    // Quit is a flag and not a queued message. Retrieve offers it after the accepted posted
    // messages have run out, and a second call before then just replaces the exit code.
    m_quitPending = true;
    m_quitCode = exitCode;
    WakeDriverLocked();
}

// Searches m_posted from the oldest entry without locking, so it may run on the owner thread only.
// Without kRemove the message is copied out and stays where it is.
ThreadQueue::Found ThreadQueue::FindPosted(const MessageFilter& filter, unsigned flags, MSG* out)
{
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!filter.Accepts(*it))
            continue;
        // This is a WM_QUIT that was posted like any other message. It stays in the list, and the
        // search goes no further, so younger messages are not handed out ahead of it.
        if ((flags & kStopAtQuit) && it->message == WM_QUIT)
            return Found::kStoppedAtQuit;
        *out = *it;
        if (flags & kRemove) {
            if (it == m_posted.begin())
                m_posted.pop_front();  // the usual case, and the cheap one
            else
                m_posted.erase(it);
        }
        return Found::kMessage;
    }
    return Found::kNothing;
}

bool ThreadQueue::TakeIncoming()
{
    // Skips the mutex when nothing has been posted. A stale false does no harm: the message is
    // found on a later call, and WaitForWork checks m_incoming under the lock before it sleeps.
    if (!m_incomingHint.load(std::memory_order_relaxed))
        return false;
    std::lock_guard lock(m_mutex);
    // Cleared under the mutex that Post holds when setting it, so a post after this point raises
    // it again.
    m_incomingHint.store(false, std::memory_order_relaxed);
    if (m_incoming.empty())
        return false;
    if (m_posted.empty()) {
        // With m_posted empty the swap moves the whole batch without copying. Otherwise the batch
        // is appended, which keeps the order of posting.
        m_posted.swap(m_incoming);
    } else {
        m_posted.insert(m_posted.end(), m_incoming.begin(), m_incoming.end());
        m_incoming.clear();
    }
    return true;
}

// Looks in a fixed order: posted messages, a pending quit, then timers. Sent messages are not
// returned from here; ProcessIncomingSends handles them.
bool ThreadQueue::Retrieve(const MessageFilter& filter, unsigned flags, MSG* out)
{
    // What the owner already holds is older than anything still incoming.
    Found found = FindPosted(filter, flags, out);
    if (found == Found::kNothing && TakeIncoming())
        found = FindPosted(filter, flags, out);
    // Stopping at a WM_QUIT counts as nothing retrieved: the result is false and out is not
    // written.
    if (found != Found::kNothing)
        return found == Found::kMessage;

    std::lock_guard lock(m_mutex);
    if (m_quitPending && filter.AcceptsQuit()) {
        if (flags & kStopAtQuit)
            return false;
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, MessageTime(), POINT{0, 0}};
        // Without kRemove the quit stays pending and the next call reports it again.
        if (flags & kRemove)
            m_quitPending = false;
        return true;
    }
    // Timers are the lowest priority: only when no accepted posted message waits.
    if (filter.AcceptsMessage(WM_TIMER)) {
        CollectExpiredTimersLocked();
        const TimerQueue::Timer* timer = m_timers.FirstReady([&](HWND hwnd) { return filter.AcceptsWindow(hwnd); });
        if (timer) {
            *out = MSG{timer->hwnd,   WM_TIMER,   timer->id, reinterpret_cast<LPARAM>(timer->proc),
                       MessageTime(), POINT{0, 0}};
            if (flags & kRemove)
                m_timers.Consume(timer->hwnd, timer->id);
            return true;
        }
    }
    return false;
}

void ThreadQueue::CollectExpiredTimersLocked()
{
    // The clock is read and the timers are scanned only if one of these two says a deadline may
    // have passed. The flag forces one scan and is then cleared.
    if (!m_timerDeadlinePassed && !m_timers.MayHaveExpired())
        return;
    m_timerDeadlinePassed = false;
    m_timers.CollectExpired(Clock::now());
}

// Answers whether a filtered retrieval has something to do, without taking it. It reads m_posted,
// so it is for the owner thread even though the mutex is held.
bool ThreadQueue::HasRetrievableLocked(const MessageFilter& filter)
{
    // Sent messages count whatever the filter says, because they have to be handled even when the
    // caller wants other messages.
    if (!m_sent.empty())
        return true;
    for (const MessageDeque* list : {&m_posted, &m_incoming}) {
        for (const MSG& msg : *list) {
            if (filter.Accepts(msg))
                return true;
        }
    }
    if (m_quitPending && filter.AcceptsQuit())
        return true;
    if (filter.AcceptsMessage(WM_TIMER)) {
        CollectExpiredTimersLocked();
        if (m_timers.FirstReady([&](HWND hwnd) { return filter.AcceptsWindow(hwnd); }))
            return true;
    }
    return false;
}

bool ThreadQueue::HasRetrievable(const MessageFilter& filter)
{
    std::lock_guard lock(m_mutex);
    return HasRetrievableLocked(filter);
}

bool ThreadQueue::HasDispatchableWorkLocked(bool includeQuit)
{
    if (!m_posted.empty() || !m_incoming.empty() || !m_sent.empty() || (includeQuit && m_quitPending))
        return true;
    CollectExpiredTimersLocked();
    return m_timers.AnyReady();
}

void ThreadQueue::WaitForWork(const MessageFilter& filter)
{
    std::unique_lock lock(m_mutex);
    // The check and the start of the wait share one lock. A post cannot slip in between unseen,
    // since Post needs the same mutex to add its message.
    if (HasRetrievableLocked(filter) || !m_driver)
        return;
    m_driver->Wait(lock, NextTimerDeadlineLocked());
}

void ThreadQueue::Yield()
{
    if (m_driver)
        m_driver->Yield();
}

void ThreadQueue::AfterRetrieval()
{
    if (m_driver)
        m_driver->AfterRetrieval();
}

DWORD ThreadQueue::Status()
{
    std::lock_guard lock(m_mutex);
    DWORD status = 0;
    // A pending quit is reported as a posted message.
    if (!m_posted.empty() || !m_incoming.empty() || m_quitPending)
        status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!m_sent.empty())
        status |= QS_SENDMESSAGE;
    CollectExpiredTimersLocked();
    if (m_timers.AnyReady())
        status |= QS_TIMER;
    return status;
}

void ThreadQueue::PurgePosted(HWND hwnd)
{
    const auto purge = [hwnd](MessageDeque& list) {
        const auto end = std::remove_if(list.begin(), list.end(), [&](const MSG& msg) { return msg.hwnd == hwnd; });
        // remove_if shifts the kept messages to the front in their old order. With 5 messages of
        // which 2 are for this window, end is at position 3 and 2 are counted as dropped.
        CountDroppedMessages(static_cast<uint64_t>(list.end() - end));
        list.erase(end, list.end());
    };
    // Another thread (destroying a parent) can only reach the incoming list; what the owner
    // already holds is dropped when it is dispatched.
    if (IsOwnerThread())
        purge(m_posted);
    std::lock_guard lock(m_mutex);
    purge(m_incoming);
}

void ThreadQueue::KillWindowTimers(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    m_timers.KillAllOf(hwnd);
}

// --- Fd watches (owner thread) ----------------------------------------------------------------

FdWatchId ThreadQueue::AddWatch(int fd, unsigned events, FdCallback callback)
{
    // One counter serves all queues, so an id names one watch in the whole process and an id kept
    // after removal does not match a newer watch. Counting starts at 1.
    static std::atomic<FdWatchId> nextId{1};
    const FdWatchId id = nextId.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(m_mutex);
        // The callback lives in its own allocation so that its address holds when the vector grows
        // or shifts. RunWatch keeps a reference to it across the call.
        m_watches.push_back(
            FdWatch{id, fd, events & (kFdRead | kFdWrite), std::make_unique<FdCallback>(std::move(callback))});
        if (m_driver)
            m_driver->OnWatchSetLocked(m_watches.back());
    }
    if (m_driver)
        m_driver->OnWatchesChanged();
    return id;
}

bool ThreadQueue::SetWatchEvents(FdWatchId id, unsigned events)
{
    // Searched without the mutex, which is sound because the owner thread alone changes the list.
    const auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.id == id; });
    if (it == m_watches.end())
        return false;
    {
        std::lock_guard lock(m_mutex);
        // Bits other than read and write are dropped. An events value of 0 keeps the watch
        // registered but interested in nothing.
        it->events = events & (kFdRead | kFdWrite);
        if (m_driver)
            m_driver->OnWatchSetLocked(*it);
    }
    if (m_driver)
        m_driver->OnWatchesChanged();
    return true;
}

bool ThreadQueue::RemoveWatch(FdWatchId id)
{
    const auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.id == id; });
    if (it == m_watches.end())
        return false;
    {
        // The watch's owner closes its fd after this returns, not before.
        std::lock_guard lock(m_mutex);
        if (m_driver)
            m_driver->OnWatchRemovedLocked(id);
        // The callback being removed may be the one now running, and destroying it would free its
        // captures in mid-call. It is parked until the outermost RunWatch leaves.
        if (m_watchCallbackDepth > 0)
            m_retiredCallbacks.push_back(std::move(it->callback));
        m_watches.erase(it);
    }
    if (m_driver)
        m_driver->OnWatchesChanged();
    return true;
}

void ThreadQueue::ReleaseWatch(FdWatchId id)
{
    std::lock_guard lock(m_mutex);
    if (m_driver)
        m_driver->ReleaseWatchLocked(id);
}

// The pointer is good until the next AddWatch or RemoveWatch, either of which can move the
// elements.
const FdWatch* ThreadQueue::FindWatch(FdWatchId id) const
{
    const auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const FdWatch& w) { return w.id == id; });
    return it == m_watches.end() ? nullptr : &*it;
}

void ThreadQueue::RunWatch(FdWatchId id, unsigned readyEvents)
{
    // Looked up by id because a callback that ran earlier may have removed this watch. Its
    // readiness is then ignored.
    if (const FdWatch* watch = FindWatch(id))
        RunWatch(*watch, readyEvents);
}

void ThreadQueue::RunWatch(const FdWatch& watch, unsigned readyEvents)
{
    // Read before the call: the callback may add or remove watches, which moves `watch`.
    FdCallback& callback = *watch.callback;
    const int fd = watch.fd;
    ++m_watchCallbackDepth;
    // A destructor does this work so that the depth is also restored when the callback throws.
    struct Leave {
        ThreadQueue& queue;
        ~Leave()
        {
            // Callbacks can nest. If an inner one at depth 2 removes the outer watch, the outer
            // callback is still on the stack, so nothing is freed until the depth is back to 0.
            if (--queue.m_watchCallbackDepth == 0 && !queue.m_retiredCallbacks.empty()) {
                // Out of the list first: what their captures destroy may remove watches.
                std::vector<std::unique_ptr<FdCallback>> retired = std::move(queue.m_retiredCallbacks);
                queue.m_retiredCallbacks.clear();
            }
        }
    } leave{*this};
    callback(fd, readyEvents);
}

}  // namespace platform::detail

namespace platform {

uint64_t DroppedMessageCount()
{
    return detail::g_droppedMessages.load(std::memory_order_relaxed);
}

DeferredPostWakeups::DeferredPostWakeups()
{
    // Scopes may nest. Each must end on the thread that began it, since the depth and the held
    // wake-ups are per thread.
    ++detail::t_deferredWakeupDepth;
}

DeferredPostWakeups::~DeferredPostWakeups()
{
    // An inner scope just lowers the depth. The outermost one gives the wake-ups that were held
    // back.
    if (--detail::t_deferredWakeupDepth > 0)
        return;
    detail::DeferredWakeups& deferred = detail::t_deferredWakeups;
    for (size_t i = 0; i < deferred.count; ++i) {
        // Signalled before the reference is dropped, since that may be the last one and would
        // close the fd. If the queue has shut down meanwhile, the write reaches an fd that is
        // still open and nobody waits on.
        deferred.queues[i]->OwnerWakeFd().Signal();
        deferred.queues[i].reset();
    }
    deferred.count = 0;
}

}  // namespace platform

BOOL InSendMessage()
{
    // A depth rather than a flag, because a procedure handling a sent message can send in turn and
    // handle another while it waits. When the inner one ends, the outer is still in progress.
    return platform::detail::t_inSendMessage > 0 ? TRUE : FALSE;
}
