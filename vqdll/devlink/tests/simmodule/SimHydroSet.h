// The 24 data bytes of a hydro balancer's set record (behind the set byte of command 0x10) from
// its 20 values, in the order of the set's parameters: the codec the simulated hydro balancers
// share (SimHydroBal.h for the balancer pages' tests, SimMechBal.h for the module the
// demonstration plays). Words travel low byte first; scaling and two-plane flag share byte 13,
// strategy and the twentieth parameter byte 16.
// Pure data and functions; any thread.
#pragma once

#include "SimDevices.h"

namespace simmodule {

struct HydroSetValues {
    unsigned number, rpmInput, internalRpm, adaptation, limit1, limit2, rpmLimit1, rpmLimit2, scaling, offset, turnOff,
        strategy, maxTime, reaction, impulse, measurements, settle, sampleHold, twoPlane, twentieth;
};

inline constexpr size_t kHydroSetBytes = 24;

Bytes HydroSetBytes(const HydroSetValues& values);

}  // namespace simmodule
