/*
 * Packs the values of a set into its wire bytes, cutting each to its field's width without a range
 * check.
 */
#include "SimHydroSet.h"

namespace simmodule {

Bytes HydroSetBytes(const HydroSetValues& v)
{
    const auto lo = [](unsigned value) { return static_cast<BYTE>(value & 0xFF); };
    const auto hi = [](unsigned value) { return static_cast<BYTE>((value >> 8) & 0xFF); };
    // Settle goes out before measurements, unlike in the struct. In the packed bytes the flag or
    // twentieth parameter takes the high half: scaling 2 with two-plane 1 gives 0x12, strategy 2
    // with twentieth 10 gives 0xA2.
    return Bytes{lo(v.number),
                 lo(v.rpmInput),
                 lo(v.internalRpm),
                 hi(v.internalRpm),
                 lo(v.adaptation),
                 lo(v.limit1),
                 hi(v.limit1),
                 lo(v.limit2),
                 hi(v.limit2),
                 lo(v.rpmLimit1),
                 hi(v.rpmLimit1),
                 lo(v.rpmLimit2),
                 hi(v.rpmLimit2),
                 static_cast<BYTE>((v.twoPlane << 4) | (v.scaling & 0x0F)),
                 lo(v.offset),
                 lo(v.turnOff),
                 static_cast<BYTE>((v.twentieth << 4) | (v.strategy & 0x0F)),
                 lo(v.maxTime),
                 hi(v.maxTime),
                 lo(v.reaction),
                 lo(v.impulse),
                 lo(v.settle),
                 lo(v.measurements),
                 lo(v.sampleHold)};
}

}  // namespace simmodule
