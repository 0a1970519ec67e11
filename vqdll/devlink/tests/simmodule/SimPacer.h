// CSimRatePacer: when the measurement telegrams of a simulated module's channels fall due, each
// channel at a rate of its own (telegrams a second), as the module's data-rate configuration
// asks. After a stall the channel goes on from the present time: no catch-up burst.
// RatePerSecond: the bus's table of data rates by rate index, which the balancer and
// acoustic-emission modules share (an acoustic-emission rate code carries the index in its high
// nibble).
//
// Plain data, guarded by its owner's lock; owned by the simulated module that paces.
#pragma once

#include "SimWorker.h"

#include <cstddef>
#include <vector>

namespace simmodule {

// Values a second of rate index `index` (0..11: 0, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500,
// 1000); 0 for an index outside the table.
double RatePerSecond(int index);

class CSimRatePacer {
public:
    explicit CSimRatePacer(size_t channels);

    // Sends the telegrams of `channel` `perSecond` times a second from `now` on (0: none). The
    // same rate again changes nothing.
    void SetRate(size_t channel, double perSecond, SimClock::time_point now);
    // The channels due at `now`, each once; each is then due again one period later.
    std::vector<size_t> Due(SimClock::time_point now);
    // When the next channel falls due; SimClock::time_point::max() when none runs.
    SimClock::time_point Next() const;

private:
    struct Channel {
        double perSecond = 0;
        SimClock::time_point next;
    };
    std::vector<Channel> m_channels;
};

}  // namespace simmodule
