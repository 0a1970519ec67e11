// A small deliverable for the tests: it carries its own copy of the base library and exports a
// few C functions that start, count and stop window-mode timers of that copy. Two builds of it
// (vqbastimerA, vqbastimerB) loaded into one test process show that each deliverable's timer
// state is its own. All calls come from the thread that owns the window given to them.
#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <memory>
#include <vector>

namespace {

class CCountingTimer : public Base::CTimer {
public:
    void OnTimer() override { ++m_Ticks; }
    int m_Ticks = 0;
};

std::vector<std::unique_ptr<CCountingTimer>>& Timers()
{
    static std::vector<std::unique_ptr<CCountingTimer>> timers;
    return timers;
}

}  // namespace

extern "C" {

// Starts one endless window-mode timer of `intervalMs` ms on `hwnd`; returns its system timer
// id (the WM_TIMER wParam), 0 on failure.
KV_EXPORT UINT_PTR TimerLib_StartWindowTimer(HWND hwnd, int intervalMs)
{
    auto timer = std::make_unique<CCountingTimer>();
    if (!timer->SetTimer(intervalMs, -1, hwnd) || !timer->Start())
        return 0;
    const UINT_PTR id = timer->GetTimerID().ID;
    Timers().push_back(std::move(timer));
    return id;
}

// This copy's WM_TIMER forwarding (Base::CTimer::NotifyWndTimer).
KV_EXPORT void TimerLib_NotifyWndTimer(UINT_PTR id)
{
    Base::CTimer::NotifyWndTimer(id);
}

// Ticks delivered to this copy's timers so far.
KV_EXPORT int TimerLib_TickCount()
{
    int ticks = 0;
    for (const auto& timer : Timers())
        ticks += timer->m_Ticks;
    return ticks;
}

// Timer objects alive and timers running in this copy.
KV_EXPORT int TimerLib_TimerObjectCount()
{
    return Base::CTimer::GetTimerObjectCount();
}

KV_EXPORT int TimerLib_ActiveTimerCount()
{
    return Base::CTimer::GetActiveTimerCount();
}

// Stops and destroys this copy's timers.
KV_EXPORT void TimerLib_DestroyAll()
{
    for (auto& timer : Timers())
        timer->Stop();
    Timers().clear();
}

}  // extern "C"
