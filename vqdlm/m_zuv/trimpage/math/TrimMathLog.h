// The log component "Prebalancing" of the balancer pre-balancing page and its named levels
// (flow, mathematics, calculations), with the angle and vector helpers every class of the
// page's mathematics uses. The component is a static object of the deliverable that holds this
// library; its pointer is null while it does not exist and every macro tests it. Any thread;
// owns nothing.
#pragma once

#include "vqdll/journal/LogMacros.h"

namespace Trimpage {

extern CLogComponent* g_pLogPrebalancing;

#define TP_LEVEL_FLOW LOG_LEVEL_ARGS(0x00000008u, "PbFlow")
#define TP_LEVEL_CALC LOG_LEVEL_ARGS(0x00000200u, "PBCalculations")
#define TP_LEVEL_MATH LOG_LEVEL_ARGS(0x00001000u, "PbMath")

#define TP_LOG(level, ...)                                                                                             \
    do {                                                                                                               \
        if (LOG_IS_ON(g_pLogPrebalancing, level))                                                                      \
            g_pLogPrebalancing->Log(level, __VA_ARGS__);                                                               \
    } while (0)

namespace TrimMath {

// The component of a run vector that marks it as not measured.
constexpr double kUnset = -100000000.0;

double DegToRad(double degrees);
double RadToDeg(double radians);
// Whole degrees: up when the fraction exceeds one half, else down (an exact half rounds down).
int RoundAngle(double degrees);
double VectorMagnitude(double x, double y);
// atan2(y, x); 0 when either component is the unset marker.
double VectorAngle(double x, double y);

// The direction of the sum of two unit vectors at whole-degree angles and its length, as the
// current mass positions give it: theta from atan2 while |S.x| is at least 1e-8, else 90 or
// 270 degrees by the sign of S.y beyond 1e-8, else 0.
void CurrentPositionsVector(int angle1, int angle2, double& x, double& y);

// The 2 x 2 transformation that divides a difference by the test vector of two masses at the
// given angles (their conjugate directions are summed). False, and the identity, when the two
// unit vectors cancel: such test angles give no usable test run.
class TestTransformation {
public:
    static bool Compute(double angle1, double angle2, double& c00, double& c01, double& c10, double& c11);
};

}  // namespace TrimMath

}  // namespace Trimpage
