#include "SimEmissionCycle.h"

#include <algorithm>
#include <cmath>

namespace simmodule {

namespace {

// Telegrams a second of a channel at most; faster rates put more samples in each.
constexpr double kEmissionTelegramsPerSecond = 10;

}  // namespace

CSimEmissionCycle::CSimEmissionCycle(const SimCycle& cycle, SimClock::time_point start)
    : m_cycle(cycle.phases, true, start)
{
}

BYTE CSimEmissionCycle::Sample(double percent)
{
    return static_cast<BYTE>(std::lround(std::clamp(percent * 2.0, 0.0, 255.0)));
}

SimClock::time_point CSimEmissionCycle::Collect(SimClock::time_point now, const std::array<BYTE, 3>& rateCodes,
                                                BYTE module, CSimSampleStream& stream, std::vector<Bytes>& due)
{
    std::array<double, CSimSampleStream::kChannels> rates{};
    for (size_t c = 0; c < rates.size(); ++c) {
        rates[c] = RatePerSecond(rateCodes[c] >> 4);
        m_pacer.SetRate(c, std::min(rates[c], kEmissionTelegramsPerSecond), now);
    }
    for (const size_t c : m_pacer.Due(now)) {
        // The samples of the telegram's share of a second, the last one taken now.
        const auto count = static_cast<size_t>(std::max(1.0, std::round(rates[c] / kEmissionTelegramsPerSecond)));
        Bytes samples;
        for (size_t i = 0; i < count; ++i) {
            const double secondsBefore = static_cast<double>(count - 1 - i) / rates[c];
            const std::chrono::microseconds before(static_cast<long long>(1e6 * secondsBefore));
            samples.push_back(Sample(m_cycle.At(now - before).values[c]));
        }
        due.push_back(stream.With(module, c, samples));
    }
    return m_pacer.Next();
}

}  // namespace simmodule
