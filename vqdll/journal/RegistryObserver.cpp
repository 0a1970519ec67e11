/*
 * Polls one settings file from a background thread and calls back when it has changed.
 * StartObserver checks the file and starts the thread; Run then loops over look, reload, tick and
 * sleep until StopObserver sets m_stop and wakes it. The atomic flags carry requests to the
 * thread, while m_fileMutex guards the file state.
 */
#include "vqdll/journal/RegistryObserver.h"

#include "platform/core/Thread.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <system_error>

CRegistryObserver::~CRegistryObserver()
{
    StopObserver();
}

bool CRegistryObserver::StartObserver(const CString& path)
{
    if (m_running.load())
        return false;
    m_path = path;
    if (!CZRPath::FileExists(path))
        return false;
    {
        std::lock_guard lock(m_fileMutex);
        m_file.Start(path);
    }
    // The flags are set before the thread exists, because Run tests m_stop first and a leftover
    // true would end it at once.
    m_stop.store(false);
    m_suspended.store(false);
    m_running.store(true);
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // std::thread throws when the system cannot create a thread; undoing the state lets a
        // later start try again.
        m_running.store(false);
        m_path.Empty();
        std::lock_guard lock(m_fileMutex);
        m_file.Stop();
        return false;
    }
    return true;
}

void CRegistryObserver::StopObserver()
{
    if (!m_running.load())
        return;
    m_suspended.store(false);
    {
        // Without this lock the notification could fall between the thread's test of m_stop and
        // its sleep, and the join would then last up to a whole poll interval.
        std::lock_guard lock(m_wakeMutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();  // asked by the watcher itself: it ends when it returns
        else
            m_thread.join();
    }
    {
        std::lock_guard lock(m_fileMutex);
        m_file.Stop();
    }
    m_stop.store(false);
    m_running.store(false);
}

void CRegistryObserver::SuspendObserver()
{
    if (m_running.load())
        m_suspended.store(true);
}

void CRegistryObserver::ResumeObserver()
{
    if (!m_running.load() || !m_suspended.load())
        return;
    {
        // Updating before the flag is cleared makes changes from the suspended time count as seen;
        // the other order could let the watcher reload for them.
        std::lock_guard lock(m_fileMutex);
        if (m_file.IsObserving())
            m_file.Update();
    }
    m_suspended.store(false);
}

void CRegistryObserver::Run()
{
    m_threadId.store(std::this_thread::get_id());
    platform::SetCurrentThreadName("log settings");
    while (!m_stop.load()) {
        bool changed = false;
        {
            std::lock_guard lock(m_fileMutex);
            changed = m_file.HasChanged();
        }
        if (changed) {
            // ReloadSettings runs without m_fileMutex, so a slow reload does not hold up
            // ResumeObserver.
            if (!m_suspended.load())
                ReloadSettings();
            std::lock_guard lock(m_fileMutex);
            m_file.Update();
        }
        OnObserverTick();

        std::unique_lock lock(m_wakeMutex);
        m_wake.wait_for(lock, kPollInterval, [this] { return m_stop.load(); });
    }
    m_threadId.store(std::thread::id());
}
