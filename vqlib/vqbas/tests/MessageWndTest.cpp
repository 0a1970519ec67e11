// Message-only windows: the MESSAGEWND_EVENT hook and a derived class's own mapping, the window's
// place outside the desktop tree, the exit code of the loop, and work handed over to a window on
// a worker thread (posted events and window-mode timers arrive in that thread).
#include "vqlib/vqbas/MessageWnd.h"

#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/Wait.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace MessageWndTest {

namespace {

using namespace std::chrono_literals;
using Base::CMessageWnd;

// Records every event with the thread it was handled on; forwards its WM_TIMER to the timers.
class CRecordingWnd : public CMessageWnd {
public:
    void OnMessageWndEvent(WPARAM wParam, LPARAM lParam) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.emplace_back(wParam, lParam);
        m_threads.push_back(::GetCurrentThreadId());
    }
    std::vector<std::pair<WPARAM, LPARAM>> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<DWORD> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

protected:
    afx_msg void OnTimer(UINT_PTR id) { Base::CTimer::NotifyWndTimer(id); }
    DECLARE_MESSAGE_MAP()

private:
    std::mutex m_mutex;
    std::vector<std::pair<WPARAM, LPARAM>> m_events;
    std::vector<DWORD> m_threads;
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CMessageWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

// Maps MESSAGEWND_EVENT itself: the base's hook is not reached.
class COwnMappingWnd : public CRecordingWnd {
protected:
    afx_msg LRESULT OnOwnEvent(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnMappingWnd, CRecordingWnd)
ON_MESSAGE(MESSAGEWND_EVENT, OnOwnEvent)
END_MESSAGE_MAP()

TEST(MessageWnd, TheEventReachesTheHookAndAnswersOne)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateMessageWindow());
    EXPECT_EQ(wnd.SendMessage(MESSAGEWND_EVENT, 5, 6), 1);
    ASSERT_TRUE(wnd.PostMessage(MESSAGEWND_EVENT, 7, 8));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return wnd.Events().size() == 2; }, 5s));
    EXPECT_EQ(wnd.Events(), (std::vector<std::pair<WPARAM, LPARAM>>{{5, 6}, {7, 8}}));
    wnd.DestroyWindow();
}

TEST(MessageWnd, ADerivedMappingOfTheEventTakesPrecedence)
{
    COwnMappingWnd wnd;
    ASSERT_TRUE(wnd.CreateMessageWindow());
    EXPECT_EQ(wnd.SendMessage(MESSAGEWND_EVENT, 21, 0), 42);
    EXPECT_TRUE(wnd.Events().empty());
}

TEST(MessageWnd, TheWindowIsHiddenParentlessAndNotAmongTopLevelWindows)
{
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateMessageWindow());
    const HWND hwnd = wnd.GetSafeHwnd();
    EXPECT_TRUE(platform::IsMessageOnlyWindow(hwnd));
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    EXPECT_EQ(::GetParent(hwnd), nullptr);
    bool listed = false;
    std::pair<HWND, bool*> search(hwnd, &listed);
    ::EnumWindows(
        [](HWND candidate, LPARAM found) -> BOOL {
            auto* pair = reinterpret_cast<std::pair<HWND, bool*>*>(found);
            if (candidate == pair->first)
                *pair->second = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    EXPECT_FALSE(listed);
    // The object outlives its window and can create a new one.
    wnd.DestroyWindow();
    EXPECT_TRUE(wnd.CreateMessageWindow());
}

// A worker that owns a message-only window and runs its loop, as the acoustic-emission
// communication window does. Stops through WM_QUIT posted to its thread.
class CWindowThread : public Base::CThread {
public:
    CWindowThread() : m_hReady(::CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CWindowThread() override { ::CloseHandle(m_hReady); }

    void SignalStop() override { ::PostThreadMessage(GetThreadID(), WM_QUIT, 17, 0); }
    DWORD Run() override
    {
        m_created = m_wnd.CreateMessageWindow();
        ::SetEvent(m_hReady);
        if (!m_created)
            return 1;
        m_exitCode = CMessageWnd::RunMessageLoop();
        m_wnd.DestroyWindow();
        return static_cast<DWORD>(m_exitCode);
    }

    CRecordingWnd m_wnd;
    HANDLE m_hReady;
    BOOL m_created = FALSE;
    WPARAM m_exitCode = 0;
};

TEST(MessageWnd, EventsPostedToAWorkersWindowArriveInOrderOnThatThread)
{
    CWindowThread worker;
    ASSERT_TRUE(worker.Start("MessageWndTest"));
    ASSERT_EQ(::WaitForSingleObject(worker.m_hReady, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_TRUE(worker.m_created);
    const HWND hwnd = worker.m_wnd.GetSafeHwnd();
    constexpr int kEvents = 200;
    for (int i = 0; i < kEvents; ++i)
        ASSERT_TRUE(::PostMessage(hwnd, MESSAGEWND_EVENT, static_cast<WPARAM>(i), -i));
    kvtest::WaitUntil([&] { return worker.m_wnd.Events().size() >= static_cast<size_t>(kEvents); }, 5s);
    const auto events = worker.m_wnd.Events();
    ASSERT_EQ(events.size(), static_cast<size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i)
        EXPECT_EQ(events[static_cast<size_t>(i)], std::make_pair(static_cast<WPARAM>(i), static_cast<LPARAM>(-i)));
    // A message sent from this thread is handled there too, and its answer comes back here.
    EXPECT_EQ(::SendMessage(hwnd, MESSAGEWND_EVENT, kEvents, 0), 1);
    EXPECT_EQ(worker.m_wnd.Events().size(), static_cast<size_t>(kEvents + 1));
    for (DWORD thread : worker.m_wnd.Threads())
        EXPECT_EQ(thread, worker.GetThreadID());

    // The loop ends with the exit code of the quit message posted to its thread.
    EXPECT_TRUE(worker.Stop(5000));
    EXPECT_EQ(worker.m_exitCode, 17u);
}

// A window-mode timer of a worker's message window ticks in the worker's thread.
class CThreadTimer : public Base::CTimer {
public:
    void OnTimer() override
    {
        m_thread = ::GetCurrentThreadId();
        ++m_ticks;
    }
    std::atomic<DWORD> m_thread{0};
    std::atomic<int> m_ticks{0};
};

TEST(MessageWnd, WindowTimersOfAWorkersWindowTickInThatThread)
{
    CWindowThread worker;
    ASSERT_TRUE(worker.Start("MessageWndTimer"));
    ASSERT_EQ(::WaitForSingleObject(worker.m_hReady, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    CThreadTimer timer;
    ASSERT_TRUE(timer.SetTimer(10, 3, worker.m_wnd.GetSafeHwnd()));
    ASSERT_TRUE(timer.Start());
    kvtest::WaitUntil([&] { return timer.m_ticks >= 3; }, 5s, 5ms);
    EXPECT_EQ(timer.m_ticks, 3);
    EXPECT_EQ(timer.m_thread, worker.GetThreadID());
    EXPECT_TRUE(worker.Stop(5000));
}

}  // namespace

}  // namespace MessageWndTest
