/*
 * Paces several channels, each with its own rate and next due time. SetRate makes a channel due
 * from the given moment, Due hands out what has come due and moves those channels on by one
 * period, and Next gives the earliest due time of the running channels, for the caller to wait on.
 */
#include "SimPacer.h"

#include <algorithm>

namespace simmodule {

namespace {

constexpr double kPacerRates[] = {0, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

}  // namespace

double RatePerSecond(int index)
{
    return index >= 0 && index < static_cast<int>(std::size(kPacerRates)) ? kPacerRates[index] : 0;
}

CSimRatePacer::CSimRatePacer(size_t channels) : m_channels(channels) {}

void CSimRatePacer::SetRate(size_t channel, double perSecond, SimClock::time_point now)
{
    if (channel >= m_channels.size() || m_channels[channel].perSecond == perSecond)
        return;
    m_channels[channel] = Channel{std::max(perSecond, 0.0), now};
}

std::vector<size_t> CSimRatePacer::Due(SimClock::time_point now)
{
    std::vector<size_t> due;
    for (size_t c = 0; c < m_channels.size(); ++c) {
        Channel& channel = m_channels[c];
        if (channel.perSecond <= 0 || channel.next > now)
            continue;
        due.push_back(c);
        const std::chrono::microseconds period(static_cast<long long>(1e6 / channel.perSecond));
        channel.next += period;
        // At 500 a second the period is 2000 µs: due at 0 but asked at 5 ms, the channel goes on
        // at 7 ms, not 2 ms.
        if (channel.next <= now)
            channel.next = now + period;  // no catch-up burst after a stall
    }
    return due;
}

SimClock::time_point CSimRatePacer::Next() const
{
    SimClock::time_point next = SimClock::time_point::max();
    for (const Channel& channel : m_channels) {
        if (channel.perSecond > 0)
            next = std::min(next, channel.next);
    }
    return next;
}

}  // namespace simmodule
