// The grinding cycle a simulated module plays when its configuration names one (ModuleConfig::
// cycle), so that values and graphs move: the demonstration's modules play the tables of
// SimCycleTables.h, tests give short tables of their own. A cycle is a table of phases, each with
// a name, a duration and the values it reaches at its end; within a phase the values move in a
// straight line from those the phase before it reached. What each of the columns stands for is
// the family's (SimCycleTables.h). CSimCyclePlayer plays such a table from a start time, in a
// loop or once.
//
// Pure data; any thread. A player is plain data guarded by its owner's lock; owned by the
// simulated module that plays it.
#pragma once

#include "SimWorker.h"

#include <array>
#include <cstddef>
#include <vector>

namespace simmodule {

inline constexpr size_t kSimCycleColumns = 3;
using SimCycleValues = std::array<double, kSimCycleColumns>;

struct SimCyclePhase {
    const char* name;
    int durationMs;         // how long the phase lasts, ms; 0 or less: a step to its values
    SimCycleValues values;  // reached at the phase's end
};

// What a module plays.
struct SimCycle {
    // The machine's cycle, played in a loop from the module's start: its first phase starts
    // from the values of its last.
    std::vector<SimCyclePhase> phases;
    // Balancers: one balancing run, played once from each start of a run; column 0 is the
    // share of the unbalance at the run's start that is left. Its first phase holds its values.
    std::vector<SimCyclePhase> balancingRun;
};

class CSimCyclePlayer {
public:
    struct Point {
        size_t phase;           // index of the phase playing
        bool over;              // a player that does not loop has played its last phase
        SimCycleValues values;  // the values at that time
    };

    // Plays `phases` from `start`: in a loop, or once (then the values of the last phase stay).
    CSimCyclePlayer(std::vector<SimCyclePhase> phases, bool loop, SimClock::time_point start);

    // Where the play is at `now` (a time before the start counts as the start).
    Point At(SimClock::time_point now) const;
    // The time the play ends: the start plus the length of every phase (a loop never ends).
    SimClock::time_point End() const;

private:
    const std::vector<SimCyclePhase> m_phases;
    const bool m_loop;
    const SimClock::time_point m_start;
    long long m_lengthMs = 0;  // the sum of the phases' durations
};

}  // namespace simmodule
