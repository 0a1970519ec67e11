// CLoopCall over a message posted to the arming thread's notification window.
//
// The armed calls live in one process-wide table, by a key of their own; the posted message
// carries only the key, so a call cancelled before its message is dispatched (or whose thread
// ends first) finds no entry and nothing runs.
#include "platform/core/LoopCall.h"

#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/core/internal/SinkWindow.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr UINT kMsgMakeCall = WM_USER + 1;  // wParam: the call's key
constexpr char kLoopCallSinkClass[] = "KvLoopCallSink";

class LoopCallTable {
public:
    static LoopCallTable& Instance()
    {
        // Never destroyed: calls may be cancelled from exit handlers and thread ends.
        static LoopCallTable* table = new LoopCallTable();
        return *table;
    }

    uint64_t Add(std::function<void()> call)
    {
        std::lock_guard lock(m_mutex);
        const uint64_t key = ++m_lastKey;
        m_calls.emplace(key, std::move(call));
        return key;
    }

    bool Contains(uint64_t key)
    {
        std::lock_guard lock(m_mutex);
        return m_calls.count(key) != 0;
    }

    // On the arming thread, from its loop: makes the call of `key` if it is still armed.
    void Make(uint64_t key)
    {
        std::function<void()> call;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_calls.find(key);
            if (it == m_calls.end())
                return;
            call = std::move(it->second);
            m_calls.erase(it);
            m_running.push_back({key, ::GetCurrentThreadId()});
        }
        call();
        {
            std::lock_guard lock(m_mutex);
            m_running.erase(std::find(m_running.begin(), m_running.end(), Running{key, ::GetCurrentThreadId()}));
        }
        m_ended.notify_all();
    }

    // Any thread: the call of `key` is not made any more; one that runs on another thread has
    // returned when this returns.
    void Remove(uint64_t key)
    {
        std::function<void()> dropped;  // destroyed outside the lock
        std::unique_lock lock(m_mutex);
        const auto it = m_calls.find(key);
        if (it != m_calls.end()) {
            dropped = std::move(it->second);
            m_calls.erase(it);
        }
        const DWORD self = ::GetCurrentThreadId();
        m_ended.wait(lock, [&] {
            return std::none_of(m_running.begin(), m_running.end(),
                                [&](const Running& r) { return r.key == key && r.thread != self; });
        });
    }

private:
    struct Running {
        uint64_t key;
        DWORD thread;
        bool operator==(const Running& other) const { return key == other.key && thread == other.thread; }
    };

    std::mutex m_mutex;
    std::condition_variable m_ended;  // a call returned
    std::unordered_map<uint64_t, std::function<void()>> m_calls;
    std::vector<Running> m_running;  // calls being made (a call that pumps may make another)
    uint64_t m_lastKey = 0;
};

LRESULT CALLBACK LoopCallSinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kMsgMakeCall)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LoopCallTable::Instance().Make(static_cast<uint64_t>(wParam));
    return 0;
}

// The calling thread's window for the posted calls, made on first use (the message core takes
// it down with the thread's queue).
struct LoopCallSink {
    HWND hwnd = nullptr;
    ~LoopCallSink();
};

thread_local LoopCallSink t_loopCallSink;
thread_local bool t_loopCallSinkGone = false;  // trivially destructible: readable after ~LoopCallSink

LoopCallSink::~LoopCallSink()
{
    t_loopCallSinkGone = true;
}

// Null on a thread that is ending.
HWND LoopCallSinkOfThisThread()
{
    if (t_loopCallSinkGone)
        return nullptr;
    if (t_loopCallSink.hwnd && IsWindow(t_loopCallSink.hwnd))
        return t_loopCallSink.hwnd;
    static std::once_flag registered;
    t_loopCallSink.hwnd = platform::detail::CreateSinkWindow(registered, kLoopCallSinkClass, LoopCallSinkProc);
    return t_loopCallSink.hwnd;
}

}  // namespace

namespace platform {

CLoopCall::~CLoopCall()
{
    Cancel();
}

bool CLoopCall::Arm(std::function<void()> call)
{
    Cancel();
    const HWND sink = LoopCallSinkOfThisThread();
    if (!sink)
        return false;
    LoopCallTable& table = LoopCallTable::Instance();
    const uint64_t key = table.Add(std::move(call));
    if (!PostMessage(sink, kMsgMakeCall, static_cast<WPARAM>(key), 0)) {
        table.Remove(key);
        return false;
    }
    m_key.store(key);
    return true;
}

void CLoopCall::Cancel()
{
    const uint64_t key = m_key.exchange(0);
    if (key)
        LoopCallTable::Instance().Remove(key);
}

bool CLoopCall::IsArmed() const
{
    const uint64_t key = m_key.load();
    return key && LoopCallTable::Instance().Contains(key);
}

}  // namespace platform
