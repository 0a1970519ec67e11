// The grinding cycle each simulated device family plays in the demonstration (simmodule
// --cycle), and what the columns of a family's cycle table stand for. One machine cycle of 14.5 s
// (load, approach, contact, roughing, finishing, spark-out, retract) with the same phases in every
// family, so that the modules of one machine move together:
//   balancers (types 1 and 3)        wheel speed (3000 1/min for the mechanical balancer, 1800 for
//                                    the hydro balancer) dipping under load; a wheel unbalance (about
//                                    180 and 120 µm/s) that a balancing run takes down to 5 %; the
//                                    vibration that the contact adds
//   pre-balancer (2)                 the same columns for its wheel: 2400 1/min, about 90 µm/s;
//                                    and a two-plane pre-balancing of that wheel (PreBalancingRun)
//   acoustic emission (8, 9, 11,     the AE level rising from a few % in the air to 55 % at
//   12, 17, 18)                      roughing; crash and voltage channels alongside
//   gauging (100)                    the diameter of the workpiece going from 40.400 mm down to
//                                    size, 40.000 mm, then the next workpiece
// Pure data and functions; any thread.
#pragma once

#include "SimCycle.h"
#include "SimPreBalancingWheel.h"

#include "platform/core/Types.h"

#include <memory>

namespace simmodule {

// Columns of a balancer's and the pre-balancer's cycle.
inline constexpr size_t kCycleSpeed = 0;      // wheel speed, 1/min
inline constexpr size_t kCycleUnbalance = 1;  // the wheel's unbalance before any balancing run, µm/s
inline constexpr size_t kCycleProcess = 2;    // vibration the grinding adds, µm/s
// Column of a balancing run: the share of the unbalance at the run's start that is left.
inline constexpr size_t kCycleUnbalanceLeft = 0;
// Columns of an acoustic-emission module's cycle: the level of the AE, crash and voltage channels
// (the sample channels 0x1C, 0x1D, 0x1E), % of full scale.
inline constexpr size_t kCycleAELevel = 0;
// Column of a gauging module's cycle: the measured diameter, mm.
inline constexpr size_t kCycleDiameter = 0;

// The demonstration's cycle of device type `typeCode`; null for a type that plays none.
std::shared_ptr<const SimCycle> GrindingCycle(BYTE typeCode);

// The pre-balancer's wheel through a two-plane pre-balancing (CSimPreBalancingWheel): 2400 1/min
// in every run; the unbalance of the cycle's wheel with its weights in neutral (90 µm/s at 35° in
// plane 1, 54 µm/s at 210° in plane 2), then with a test weight in plane 1, with one in plane 2
// (each moving both planes, its own the most), then a few µm/s left by the correction. The
// spindle stops in 1.5 s and comes up to speed in 1.5 s.
const SimPreBalancingRun& PreBalancingRun();

}  // namespace simmodule
