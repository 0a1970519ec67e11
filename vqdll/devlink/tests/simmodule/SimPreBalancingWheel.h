// CSimPreBalancingWheel: the pre-balancer's wheel while the machine pre-balances it in two planes.
// The spindle runs down to standstill and up to speed again on request, each in a time of the
// table, and every run of the spindle after a stop takes the next step of the table: the unbalance
// of both planes with the weights in neutral, with the test weight of plane 1, with the test
// weight of plane 2, and with the correction; the last step stays for any further run. The first
// stop begins the pre-balancing (until then the wheel plays the machine's grinding cycle); End
// returns the wheel to the cycle and the table to its first step. What the planes measure grows
// with the square of the speed, as an unbalance's vibration does, from nothing at standstill.
//
// Plain data, guarded by its owner's lock; owned by the simulated pre-balancer (CSimWren).
#pragma once

#include "SimWorker.h"

#include <cstddef>
#include <vector>

namespace simmodule {

// One run of the spindle: its speed, 1/min, and the unbalance of plane 1 and 2 there, µm/s at an
// angle in degrees.
struct SimPreBalancingStep {
    const char* name;
    double speed;
    double unbalance[2];
    double angle[2];
};

struct SimPreBalancingRun {
    std::vector<SimPreBalancingStep> steps;  // at least one
    int stopMs;                              // from speed to standstill
    int startMs;                             // from standstill to speed
};

class CSimPreBalancingWheel {
public:
    struct Measured {
        double speed;  // 1/min
        double x[2];   // µm/s, per plane
        double y[2];
    };

    explicit CSimPreBalancingWheel(const SimPreBalancingRun& run) : m_run(run) {}

    // Since the first stop and until End.
    bool Active() const { return m_active; }
    // The spindle runs down from `speed` (what it turns at now; taken when no pre-balancing is in
    // progress yet, else the wheel knows its own).
    void Stop(SimClock::time_point now, double speed);
    // The spindle runs up; after a stop with the next step's weights. No effect before the first
    // stop or while it runs.
    void Start(SimClock::time_point now);
    void End();
    // What the wheel turns at and measures at `now` (while Active).
    Measured At(SimClock::time_point now) const;
    // The step the wheel runs with (0 until the first start).
    size_t Step() const { return m_step; }

private:
    double SpeedAt(SimClock::time_point now) const;
    void Ramp(SimClock::time_point now, double from, double to, int durationMs);

    const SimPreBalancingRun& m_run;
    bool m_active = false;
    bool m_stopped = false;  // a stop since the last start
    bool m_started = false;  // a start has taken a step
    size_t m_step = 0;
    double m_from = 0;  // the ramp of the speed: from, to, when and how long
    double m_to = 0;
    SimClock::time_point m_rampStart;
    int m_rampMs = 0;
};

}  // namespace simmodule
