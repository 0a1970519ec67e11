/*
 * Decides from speed and lock state when samples may be taken. A report of the right speed starts
 * a one-shot settling timer; when it expires, a periodic high-resolution timer begins to request
 * samples, and leaving the right speed stops it again. A separate timer repaints from
 * StartMeasurement to StopMeasurement, whatever the speed. The timeouts meet in OnIDTimeout, and
 * high-resolution ticks get there through a posted window message, which moves them off the
 * platform's timer thread.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/MeasurementSubState.h"

#include "platform/core/HighResTimer.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

namespace Trimguide {

namespace {

// Runs on the platform's timer thread: only hands the tick over to the timer window.
void HiResTimerCallback(UINT timerId, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    ::PostMessage(reinterpret_cast<HWND>(user), MESSAGEWND_EVENT, static_cast<WPARAM>(timerId), 0);
}

}  // namespace

// ---- CHiResTimer ----------------------------------------------------------------------------

CMeasurementSubState::CHiResTimer::CHiResTimer(CMeasurementSubState& owner) : m_Owner(owner) {}

CMeasurementSubState::CHiResTimer::~CHiResTimer()
{
    // The owner's destructor stops the timer before this member is destroyed, so a timer still
    // running here is reported as an error, after it has been stopped.
    if (m_MMTimerID != 0) {
        ::timeKillEvent(m_MMTimerID);
        m_MMTimerID = 0;
        PB_CHECK_FALSE("Timer still running!");
    }
}

bool CMeasurementSubState::CHiResTimer::Start(int periodMs)
{
    if (m_MMTimerID != 0)
        Stop(kHiResTimerID);
    TIMECAPS caps{};
    if (::timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR)
        return false;
    // A negative period turns into a huge unsigned value and ends at wPeriodMax; 0 ends at
    // wPeriodMin.
    UINT period = static_cast<UINT>(periodMs);
    if (period < caps.wPeriodMin) {
        PB_CHECK_FALSE("impossible");
        period = caps.wPeriodMin;
    }
    if (period > caps.wPeriodMax) {
        PB_CHECK_FALSE("impossible");
        period = caps.wPeriodMax;
    }
    // The callback gets the window handle and no object pointer, so the message window must exist
    // before Start; the owner's constructor creates it.
    m_MMTimerID = ::timeSetEvent(period, 1, &HiResTimerCallback, reinterpret_cast<DWORD_PTR>(GetSafeHwnd()),
                                 TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    return m_MMTimerID != 0;
}

void CMeasurementSubState::CHiResTimer::Stop(UINT TimerID)
{
    // A wrong ID is only reported; the one timer is stopped all the same.
    PB_CHECK(TimerID == 1, "invalid timer ID");
    if (m_MMTimerID == 0) {
        PB_CHECK_FALSE("impossible");
        return;
    }
    if (::timeKillEvent(m_MMTimerID) == MMSYSERR_INVALPARAM)
        PB_CHECK_FALSE("impossible");
    // From here on OnMessageWndEvent drops ticks that are still in the message queue.
    m_MMTimerID = 0;
}

BOOL CMeasurementSubState::CHiResTimer::IsActive(UINT TimerID) const
{
    PB_CHECK(TimerID <= 1, "invalid timer ID");
    return m_MMTimerID != 0;
}

// Translates the multimedia timer's own ID, which changes with each Start, into the fixed
// kHiResTimerID that the owner compares with.
void CMeasurementSubState::CHiResTimer::OnMessageWndEvent(WPARAM wParam, LPARAM)
{
    // A tick posted before the timer was stopped (or by an earlier timer) is dropped.
    if (m_MMTimerID != 0 && wParam == m_MMTimerID)
        m_Owner.OnIDTimeout(kHiResTimerID);
}

// ---- CMeasurementSubState -------------------------------------------------------------------

CMeasurementSubState::CMeasurementSubState(UINT calibratedRPM, UINT toleranceRPM)
    : m_HiResTimer(*this), m_TargetRPM(calibratedRPM), m_ToleranceRPM(toleranceRPM)
{
    PB_CHECK(m_HiResTimer.CreateMessageWindow(), "CreateMessageWnd failed");
    CVQXMLConfig config;
    if (config.Open()) {
        // Read once per object. Without the entry or the configuration the value is 0, and losing
        // the lock then interrupts a measurement.
        m_IgnoreOutOfLock = config.GetInt("system_4700", "IgnoreOutOfLock", 0);
        if (m_IgnoreOutOfLock != 0)
            PB_LOG(LOGLEVEL_WARNING, "IgnoreOutOfLock is active !!!");
    } else {
        PB_LOG(LOGLEVEL_ERROR, "cant open registry");
        m_IgnoreOutOfLock = 0;
    }
}

CMeasurementSubState::~CMeasurementSubState()
{
    // The derived run is gone already: only the timers are stopped here, nothing is called back.
    StopMeasurement();
    // Comes after the timers are stopped, because a running timer posts to this window.
    m_HiResTimer.DestroyWindow();
}

int CMeasurementSubState::StartMeasurement(WORD currentRPM, int notLocked, int notifyOnInterruption)
{
    PB_CHECK(!CIDTimer::HasActiveTimer(), "timer not stopped before");
    // Clears the timer IDs and m_Settled, so a new start goes through the full settling time
    // again.
    StopMeasurement();
    m_NotifyOnInterruption = notifyOnInterruption;
    m_CurrentSpeed = currentRPM;
    m_SpeedNotLocked = notLocked;
    // Must run before the handler below, since StopSettling and Interrupt check that this timer is
    // active. The count -1 keeps it repeating, while the settling timer uses 1 and fires once.
    m_PaintXYTimerID = CIDTimer::Start(m_PaintPeriodMs, -1, nullptr);
    MeasurementSubStateHandler();
    return 1;
}

// May be called with nothing running: each timer is stopped only if it is active. It does not call
// MeasurementRestarted; that is left to Interrupt.
int CMeasurementSubState::StopMeasurement()
{
    if (m_OutOfLockTimerID != 0 && CIDTimer::IsActive(m_OutOfLockTimerID))
        CIDTimer::Stop(m_OutOfLockTimerID);
    if (m_PaintXYTimerID != 0 && CIDTimer::IsActive(m_PaintXYTimerID))
        CIDTimer::Stop(m_PaintXYTimerID);
    if (m_HiResTimer.IsActive(kHiResTimerID))
        m_HiResTimer.Stop(kHiResTimerID);
    m_OutOfLockTimerID = 0;
    m_PaintXYTimerID = 0;
    m_HiResTimerID = 0;
    m_Settled = 0;
    PB_CHECK(!CIDTimer::HasActiveTimer(), "timer not stopped");
    return 1;
}

// Shows one warning at most: speed and lock together, speed alone, or lock alone. In band and
// locked it shows nothing.
void CMeasurementSubState::ShowWarningForState()
{
    const bool inBand = IsRPMInBand();
    if (!inBand && m_SpeedNotLocked)
        ShowRPMAndLockWarning(m_CurrentSpeed, GetLowerRPM(), GetUpperRPM());
    else if (!inBand)
        ShowRPMWarning(m_CurrentSpeed, GetLowerRPM(), GetUpperRPM());
    else if (m_SpeedNotLocked)
        ShowOutOfLockWarning(m_CurrentSpeed, GetLowerRPM(), GetUpperRPM());
}

// Ends sampling but leaves the repaint timer on. With m_Settled back at 0, the next report of the
// right speed starts settling anew.
void CMeasurementSubState::Interrupt()
{
    m_Settled = 0;
    if (m_NotifyOnInterruption)
        MeasurementRestarted();
    PB_CHECK(CIDTimer::IsActive(m_PaintXYTimerID), "PaintXYTimer timer must be active");
    if (m_HiResTimer.IsActive(kHiResTimerID))
        m_HiResTimer.Stop(kHiResTimerID);
    m_HiResTimerID = 0;
}

void CMeasurementSubState::StartSettling()
{
    // Repeated reports of the right speed do not restart a running timer, so they cannot prolong
    // the settling.
    if (m_OutOfLockTimerID == 0 || !CIDTimer::IsActive(m_OutOfLockTimerID)) {
        ClearWarning();
        m_OutOfLockTimerID = CIDTimer::Start(m_SettleTimeMs, 1, nullptr);
    }
}

// Discards the settling time already spent; the next StartSettling begins with the full
// m_SettleTimeMs.
void CMeasurementSubState::StopSettling()
{
    if (m_OutOfLockTimerID != 0 && CIDTimer::IsActive(m_OutOfLockTimerID))
        CIDTimer::Stop(m_OutOfLockTimerID);
    PB_CHECK(CIDTimer::IsActive(m_PaintXYTimerID), "PaintXYTimer timer must be active");
    if (m_HiResTimer.IsActive(kHiResTimerID)) {
        PB_CHECK_FALSE("impossible");
        m_HiResTimer.Stop(kHiResTimerID);
    }
    m_OutOfLockTimerID = 0;
    m_HiResTimerID = 0;
}

// To be run after m_CurrentSpeed or m_SpeedNotLocked has changed. Settled and still right: nothing
// happens. Settled but no longer right: warning and Interrupt. Not settled: StartSettling or, with
// a warning, StopSettling, depending on the speed.
void CMeasurementSubState::MeasurementSubStateHandler()
{
    if (m_IgnoreOutOfLock) {
        MeasurementSubStateHandlerIgnoreOutOfLock();
        return;
    }
    const bool right = IsRPMInBand() && !m_SpeedNotLocked;
    if (m_Settled) {
        PB_CHECK(!CIDTimer::IsActive(m_OutOfLockTimerID), "invalid state");
        if (right)
            return;
        ShowWarningForState();
        Interrupt();
        return;
    }
    if (right) {
        StartSettling();
        return;
    }
    ShowWarningForState();
    StopSettling();
}

// Here only the speed band decides. A lost lock brings a warning, but settling and sampling go on.
void CMeasurementSubState::MeasurementSubStateHandlerIgnoreOutOfLock()
{
    const bool inBand = IsRPMInBand();
    if (m_Settled) {
        if (inBand) {
            if (m_SpeedNotLocked)
                ShowOutOfLockWarning(m_CurrentSpeed, GetLowerRPM(), GetUpperRPM());
            return;
        }
        ShowWarningForState();
        Interrupt();
        return;
    }
    if (inBand) {
        // Has to precede the lock warning, because StartSettling clears the warning when it starts
        // its timer.
        StartSettling();
        if (m_SpeedNotLocked)
            ShowOutOfLockWarning(m_CurrentSpeed, GetLowerRPM(), GetUpperRPM());
        return;
    }
    ShowWarningForState();
    StopSettling();
}

void CMeasurementSubState::OnIDTimeout(UINT TimerID)
{
    // 0 marks a timer that is not running, so it would match an idle timer's ID below.
    if (TimerID == 0)
        return;
    if (TimerID == m_OutOfLockTimerID) {
        if (CIDTimer::IsActive(m_OutOfLockTimerID))
            PB_CHECK_FALSE("impossible");
        else
            m_OutOfLockTimerID = 0;
        // Old samples are discarded before the first new value is requested, and only then does
        // periodic sampling start.
        m_Settled = 1;
        RestartMeasurement();
        RequestXYValues();
        if (m_HiResTimer.IsActive(kHiResTimerID)) {
            PB_CHECK_FALSE("impossible");
            return;
        }
        m_HiResTimerID = m_HiResTimer.Start(m_SamplePeriodMs) ? kHiResTimerID : 0;
        return;
    }
    if (TimerID == m_PaintXYTimerID) {
        if (!CIDTimer::IsActive(m_PaintXYTimerID)) {
            PB_CHECK_FALSE("impossible");
            m_PaintXYTimerID = 0;
        }
        RepaintMeasurement();
        return;
    }
    // The second condition ignores ticks once Interrupt, StopSettling or StopMeasurement has set
    // the ID to 0.
    if (TimerID == kHiResTimerID && m_HiResTimerID == kHiResTimerID) {
        if (!m_HiResTimer.IsActive(kHiResTimerID)) {
            PB_CHECK_FALSE("impossible");
            m_HiResTimerID = 0;
        }
        OnXYValue();
    }
}

}  // namespace Trimguide
