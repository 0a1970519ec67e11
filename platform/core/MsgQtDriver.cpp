// The Qt loop driver: the thread that owns the QCoreApplication is driven by Qt's event
// loop. Posting wakes it with one registered QEvent type sent to a per-thread receiver that
// drains the queue (at most one such event is pending); what the thread posts itself inside
// an fd watch's callback is drained when the callback returns, in the same wake-up. Timers
// use one timerfd armed for the nearest deadline behind a QSocketNotifier (a QTimer counts
// whole milliseconds, and Qt's GLib dispatcher rounds its wait up to the next one: timers
// would fire half a millisecond late on average), or a precise QTimer when no timerfd can be
// had; fd watches become QSocketNotifiers.
// GetMessage/PeekMessage/WaitMessage on this thread spin processEvents; while one of them is
// inside processEvents, a drain at the same loop level leaves the messages for it.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalDeadline.h"
#include "platform/core/internal/MsgInternalQueue.h"

#include <unordered_map>

namespace platform::detail {

namespace {

// How often a retrieval call that finds messages all the time still lets Qt deliver its
// own events (paint, input, sockets), in ms.
constexpr auto kQtYieldInterval = std::chrono::milliseconds(10);
// WM_TIMER messages one drain may hand out beyond the posted messages it found.
constexpr size_t kTimerBudget = 64;

QEvent::Type DrainEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

int CurrentLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

class QtDriver;

// Receives the drain event; lives on the queue's thread.
class DrainTarget final : public QObject {
public:
    explicit DrainTarget(QtDriver& driver) : m_driver(driver) {}

protected:
    bool event(QEvent* event) override;

private:
    QtDriver& m_driver;
};

class QtDriver final : public LoopDriver {
public:
    explicit QtDriver(ThreadQueue& queue);
    ~QtDriver() override;
    QtDriver(const QtDriver&) = delete;
    QtDriver& operator=(const QtDriver&) = delete;

    bool IsQt() const override { return true; }
    bool WakeLocked() override;
    void Wait(std::unique_lock<std::mutex>& lock,
              std::optional<std::chrono::steady_clock::time_point> deadline) override;
    void Yield() override;
    void OnTimersChanged() override;
    void OnWatchesChanged() override;
    void AfterRetrieval() override;

    void OnDrainEvent();

private:
    // Queue mutex held: makes sure one drain event is on its way to Qt's loop.
    void PostDrainLocked();

    struct Notifiers {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    // Marks a retrieval call of this thread as being inside processEvents at the current
    // loop level (restores the outer mark when it leaves; nested calls stack).
    class RetrievalScope {
    public:
        explicit RetrievalScope(QtDriver& driver) : m_driver(driver), m_saved(driver.m_retrievalLevel)
        {
            m_driver.m_retrievalLevel = CurrentLoopLevel();
        }
        ~RetrievalScope() { m_driver.m_retrievalLevel = m_saved; }
        RetrievalScope(const RetrievalScope&) = delete;
        RetrievalScope& operator=(const RetrievalScope&) = delete;

    private:
        QtDriver& m_driver;
        int m_saved;
    };

    void Pump();
    // The nearest timer's deadline passed: the queue reads the precise clock next time.
    void NoteDeadlinePassed()
    {
        std::lock_guard lock(m_queue.Mutex());
        m_queue.NoteTimerDeadlinePassedLocked();
    }
    bool RetrievalWaitsHere() const { return m_retrievalLevel >= 0 && m_retrievalLevel == CurrentLoopLevel(); }
    void RearmTimer();
    void ArmTimer(std::optional<std::chrono::steady_clock::time_point> deadline);
    void OnNotifier(FdWatchId id, unsigned readyEvents);
    // After a watch callback: dispatches what was posted to this thread meanwhile in the same
    // wake-up (and takes back a drain event on its way).
    void DrainAfterWatch();
    // Before Qt's loop waits: a drain left for the end of a watch callback that runs a nested
    // loop is posted.
    void OnAboutToBlock();
    void ReleaseRetiredNotifiers();

    ThreadQueue& m_queue;
    DrainTarget m_target;
    DeadlineTimer m_deadlineTimer;
    std::unique_ptr<QSocketNotifier> m_deadlineNotifier;  // on m_deadlineTimer, when it is valid
    QTimer m_timer;                                       // otherwise
    QMetaObject::Connection m_applicationGone;
    bool m_drainPending = false;     // guarded by the queue mutex: a drain event is queued in Qt
    bool m_drainAfterWatch = false;  // set on the owner thread under the queue mutex: a watch callback posted

    // Owner thread only.
    int m_retrievalLevel = -1;  // loop level of the retrieval call inside processEvents, -1 none
    std::chrono::steady_clock::time_point m_armedDeadline;
    std::chrono::steady_clock::time_point m_lastYield;
    std::unordered_map<FdWatchId, Notifiers> m_notifiers;
    std::vector<std::unique_ptr<QSocketNotifier>> m_retired;  // removed while a callback may run
    int m_notifierDepth = 0;                                  // notifier callbacks running
};

bool DrainTarget::event(QEvent* event)
{
    if (event->type() == DrainEventType()) {
        m_driver.OnDrainEvent();
        return true;
    }
    return QObject::event(event);
}

QtDriver::QtDriver(ThreadQueue& queue) : m_queue(queue), m_target(*this)
{
    if (m_deadlineTimer.IsValid()) {
        m_deadlineNotifier = std::make_unique<QSocketNotifier>(m_deadlineTimer.Fd(), QSocketNotifier::Read);
        QObject::connect(m_deadlineNotifier.get(), &QSocketNotifier::activated, &m_target, [this] {
            m_deadlineTimer.Acknowledge();
            NoteDeadlinePassed();
            Pump();
        });
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_target, [this] { OnAboutToBlock(); });
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_target, [this] {
        NoteDeadlinePassed();
        Pump();
    });
    // When the application goes, the thread falls back to the layer's own loop.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        std::weak_ptr<ThreadQueue> weakQueue = queue.weak_from_this();
        m_applicationGone = QObject::connect(application, &QObject::destroyed, [weakQueue] {
            if (std::shared_ptr<ThreadQueue> owner = weakQueue.lock())
                owner->OnQtApplicationGone();
        });
    }
}

QtDriver::~QtDriver()
{
    QObject::disconnect(m_applicationGone);
    m_deadlineNotifier.reset();
    m_timer.stop();
    m_notifiers.clear();
    m_retired.clear();
    // m_target's destructor removes a drain event still queued for it.
}

bool QtDriver::WakeLocked()
{
    // A post of this thread's own watch callback (a socket's data for a window) needs no trip
    // through Qt's loop: the messages are dispatched when the callback returns.
    if (m_queue.IsOwnerThread() && m_notifierDepth > 0) {
        m_drainAfterWatch = true;
        return false;
    }
    PostDrainLocked();
    return false;  // Qt's loop is woken by the posted event
}

void QtDriver::PostDrainLocked()
{
    if (!m_drainPending) {
        m_drainPending = true;
        QCoreApplication::postEvent(&m_target, new QEvent(DrainEventType()));
    }
}

void QtDriver::OnDrainEvent()
{
    {
        std::lock_guard lock(m_queue.Mutex());
        m_drainPending = false;
    }
    Pump();
}

void QtDriver::Pump()
{
    ReleaseRetiredNotifiers();
    // A GetMessage/PeekMessage/WaitMessage of this loop level is waiting in processEvents:
    // it takes the messages itself, in order.
    if (RetrievalWaitsHere())
        return;
    m_queue.ProcessIncomingSends();

    // The quit request ends QCoreApplication's loop only when no GetMessage loop runs;
    // otherwise it stays for that loop.
    const bool getMessageRuns = m_queue.GetMessageDepth() > 0;
    const unsigned flags = ThreadQueue::kRemove | (getMessageRuns ? ThreadQueue::kStopAtQuit : 0u);
    size_t budget;
    {
        std::lock_guard lock(m_queue.Mutex());
        budget = m_queue.PostedCountLocked() + kTimerBudget;
    }
    // Only the messages present now: Qt's own events get their turn before later ones.
    static const MessageFilter kAll = MessageFilter::All();
    bool budgetSpent = true;
    for (; budget > 0; --budget) {
        MSG msg;
        if (!m_queue.Retrieve(kAll, flags, &msg)) {
            budgetSpent = false;
            break;
        }
        if (msg.message == WM_QUIT)
            QCoreApplication::exit(static_cast<int>(msg.wParam));
        else
            DispatchMessage(&msg);
        m_queue.ProcessIncomingSends();
    }
    {
        std::lock_guard lock(m_queue.Mutex());
        if (budgetSpent && m_queue.HasDispatchableWorkLocked(!getMessageRuns))
            PostDrainLocked();
    }
    RearmTimer();
}

void QtDriver::Wait(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    lock.unlock();
    ReleaseRetiredNotifiers();
    ArmTimer(deadline);
    {
        RetrievalScope scope(*this);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_lastYield = std::chrono::steady_clock::now();
    lock.lock();
}

void QtDriver::Yield()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastYield < kQtYieldInterval)
        return;
    m_lastYield = now;
    ReleaseRetiredNotifiers();
    RetrievalScope scope(*this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDriver::OnTimersChanged()
{
    RearmTimer();
}

void QtDriver::AfterRetrieval()
{
    // A retrieval loop may end with messages left over (it met WM_QUIT, or it filtered):
    // Qt's loop drains them then.
    {
        std::lock_guard lock(m_queue.Mutex());
        if (m_queue.HasDispatchableWorkLocked(m_queue.GetMessageDepth() == 0))
            PostDrainLocked();
    }
    RearmTimer();
}

void QtDriver::RearmTimer()
{
    std::optional<std::chrono::steady_clock::time_point> deadline;
    {
        std::lock_guard lock(m_queue.Mutex());
        deadline = m_queue.NextTimerDeadlineLocked();
    }
    ArmTimer(deadline);
}

void QtDriver::ArmTimer(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    if (m_deadlineNotifier) {
        m_deadlineTimer.Arm(deadline);
        return;
    }
    if (!deadline) {
        m_timer.stop();
        return;
    }
    // Restarting a QTimer costs a dispatcher round; skip it when the deadline is unchanged.
    if (m_timer.isActive() && *deadline == m_armedDeadline)
        return;
    m_armedDeadline = *deadline;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    m_timer.start(std::max<std::chrono::milliseconds>(remaining, std::chrono::milliseconds(0)));
}

void QtDriver::OnWatchesChanged()
{
    const std::vector<FdWatch>& watches = m_queue.Watches();
    // Notifiers of removed watches: retired, since this may run inside their own callback.
    for (auto it = m_notifiers.begin(); it != m_notifiers.end();) {
        const bool alive =
            std::any_of(watches.begin(), watches.end(), [&](const FdWatch& w) { return w.id == it->first; });
        if (alive) {
            ++it;
            continue;
        }
        for (std::unique_ptr<QSocketNotifier>* notifier : {&it->second.read, &it->second.write}) {
            if (*notifier) {
                (*notifier)->setEnabled(false);
                m_retired.push_back(std::move(*notifier));
            }
        }
        it = m_notifiers.erase(it);
    }
    for (const FdWatch& watch : watches) {
        Notifiers& notifiers = m_notifiers[watch.id];
        const FdWatchId id = watch.id;
        if (!notifiers.read) {
            notifiers.read = std::make_unique<QSocketNotifier>(watch.fd, QSocketNotifier::Read);
            QObject::connect(notifiers.read.get(), &QSocketNotifier::activated, &m_target,
                             [this, id] { OnNotifier(id, kFdRead); });
            notifiers.write = std::make_unique<QSocketNotifier>(watch.fd, QSocketNotifier::Write);
            QObject::connect(notifiers.write.get(), &QSocketNotifier::activated, &m_target,
                             [this, id] { OnNotifier(id, kFdWrite); });
        }
        notifiers.read->setEnabled((watch.events & kFdRead) != 0);
        notifiers.write->setEnabled((watch.events & kFdWrite) != 0);
    }
    ReleaseRetiredNotifiers();
}

void QtDriver::OnNotifier(FdWatchId id, unsigned readyEvents)
{
    // The depth is held while the callback's posts are dispatched: the notifier that called
    // stays alive even when a handler removes its watch.
    ++m_notifierDepth;
    m_queue.RunWatch(id, readyEvents);
    DrainAfterWatch();
    --m_notifierDepth;
}

void QtDriver::DrainAfterWatch()
{
    {
        std::lock_guard lock(m_queue.Mutex());
        if (!m_drainAfterWatch && !m_drainPending)
            return;
        m_drainAfterWatch = false;
        if (RetrievalWaitsHere()) {
            // The retrieval call takes the messages itself once processEvents returns.
            PostDrainLocked();
            return;
        }
        // Under the queue mutex: a post of another thread either finds the drain still
        // pending (and its message is taken below) or posts a new one.
        if (m_drainPending) {
            QCoreApplication::removePostedEvents(&m_target, DrainEventType());
            m_drainPending = false;
        }
    }
    // Read data handed to a window of this thread reaches it in the same wake-up, not one
    // pass of Qt's loop later.
    Pump();
    std::lock_guard lock(m_queue.Mutex());
    if (m_drainAfterWatch) {
        // Posted by a handler after Pump had taken its messages.
        m_drainAfterWatch = false;
        PostDrainLocked();
    }
}

void QtDriver::OnAboutToBlock()
{
    // A watch callback that runs a loop of its own: what it posted reaches that loop. The mark
    // is only ever set on this thread: no lock for the look at it on every pass.
    if (!m_drainAfterWatch)
        return;
    std::lock_guard lock(m_queue.Mutex());
    if (m_drainAfterWatch) {
        m_drainAfterWatch = false;
        PostDrainLocked();
    }
}

void QtDriver::ReleaseRetiredNotifiers()
{
    if (m_notifierDepth == 0)
        m_retired.clear();
}

}  // namespace

bool CurrentThreadRunsQtApplication()
{
    // Only the main thread is asked: QThread::currentThread() would adopt any other thread.
    if (!IsMainThread())
        return false;
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

bool CurrentThreadInQtEventLoop()
{
    return CurrentThreadRunsQtApplication() && CurrentLoopLevel() > 0;
}

std::unique_ptr<LoopDriver> MakeQtDriver(ThreadQueue& queue)
{
    return std::make_unique<QtDriver>(queue);
}

}  // namespace platform::detail

namespace platform {

bool AttachCurrentThreadToQtLoop()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return false;
    detail::ThreadQueue* queue = detail::ThreadQueue::Current();
    if (!queue)
        return false;
    queue->SwitchToQtDriver();
    return true;
}

}  // namespace platform
