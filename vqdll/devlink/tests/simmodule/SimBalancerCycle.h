// CSimBalancerCycle: what a simulated balancer measures while it plays its cycle (SimCycle.h; the
// columns of SimCycleTables.h) and its balancing state. The wheel speed comes from the table; the
// vibration amplitude is the wheel's unbalance, less what balancing runs took away, plus the
// vibration the grinding adds; the unbalance vector is the unbalance alone, at a fixed angle. A
// state command 2 starts a balancing run: the cycle's balancing-run table takes the unbalance down
// and the module returns to state 1 by itself when the run is over. Any other state command sets
// that state and ends a run where it got (a stop keeps what the run took away so far).
//
// Plain data, guarded by its owner's lock; owned by the simulated balancer (CSimMechBal).
#pragma once

#include "SimCycle.h"

#include "platform/core/Types.h"

#include <cstdint>
#include <optional>

namespace simmodule {

class CSimBalancerCycle {
public:
    static constexpr BYTE kIdle = 1;
    static constexpr BYTE kAutomaticBalancing = 2;

    // What the telegrams carry: speed 1/min, amplitude µm/s (10 bits), vector x and y µm/s.
    struct Measured {
        WORD speed;
        WORD amplitude;
        int16_t x;
        int16_t y;
    };

    CSimBalancerCycle(const SimCycle& cycle, SimClock::time_point start);

    Measured At(SimClock::time_point now) const;
    // The balancing state at `now`; a run that is over has returned the module to state 1.
    BYTE State(SimClock::time_point now);
    // A state command (8 [state, parameter]) that arrived at `now`.
    void Command(BYTE state, SimClock::time_point now);
    // When the balancing run in progress ends; SimClock::time_point::max() when none runs.
    SimClock::time_point RunEnd() const;

private:
    // The share of the wheel's unbalance that is left at `now`.
    double UnbalanceLeft(SimClock::time_point now) const;

    CSimCyclePlayer m_cycle;
    const std::vector<SimCyclePhase> m_runTable;
    std::optional<CSimCyclePlayer> m_run;  // the balancing run in progress
    double m_leftAtRunStart = 1.0;
    double m_left = 1.0;  // the share left when no run is in progress
    BYTE m_state = kIdle;
};

}  // namespace simmodule
