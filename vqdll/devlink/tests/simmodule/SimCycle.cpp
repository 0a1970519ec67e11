/*
 * Turns a point in time into a phase index and interpolated column values. The constructor sums
 * the phase lengths once, and End and At both build on that sum. At stores no position but walks
 * the table afresh on each call, so times may be asked in any order.
 */
#include "SimCycle.h"

#include <algorithm>

namespace simmodule {

CSimCyclePlayer::CSimCyclePlayer(std::vector<SimCyclePhase> phases, bool loop, SimClock::time_point start)
    : m_phases(std::move(phases)), m_loop(loop), m_start(start)
{
    // Negative durations count as 0, as in At; the two must agree.
    for (const SimCyclePhase& phase : m_phases)
        m_lengthMs += std::max(phase.durationMs, 0);
}

SimClock::time_point CSimCyclePlayer::End() const
{
    return m_loop ? SimClock::time_point::max() : m_start + std::chrono::milliseconds(m_lengthMs);
}

CSimCyclePlayer::Point CSimCyclePlayer::At(SimClock::time_point now) const
{
    if (m_phases.empty())
        return Point{0, true, SimCycleValues{}};
    const size_t last = m_phases.size() - 1;
    // In microseconds, so that a value moves between the milliseconds of a phase too.
    const long long lengthUs = m_lengthMs * 1000;
    using std::chrono::microseconds;
    long long elapsedUs = now > m_start ? std::chrono::duration_cast<microseconds>(now - m_start).count() : 0;
    // A zero length must leave here, before the modulo below divides by it.
    if (lengthUs == 0 || (!m_loop && elapsedUs >= lengthUs))
        return Point{last, !m_loop, m_phases[last].values};
    if (m_loop)
        elapsedUs %= lengthUs;
    for (size_t i = 0; i < m_phases.size(); ++i) {
        const SimCyclePhase& phase = m_phases[i];
        const long long durationUs = std::max(phase.durationMs, 0) * 1000LL;
        // With >=, a phase of duration 0 is passed over, so the division below never sees 0.
        if (elapsedUs >= durationUs) {
            elapsedUs -= durationUs;
            continue;
        }
        // The first phase starts where the loop's last one ended; played once, it holds.
        const SimCycleValues& from = i > 0 ? m_phases[i - 1].values : (m_loop ? m_phases[last].values : phase.values);
        // kBalancingRun at 2500 ms: 1500 of 3000 ms into "correct", share 0.5, column 0 is 0.525.
        const double share = static_cast<double>(elapsedUs) / static_cast<double>(durationUs);
        Point point{i, false, {}};
        for (size_t c = 0; c < kSimCycleColumns; ++c)
            point.values[c] = from[c] + (phase.values[c] - from[c]) * share;
        return point;
    }
    return Point{last, !m_loop, m_phases[last].values};
}

}  // namespace simmodule
