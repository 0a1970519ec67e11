// Auto-repeat of increment and decrement buttons.
#include "vqlib/vqbas/AutoIncDecTimer.h"

#include "platform/core/Window.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Base {

// ---- CAutoTimer ----------------------------------------------------------------------------

CAutoIncDecTimer::CAutoTimer::CAutoTimer(CAutoIncDecTimer* owner, int direction)
    : m_Direction(direction), m_pOwner(owner)
{
}

// Sets state only; the caller must call Start afterwards. Both start methods call it for each new
// repetition, so a shortened interval from an earlier one is not carried over.
void CAutoIncDecTimer::CAutoTimer::Prepare(bool buttonHeld, int firstInterval)
{
    m_ButtonHeld = buttonHeld ? TRUE : FALSE;
    m_CurrentInterval = firstInterval;
    m_MinimumInterval = kMinimumInterval;
    m_Step = kIntervalStep;
    m_Accelerate = TRUE;
    SetTimer(m_CurrentInterval, 1, nullptr);
}

void CAutoIncDecTimer::CAutoTimer::OnTimer()
{
    // The step comes before the stop tests, so a timer that fires just after the button was
    // released still makes one last step.
    switch (m_Direction) {
    case Increment:
        m_pOwner->Increment();
        break;
    case Decrement:
        m_pOwner->Decrement();
        break;
    default:
        BASE_CHECK_FALSE("impossible");
        break;
    }
    // The repetition ends when the program loses the foreground, or when the button that
    // started it is released.
    if (IsCockpitInBackground())
        return;
    // A repetition started with the button up skips this test and runs until it is stopped or the
    // background test above ends it.
    if (m_ButtonHeld && !IsPrimaryButtonDown())
        return;
    // Started with 450, the delays are 450, 400, 350, 300, 250, 200 and 150 ms; at 150 the
    // condition fails and the interval stays there.
    if (m_Accelerate && m_CurrentInterval > m_MinimumInterval) {
        m_CurrentInterval -= m_Step;
        SetTimer(m_CurrentInterval, 1, nullptr);
    }
    // The timer is one-shot, so the returns above end the repetition simply by not reaching this
    // restart.
    Start();
}

// ---- CAutoIncDecTimer ----------------------------------------------------------------------

CAutoIncDecTimer::CAutoIncDecTimer()
    : m_IncrementTimer(this, CAutoTimer::Increment), m_DecrementTimer(this, CAutoTimer::Decrement)
{
}

CAutoIncDecTimer::~CAutoIncDecTimer()
{
    // Destroying a repeating owner is normal (a control closes while its button is held):
    // stop quietly instead of letting the timers report it.
    m_DecrementTimer.Stop();
    m_IncrementTimer.Stop();
}

bool CAutoIncDecTimer::StartAutoIncrement(int firstInterval)
{
    if (m_IncrementTimer.IsActive())
        BASE_CHECK(!m_IncrementTimer.IsActive(), "IncrementTimer already running");
    // Lets an Increment override tell this immediate step from the later ones, which OnTimer makes
    // with the flag FALSE.
    m_IncrementInProgress = TRUE;
    Increment();
    m_IncrementInProgress = FALSE;
    m_IncrementTimer.Prepare(IsPrimaryButtonDown(), firstInterval);
    return m_IncrementTimer.Start();
}

bool CAutoIncDecTimer::StartAutoDecrement(int firstInterval)
{
    if (m_DecrementTimer.IsActive())
        BASE_CHECK(!m_DecrementTimer.IsActive(), "DecrementTimer already running");
    m_DecrementInProgress = TRUE;
    Decrement();
    m_DecrementInProgress = FALSE;
    m_DecrementTimer.Prepare(IsPrimaryButtonDown(), firstInterval);
    return m_DecrementTimer.Start();
}

void CAutoIncDecTimer::StopAutoIncrement()
{
    if (m_IncrementTimer.IsActive())
        m_IncrementTimer.Stop();
}

void CAutoIncDecTimer::StopAutoDecrement()
{
    if (m_DecrementTimer.IsActive())
        m_DecrementTimer.Stop();
}

bool CAutoIncDecTimer::IsPrimaryButtonDown()
{
    // GetAsyncKeyState reports the physical buttons and ignores the swap setting, so the primary
    // button is mapped here.
    const int primary = ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (::GetAsyncKeyState(primary) & 0x8000) != 0;
}

bool CAutoIncDecTimer::IsCockpitInBackground()
{
    const HWND cockpit = ::FindWindow(nullptr, kCockpitWindowTitle);
    // Without such a window the result is false, so the repetition also works when the cockpit is
    // not running.
    return cockpit && cockpit != ::GetForegroundWindow();
}

}  // namespace Base
