// CSimEmissionCycle: the sample telegrams of a simulated acoustic-emission module that plays its
// cycle (SimCycle.h; columns 0 to 2 the levels of the AE, crash and voltage channel in %). Each
// channel samples at the rate of its rate code in the module's AE configuration (the rate index in
// the high nibble) and sends up to ten telegrams a second, each with the samples of its share of
// the second; a sample is the cycle's level at its time, in the bus's raw unit of 0.5 % (the
// graphs' full scale of 200 is 100 %).
//
// Plain data, guarded by its owner's lock; owned by the simulated module (CSimOsprey).
#pragma once

#include "SimCycle.h"
#include "SimPacer.h"
#include "SimSampleStream.h"

#include <array>

namespace simmodule {

class CSimEmissionCycle {
public:
    CSimEmissionCycle(const SimCycle& cycle, SimClock::time_point start);

    // Appends the sample telegrams of `module` due at `now` to `due`, with the channels' rate
    // codes (AE, crash, voltage) and their counters from `stream`; returns when the next is due.
    SimClock::time_point Collect(SimClock::time_point now, const std::array<BYTE, 3>& rateCodes, BYTE module,
                                 CSimSampleStream& stream, std::vector<Bytes>& due);

    // The raw sample of a level in % (0.5 % a count, 0..255).
    static BYTE Sample(double percent);

private:
    CSimCyclePlayer m_cycle;
    CSimRatePacer m_pacer{CSimSampleStream::kChannels};
};

}  // namespace simmodule
