/*
 * Keeps the spindle's speed as one linear ramp and works everything else out from it when asked.
 * Stop and Start begin a new ramp from the speed at that moment, Start also picks the table's
 * step, and At scales that step's unbalance by the present speed.
 */
#include "SimPreBalancingWheel.h"

#include <algorithm>
#include <cmath>

namespace simmodule {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

void CSimPreBalancingWheel::Stop(SimClock::time_point now, double speed)
{
    const double from = m_active ? SpeedAt(now) : speed;
    m_active = true;
    m_stopped = true;
    Ramp(now, from, 0, m_run.stopMs);
}

void CSimPreBalancingWheel::Start(SimClock::time_point now)
{
    if (!m_active || !m_stopped)
        return;
    // The first start keeps step 0; each later one moves on by one until the last.
    if (m_started)
        m_step = std::min(m_step + 1, m_run.steps.size() - 1);
    m_started = true;
    m_stopped = false;
    Ramp(now, SpeedAt(now), m_run.steps[m_step].speed, m_run.startMs);
}

void CSimPreBalancingWheel::End()
{
    m_active = false;
    m_stopped = false;
    m_started = false;
    m_step = 0;
}

CSimPreBalancingWheel::Measured CSimPreBalancingWheel::At(SimClock::time_point now) const
{
    const SimPreBalancingStep& step = m_run.steps[m_step];
    Measured measured{};
    measured.speed = SpeedAt(now);
    // At half the step's speed the share is 0.5 and a quarter of the unbalance is measured. The
    // cap holds the unbalance at the table's value when running down from a higher speed.
    const double share = step.speed > 0 ? std::min(measured.speed / step.speed, 1.0) : 0.0;
    for (size_t plane = 0; plane < 2; ++plane) {
        const double unbalance = step.unbalance[plane] * share * share;
        const double angle = step.angle[plane] * kPi / 180.0;
        measured.x[plane] = unbalance * std::cos(angle);
        measured.y[plane] = unbalance * std::sin(angle);
    }
    return measured;
}

double CSimPreBalancingWheel::SpeedAt(SimClock::time_point now) const
{
    const double elapsedMs = std::chrono::duration<double, std::milli>(now - m_rampStart).count();
    if (m_rampMs <= 0 || elapsedMs >= m_rampMs)
        return m_to;
    if (elapsedMs <= 0)
        return m_from;
    return m_from + (m_to - m_from) * elapsedMs / m_rampMs;
}

void CSimPreBalancingWheel::Ramp(SimClock::time_point now, double from, double to, int durationMs)
{
    m_from = from;
    m_to = to;
    m_rampStart = now;
    m_rampMs = durationMs;
}

}  // namespace simmodule
