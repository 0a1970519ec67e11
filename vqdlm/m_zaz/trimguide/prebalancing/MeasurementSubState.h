// CMeasurementSubState: the speed and lock supervision of a balancing measurement. Every
// reported speed and lock state is compared with the allowed band; once both are right a settle
// time (3000 ms) runs, then the run samples an XY value every 50 ms until the speed leaves the
// band or the lock is lost. It also drives the 250 ms repaint of the measured values and sets
// the warnings. First base of the run base; the runs implement the abstract operations.
//
// Threads: everything runs on the thread that created the object (the guide page's
// user-interface thread), which must dispatch messages. The 50 ms sampling timer's callback runs
// on the platform's timer thread and only posts MESSAGEWND_EVENT to the timer window, whose
// handler runs on the creating thread. Owner: the run object that derives from it.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqbas/IDTimer.h"
#include "vqlib/vqbas/MessageWnd.h"

namespace Trimguide {

class CMeasurementSubState : public Base::CIDTimer {
public:
    // The ID under which the sampling timer reports through OnIDTimeout. The ID timers of
    // Base::CIDTimer are numbered from 10 on and never take it.
    static constexpr UINT kHiResTimerID = 1;

    // The 50 ms sampling timer: a periodic high-resolution timer whose ticks arrive as
    // MESSAGEWND_EVENT at a message-only window of the creating thread.
    class CHiResTimer : public Base::CMessageWnd {
    public:
        explicit CHiResTimer(CMeasurementSubState& owner);
        ~CHiResTimer() override;

        // Starts the periodic timer (a running one is stopped first); true when it runs.
        bool Start(int periodMs);
        void Stop(UINT TimerID);
        BOOL IsActive(UINT TimerID) const;
        void OnMessageWndEvent(WPARAM wParam, LPARAM lParam) override;

    private:
        CMeasurementSubState& m_Owner;
        UINT m_MMTimerID = 0;  // the running high-resolution timer, 0 when none runs
    };

    // calibratedRPM and toleranceRPM give the speed band (rpm).
    CMeasurementSubState(UINT calibratedRPM, UINT toleranceRPM);
    ~CMeasurementSubState() override;

    int StartMeasurement(WORD currentRPM, int notLocked, int notifyOnInterruption);
    int StopMeasurement();
    // Evaluates the current speed and lock state; the run calls it after every change of either.
    void MeasurementSubStateHandler();
    void MeasurementSubStateHandlerIgnoreOutOfLock();
    int CanMeasure() const { return m_Settled; }
    int IgnoresOutOfLock() const { return m_IgnoreOutOfLock; }

    void OnIDTimeout(UINT TimerID) override;

    virtual void RestartMeasurement() = 0;
    virtual void RequestXYValues() = 0;
    virtual void RepaintMeasurement() = 0;
    virtual void MeasurementRestarted() = 0;
    virtual void OnXYValue() = 0;
    virtual void ClearWarning() = 0;
    // The current speed and the band limits (rpm) are passed along.
    virtual void ShowOutOfLockWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) = 0;
    virtual void ShowRPMWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) = 0;
    virtual void ShowRPMAndLockWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) = 0;

    UINT GetLowerRPM() const { return m_TargetRPM > m_ToleranceRPM ? m_TargetRPM - m_ToleranceRPM : 0; }
    UINT GetUpperRPM() const { return m_TargetRPM + m_ToleranceRPM; }
    bool IsRPMInBand() const { return m_CurrentSpeed >= GetLowerRPM() && m_CurrentSpeed <= GetUpperRPM(); }

protected:
    CHiResTimer m_HiResTimer;
    int m_IgnoreOutOfLock = 0;       // from "IgnoreOutOfLock" of "system_4700"
    int m_NotifyOnInterruption = 1;  // an interrupted measurement calls MeasurementRestarted
    UINT m_TargetRPM;                // centre of the band, rpm
    UINT m_ToleranceRPM;             // half width of the band, rpm
    int m_Settled = 0;               // sampling allowed
    WORD m_CurrentSpeed = 0;         // last speed, rpm; written by the run
    int m_SpeedNotLocked = 1;        // 1: out of lock; written by the run
    UINT m_OutOfLockTimerID = 0;     // settle timer, 0 when none runs
    UINT m_PaintXYTimerID = 0;       // paint timer, 0 when none runs
    UINT m_HiResTimerID = 0;         // kHiResTimerID while sampling, else 0
    int m_PaintPeriodMs = 250;
    int m_SettleTimeMs = 3000;
    int m_SamplePeriodMs = 50;

private:
    // The speed came into the band: the settle time starts (once) and the warning goes.
    void StartSettling();
    // The speed left the band before the values settled: the settle time and sampling stop.
    void StopSettling();
    void ShowWarningForState();
    void Interrupt();
};

}  // namespace Trimguide
