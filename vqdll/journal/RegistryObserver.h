// CRegistryObserver: the settings watcher of the log control. One thread per process looks at
// the settings file's last-write time once a second and calls ReloadSettings when it changed;
// between two looks it also lets the owner do periodic work (the log control hands collected
// lines to the file). Stopping wakes the thread at once and waits for it to end: the thread
// never blocks on a lock for long (ReloadSettings of the owner must give up when
// StopRequested() turns true), so no thread is ever killed and stopping never stalls.
//
// A base of the log control. Start, stop, suspend and resume are called under the control's
// lock from any thread except the watcher itself; the thread calls the two virtual operations.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/util/ZRFileObserver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CRegistryObserver {
public:
    // Time between two looks at the file.
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    CRegistryObserver() = default;
    virtual ~CRegistryObserver();
    CRegistryObserver(const CRegistryObserver&) = delete;
    CRegistryObserver& operator=(const CRegistryObserver&) = delete;

    // Re-reads the settings; called on the watcher thread when the file changed.
    virtual void ReloadSettings() = 0;

    // Starts watching the file, only when not running and the file exists; false otherwise.
    bool StartObserver(const CString& path);
    // Wakes the thread, waits for it to end and clears the state; harmless when not running.
    void StopObserver();
    // While suspended, a change is taken as seen without a reload.
    void SuspendObserver();
    void ResumeObserver();
    bool IsObserverRunning() const { return m_running.load(); }

protected:
    // Called on the watcher thread after each look (about once a second).
    virtual void OnObserverTick() {}
    // True once StopObserver has asked the thread to end; long waits of the thread give up then.
    bool StopRequested() const { return m_stop.load(); }
    // True on the watcher thread.
    bool IsObserverThread() const { return std::this_thread::get_id() == m_threadId.load(); }

private:
    void Run();

    CString m_path;
    CZRFileObserver m_file;
    std::mutex m_fileMutex;  // guards m_file between the thread and ResumeObserver
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_suspended{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};
