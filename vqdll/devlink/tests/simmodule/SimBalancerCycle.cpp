/*
 * Turns a table-driven cycle into measured values, scaled by the share of the unbalance that is
 * left. Command settles that share and may start a run whose table lowers it further; State
 * notices that a run is over, keeps the share it reached and goes idle. At and RunEnd change
 * nothing, so a finished run stays in place until State or Command is called.
 */
#include "SimBalancerCycle.h"
#include "SimCycleTables.h"

#include <algorithm>
#include <cmath>

namespace simmodule {

namespace {

// The angle of the unbalance vector, degrees: where the wheel is heavy.
constexpr double kBalancerUnbalanceAngle = 35.0;
constexpr double kBalancerPi = 3.141592653589793;
constexpr double kBalancerMaxAmplitude = 1023;  // 10 bits

template <typename Number>
Number BalancerRounded(double value, double low, double high)
{
    return static_cast<Number>(std::lround(std::clamp(value, low, high)));
}

}  // namespace

CSimBalancerCycle::CSimBalancerCycle(const SimCycle& cycle, SimClock::time_point start)
    : m_cycle(cycle.phases, true, start), m_runTable(cycle.balancingRun)
{
}

double CSimBalancerCycle::UnbalanceLeft(SimClock::time_point now) const
{
    // The run's table is a factor on the share at its start: with 0.5 left then and 0.2 in the
    // table, 0.1 is left now.
    return m_run ? m_leftAtRunStart * m_run->At(now).values[kCycleUnbalanceLeft] : m_left;
}

CSimBalancerCycle::Measured CSimBalancerCycle::At(SimClock::time_point now) const
{
    const SimCycleValues values = m_cycle.At(now).values;
    const double unbalance = std::max(values[kCycleUnbalance], 0.0) * UnbalanceLeft(now);
    const double angle = kBalancerUnbalanceAngle * kBalancerPi / 180.0;
    return Measured{BalancerRounded<WORD>(values[kCycleSpeed], 0, 65535),
                    BalancerRounded<WORD>(unbalance + values[kCycleProcess], 0, kBalancerMaxAmplitude),
                    BalancerRounded<int16_t>(unbalance * std::cos(angle), -32768, 32767),
                    BalancerRounded<int16_t>(unbalance * std::sin(angle), -32768, 32767)};
}

BYTE CSimBalancerCycle::State(SimClock::time_point now)
{
    if (m_run && now >= m_run->End()) {
        m_left = UnbalanceLeft(now);
        m_run.reset();
        m_state = kIdle;
    }
    return m_state;
}

void CSimBalancerCycle::Command(BYTE state, SimClock::time_point now)
{
    State(now);
    // Read before the reset, because without a run UnbalanceLeft falls back to the old m_left and
    // the progress of an interrupted run would be lost.
    m_left = UnbalanceLeft(now);
    m_run.reset();
    m_state = state;
    if (state == kAutomaticBalancing && !m_runTable.empty()) {
        m_leftAtRunStart = m_left;
        m_run.emplace(m_runTable, false, now);
    }
}

SimClock::time_point CSimBalancerCycle::RunEnd() const
{
    return m_run ? m_run->End() : SimClock::time_point::max();
}

}  // namespace simmodule
