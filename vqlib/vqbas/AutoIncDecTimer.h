// Base::CAutoIncDecTimer gives a class the auto-repeat of increment and decrement buttons: one
// step at once when the button goes down, then steps that come faster the longer it is held
// (after 400, 350, 300, 250, 200 ms and then every 150 ms), until the button is released, the
// control-center program ("Korvel Cockpit") loses the foreground, or the owner stops it. Each
// direction has its own one-shot callback timer (CAutoTimer) that restarts itself after every
// step with a shorter interval.
//
// Threads: steps run in the thread that called StartAutoIncrement/StartAutoDecrement (normally
// the user-interface thread), from its message loop; no lock is held during Increment and
// Decrement. Ownership: the object owns both timers; they are stopped when it is destroyed.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqbas/BaseTimer.h"

namespace Base {

class CAutoIncDecTimer {
public:
    // Repetition timings, ms.
    static constexpr int kFirstInterval = 400;
    static constexpr int kMinimumInterval = 150;
    static constexpr int kIntervalStep = 50;

    class CAutoTimer : public CTimer {
    public:
        enum EDirection : int { Increment = 0, Decrement = 1 };

        CAutoTimer(CAutoIncDecTimer* owner, int direction);

        // Arms the repetition: the first interval (ms), each later one 50 ms shorter down to
        // 150 ms, and whether the primary mouse button is down now (then its release ends the
        // repetition).
        void Prepare(bool buttonHeld, int firstInterval = kFirstInterval);
        // Interval of the next repetition, ms (0 before Prepare).
        int GetCurrentInterval() const { return m_CurrentInterval; }
        bool IsButtonHeld() const { return m_ButtonHeld != FALSE; }

        void OnTimer() override;

    private:
        int m_Direction;             // EDirection
        CAutoIncDecTimer* m_pOwner;  // not owned
        int m_CurrentInterval = 0;   // ms
        int m_MinimumInterval = 0;   // ms
        int m_Step = 0;              // ms by which the interval shrinks per repetition
        BOOL m_ButtonHeld = FALSE;   // primary button was down at the start
        BOOL m_Accelerate = TRUE;
    };

    CAutoIncDecTimer();
    virtual ~CAutoIncDecTimer();
    CAutoIncDecTimer(const CAutoIncDecTimer&) = delete;
    CAutoIncDecTimer& operator=(const CAutoIncDecTimer&) = delete;

    // One step at once, then the repetition after firstInterval ms (callers pass 400; the
    // weight keys of the pre-balancing run 450); returns whether the timer started. Starting
    // while the direction repeats is reported, steps again and restarts the repetition.
    bool StartAutoIncrement(int firstInterval = kFirstInterval);
    bool StartAutoDecrement(int firstInterval = kFirstInterval);
    void StopAutoIncrement();
    void StopAutoDecrement();

    // One step of the owner's value.
    virtual void Increment() = 0;
    virtual void Decrement() = 0;

    // True when the primary mouse button (the right one when the buttons are swapped) is down.
    static bool IsPrimaryButtonDown();
    // True when a top-level window titled "Korvel Cockpit" exists and is not in the foreground.
    static bool IsCockpitInBackground();

protected:
    BOOL m_IncrementInProgress = FALSE;  // only while the immediate first Increment runs
    BOOL m_DecrementInProgress = FALSE;  // only while the immediate first Decrement runs
    CAutoTimer m_IncrementTimer;
    CAutoTimer m_DecrementTimer;  // declared last: destroyed first
};

}  // namespace Base
