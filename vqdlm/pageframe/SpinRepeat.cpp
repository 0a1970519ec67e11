/*
 * Turns the ticks of one timer into step messages to the owner window, with a step that grows the
 * longer the repeat lasts. Start resets the counters and sets the timer; a counted Tick sends the
 * current step first and then applies the stages due at that count, so a changed step goes out
 * with the next message. Stop ends the timer, and Tick calls it when another window is in front.
 */
#include "vqdlm/pageframe/SpinRepeat.h"

#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include <utility>

namespace PageFrame {

CSpinRepeat::CSpinRepeat(CWnd& owner, UINT_PTR timerId, std::vector<Stage> stages, RoundingValue rounding)
    : m_owner(owner), m_timerId(timerId), m_stages(std::move(stages)), m_rounding(std::move(rounding)),
      m_cockpit(&Base::GetCockpitWindow)
{
}

std::vector<CSpinRepeat::Stage> CSpinRepeat::TensThenHundreds()
{
    return {{5, Change::kLaterPeriod, false},
            {15, Change::kToNextTen, true},
            {16, Change::kTens, true},
            {36, Change::kToNextHundred, true},
            {37, Change::kHundreds, true}};
}

void CSpinRepeat::Start(bool up)
{
    m_held = true;
    m_running = true;
    m_up = up;
    m_ticks = 0;
    m_step = 1;
    m_owner.SetTimer(m_timerId, kFirstPeriodMs, nullptr);
}

void CSpinRepeat::Stop()
{
    m_owner.KillTimer(m_timerId);
    m_held = false;
    m_running = false;
}

void CSpinRepeat::Round(int value, int unit)
{
    // With unit 1, a value of 37 goes up by 9 - 7 = 2 to 39 and down by 7 - 1 = 6 to 31; with unit
    // 10, 95 going up gives 90 - 95 = -5, corrected to 95, and reaches 190.
    const int digits = value % (10 * unit);
    m_step = m_up ? 9 * unit - digits : digits - unit;
    if (m_step < 0)
        m_step += 10 * unit;  // from a value ending in 0 (or past 90 up): the round number beyond
}

void CSpinRepeat::Tick(int row)
{
    CWnd* cockpit = m_cockpit ? m_cockpit() : nullptr;
    if (cockpit == nullptr)
        return;  // no control center: no step on this tick
    if (::GetForegroundWindow() != cockpit->GetSafeHwnd()) {
        Stop();
        return;
    }
    // A paused tick is not counted, so the stages go on from where they stood once the pointer is
    // back.
    if (!m_held)
        return;
    m_owner.SendMessage(m_up ? kStepUpMessage : kStepDownMessage, static_cast<WPARAM>(row), m_step);
    const int before = m_ticks++;
    for (const Stage& stage : m_stages) {
        if (stage.tick != before)
            continue;
        // Stages without rounding get 0 and run on every row; without a rounding function the
        // others get -1 and are skipped.
        const int value = stage.roundingRows ? (m_rounding ? m_rounding(row) : -1) : 0;
        if (value < 0)
            continue;
        switch (stage.change) {
        case Change::kLaterPeriod:
            m_owner.SetTimer(m_timerId, kLaterPeriodMs, nullptr);
            break;
        case Change::kToNextTen:
            Round(value, 1);
            break;
        case Change::kTens:
            m_step = 10;
            break;
        case Change::kToNextHundred:
            Round(value, 10);
            break;
        case Change::kHundreds:
            m_step = 100;
            break;
        }
    }
}

}  // namespace PageFrame
