#include "SimCycleTables.h"

#include "SimHarrier.h"
#include "SimMechBal.h"
#include "SimMerlin.h"
#include "SimOsprey.h"
#include "SimPalomir.h"
#include "SimWren.h"

namespace simmodule {

namespace {

// Speed 1/min, wheel unbalance µm/s, vibration of the grinding µm/s. The two balancer families
// sit on wheels of their own: the mechanical one on a small wheel turning fast, the hydro balancer
// on a large one turning slower, with less unbalance and a softer contact.
const std::vector<SimCyclePhase> kMechBalancerCycle = {
    {"load", 3000, {3000, 180, 0}},      {"approach", 1500, {3000, 180, 4}},   {"contact", 500, {2985, 182, 25}},
    {"roughing", 4000, {2970, 186, 30}}, {"finishing", 3000, {2985, 188, 12}}, {"spark-out", 1500, {3000, 188, 3}},
    {"retract", 1000, {3000, 180, 0}},
};
const std::vector<SimCyclePhase> kHydroBalancerCycle = {
    {"load", 3000, {1800, 120, 0}},      {"approach", 1500, {1800, 120, 3}},  {"contact", 500, {1790, 121, 14}},
    {"roughing", 4000, {1775, 124, 18}}, {"finishing", 3000, {1790, 126, 8}}, {"spark-out", 1500, {1800, 126, 2}},
    {"retract", 1000, {1800, 120, 0}},
};
// The pre-balancer's wheel: a wheel of its own between the two.
const std::vector<SimCyclePhase> kPreBalancerCycle = {
    {"load", 3000, {2400, 90, 0}},      {"approach", 1500, {2400, 90, 2}},  {"contact", 500, {2392, 91, 10}},
    {"roughing", 4000, {2380, 93, 14}}, {"finishing", 3000, {2392, 94, 6}}, {"spark-out", 1500, {2400, 94, 1}},
    {"retract", 1000, {2400, 90, 0}},
};

// The share of the unbalance left: measured, corrected, checked.
const std::vector<SimCyclePhase> kBalancingRun = {
    {"measure", 1000, {1.0, 0, 0}},
    {"correct", 3000, {0.05, 0, 0}},
    {"check", 1000, {0.05, 0, 0}},
};

// Speed 1/min; unbalance of plane 1 and 2, µm/s; their angles, degrees.
const SimPreBalancingRun kPreBalancingRun = {
    {
        {"neutral", 2400, {90, 54}, {35, 210}},
        {"test weight plane 1", 2400, {150, 75}, {70, 195}},
        {"test weight plane 2", 2400, {105, 125}, {20, 250}},
        {"corrected", 2400, {4, 3}, {35, 210}},
    },
    1500,
    1500,
};

// AE, crash and voltage level, %.
const std::vector<SimCyclePhase> kEmissionCycle = {
    {"load", 3000, {3, 1, 20}},      {"approach", 1500, {6, 1, 22}},   {"contact", 500, {45, 5, 40}},
    {"roughing", 4000, {55, 6, 60}}, {"finishing", 3000, {30, 3, 45}}, {"spark-out", 1500, {10, 1, 25}},
    {"retract", 1000, {3, 1, 20}},
};

// Diameter, mm: the gauge follows the workpiece to size and stays on it while it retracts; the
// next workpiece comes with the load.
const std::vector<SimCyclePhase> kGaugingCycle = {
    {"load", 3000, {40.400, 0, 0}},     {"approach", 1500, {40.400, 0, 0}},  {"contact", 500, {40.390, 0, 0}},
    {"roughing", 4000, {40.060, 0, 0}}, {"finishing", 3000, {40.005, 0, 0}}, {"spark-out", 1500, {40.000, 0, 0}},
    {"retract", 1000, {40.000, 0, 0}},
};

}  // namespace

std::shared_ptr<const SimCycle> GrindingCycle(BYTE typeCode)
{
    static const auto mechBalancer = std::make_shared<const SimCycle>(SimCycle{kMechBalancerCycle, kBalancingRun});
    static const auto hydroBalancer = std::make_shared<const SimCycle>(SimCycle{kHydroBalancerCycle, kBalancingRun});
    static const auto preBalancer = std::make_shared<const SimCycle>(SimCycle{kPreBalancerCycle, {}});
    static const auto emission = std::make_shared<const SimCycle>(SimCycle{kEmissionCycle, {}});
    static const auto gauging = std::make_shared<const SimCycle>(SimCycle{kGaugingCycle, {}});
    switch (typeCode) {
    case kMechBalTypeCode:
        return mechBalancer;
    case kHydroBalTypeCode:
        return hydroBalancer;
    case kWrenTypeCode:
        return preBalancer;
    case kOspreyTypeCode:
    case kAETypeCode:
    case kAETypeCode2:
    case kHarrierTypeCode:
    case kPalomirTypeCode:
    case kPalomirModuleTypeCode:
        return emission;
    case kMerlinTypeCode:
        return gauging;
    default:
        return nullptr;
    }
}

const SimPreBalancingRun& PreBalancingRun()
{
    return kPreBalancingRun;
}

}  // namespace simmodule
