// CSpinRepeat: the auto-repeat of a settings page's value spins. While the operator holds a spin
// (or a step key) the page's repeat timer sends the page its step message again: every 500 ms
// at first, every 200 ms from the sixth step on, and at set ticks with a larger step (tens, then
// hundreds), optionally first a step that lands on the next value ending in 9 (up) or 1 (down)
// so that the large steps run over round numbers. A tick while the control center is not the
// foreground window stops the repeat; one without the control center window sends nothing.
// Thread: the page's GUI thread. Owned by the page window (a member of CSettingsPage); sends to
// and sets timers on that window.
#pragma once

#include "platform/core/Types.h"

#include <functional>
#include <vector>

class CWnd;

namespace PageFrame {

class CSpinRepeat {
public:
    static constexpr UINT kFirstPeriodMs = 500;
    static constexpr UINT kLaterPeriodMs = 200;
    // The page's step messages: wParam the row, lParam the step.
    static constexpr UINT kStepUpMessage = WM_USER + 26;
    static constexpr UINT kStepDownMessage = WM_USER + 27;

    enum class Change {
        kLaterPeriod,    // the timer to kLaterPeriodMs
        kToNextTen,      // one step to the next value ending in 9 (up) or 1 (down)
        kTens,           // steps of 10
        kToNextHundred,  // one step to the next value ending in 90 (up) or 10 (down)
        kHundreds,       // steps of 100
    };
    struct Stage {
        int tick;  // the number of steps sent before the one that changes
        Change change;
        bool roundingRows;  // only on rows the page lets round (see RoundingValue)
    };
    // The value a rounding stage reads on `row`, never negative, or -1 when the row does not
    // round (its stages then leave the step as it is).
    using RoundingValue = std::function<int(int row)>;
    // The control center's window, or null when there is none.
    using CockpitFunction = std::function<CWnd*()>;

    CSpinRepeat(CWnd& owner, UINT_PTR timerId, std::vector<Stage> stages, RoundingValue rounding = {});

    // The balancers' settings pages' stages: faster from the sixth step; on the rounding rows to
    // the next value ending in 9 (up) or 1 (down) and then in tens from step 16, to the next ending
    // in 90 or 10 and then in hundreds from step 37.
    static std::vector<Stage> TensThenHundreds();

    // The first step is the page's own; this arms the repeat in `up` direction with step 1.
    void Start(bool up);
    // Released: the timer goes and the repeat is over.
    void Stop();
    // The pointer left or came back over the held spin: steps pause or go on.
    void Leave() { m_held = false; }
    void Enter() { m_held = true; }
    // A tick of the repeat timer for the page's current row.
    void Tick(int row);

    bool IsHeld() const { return m_held; }
    bool IsRunning() const { return m_running; }
    bool IsUp() const { return m_up; }
    int Step() const { return m_step; }
    int Ticks() const { return m_ticks; }
    // Tests: the control center's window as the ticks see it.
    void SetCockpitFunction(CockpitFunction cockpit) { m_cockpit = std::move(cockpit); }

private:
    void Round(int value, int unit);

    CWnd& m_owner;
    const UINT_PTR m_timerId;
    const std::vector<Stage> m_stages;
    const RoundingValue m_rounding;
    CockpitFunction m_cockpit;
    bool m_held = false;     // steps are sent on ticks
    bool m_running = false;  // the timer is set
    bool m_up = true;
    int m_step = 1;   // the step the next tick sends
    int m_ticks = 0;  // steps sent by ticks since Start
};

}  // namespace PageFrame
