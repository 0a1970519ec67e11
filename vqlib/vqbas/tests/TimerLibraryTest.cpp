// Each deliverable carries its own copy of the base library, and with it its own timer lock,
// timer lists and window-timer numbering. Two small libraries that each link the base library
// statically are loaded into this process (which has a copy of its own as well); their timers
// run side by side on two windows of this thread.
#include "platform/testing/loop/MessageLoop.h"
#include "VqbasTestWindow.h"
#include "platform/core/Library.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace TimerLibraryTest {

namespace {

using namespace std::chrono_literals;

// The exports of one loaded copy.
struct TimerLibrary {
    explicit TimerLibrary(const char* fileName) : module(::LoadLibrary(fileName))
    {
        EXPECT_NE(module, nullptr) << fileName << ": " << platform::LastLibraryErrorText();
        if (!module)
            return;
        start = Bind<UINT_PTR (*)(HWND, int)>("TimerLib_StartWindowTimer");
        notify = Bind<void (*)(UINT_PTR)>("TimerLib_NotifyWndTimer");
        ticks = Bind<int (*)()>("TimerLib_TickCount");
        objects = Bind<int (*)()>("TimerLib_TimerObjectCount");
        active = Bind<int (*)()>("TimerLib_ActiveTimerCount");
        destroyAll = Bind<void (*)()>("TimerLib_DestroyAll");
    }
    ~TimerLibrary()
    {
        if (destroyAll)
            destroyAll();
        if (module)
            ::FreeLibrary(module);
    }
    TimerLibrary(const TimerLibrary&) = delete;
    TimerLibrary& operator=(const TimerLibrary&) = delete;

    template <typename Function>
    Function Bind(const char* name)
    {
        auto function = reinterpret_cast<Function>(::GetProcAddress(module, name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    HMODULE module;
    UINT_PTR (*start)(HWND, int) = nullptr;
    void (*notify)(UINT_PTR) = nullptr;
    int (*ticks)() = nullptr;
    int (*objects)() = nullptr;
    int (*active)() = nullptr;
    void (*destroyAll)() = nullptr;
};

TEST(TimerLibraries, EachDeliverableKeepsItsOwnTimerStateAndNumbering)
{
    TimerLibrary first("vqbastimerA.dll");
    TimerLibrary second("vqbastimerB.dll");
    ASSERT_TRUE(first.start && second.start);
    const int ownObjects = Base::CTimer::GetTimerObjectCount();

    // Every WM_TIMER of a window goes to the NotifyWndTimer of the copy that started its timers.
    kvtest::TimerHostWindow firstWindow(first.notify);
    kvtest::TimerHostWindow secondWindow(second.notify);

    const UINT_PTR a1 = first.start(firstWindow.Handle(), 10);
    const UINT_PTR a2 = first.start(firstWindow.Handle(), 10);
    const UINT_PTR b1 = second.start(secondWindow.Handle(), 10);
    const UINT_PTR a3 = first.start(firstWindow.Handle(), 10);
    // A freshly loaded copy numbers its window timers from 2; the other copy's timers do not
    // advance its counter.
    EXPECT_EQ(a1, 2u);
    EXPECT_EQ(a2, 3u);
    EXPECT_EQ(b1, 2u);
    EXPECT_EQ(a3, 4u);

    EXPECT_EQ(first.objects(), 3);
    EXPECT_EQ(first.active(), 3);
    EXPECT_EQ(second.objects(), 1);
    EXPECT_EQ(second.active(), 1);
    EXPECT_EQ(Base::CTimer::GetTimerObjectCount(), ownObjects);

    ASSERT_TRUE(kvtest::PumpUntil([&] { return first.ticks() >= 6 && second.ticks() >= 2; }, 5s));

    first.destroyAll();
    EXPECT_EQ(first.objects(), 0);
    EXPECT_EQ(first.active(), 0);
    EXPECT_EQ(second.active(), 1);
    const int secondTicks = second.ticks();
    EXPECT_TRUE(kvtest::PumpUntil([&] { return second.ticks() > secondTicks; }, 5s));
}

}  // namespace

}  // namespace TimerLibraryTest
