/*
 * Converts between a correction vector and the whole-degree angles of two unit weights whose
 * vector sum it is. UA2Angles splits the vector symmetrically about its direction, then orders and
 * mirrors the angles by scale direction and plane. Angles2UA adds two unit vectors and mirrors y
 * under the same IsMirrored test, so within the capacity a round trip differs by the whole-degree
 * rounding.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightCompensation.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <algorithm>
#include <cmath>

namespace Trimguide {

namespace {

double ToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

}  // namespace

int CWeightCompensation::ToWholeDegrees(double degrees)
{
    // Adding 360 makes inputs down to -360 non-negative, so the remainder is too: -60 gives 300,
    // and 359.6 becomes 720 and wraps to 0.
    const double shifted = degrees + 360.0;
    double whole = std::floor(shifted);
    if (shifted - whole > 0.5)
        whole += 1.0;
    return static_cast<int>(whole) % 360;
}

bool CWeightCompensation::UA2Angles(const math::matrix<double>& UA, int& rAngleWeight1, int& rAngleWeight2,
                                    double* pPerCent) const
{
    const double phi = std::atan2(UA(1, 0), UA(0, 0));
    const double m = UA.Norm();
    bool result = true;
    double alpha = 0.0;
    if (m > kCapacity) {
        result = false;
        if (pPerCent)
            *pPerCent = (m - kCapacity) / kCapacity * 100.0;
    } else {
        // Two unit vectors at phi plus and minus alpha add up to length 2 cos(alpha), so length 1
        // gives 60 degrees and UA (1, 0) yields 60 and 300; length 0 gives opposite weights.
        alpha = std::acos(m / 2.0);
        if (pPerCent)
            *pPerCent = 0.0;
    }
    const int a = ToWholeDegrees(ToDegrees(phi + alpha));
    const int b = ToWholeDegrees(ToDegrees(phi - alpha));
    const bool ccw = m_ScalingDirection != 0;
    const int A = ccw ? 360 - a : a;
    const int B = ccw ? 360 - b : b;
    int first = 0;
    int second = 0;
    // A and B serve the ordering alone; for ccw the 360 - x below restores a and b.
    if (A <= 90 || B <= 90 || (a <= 180 && b <= 180)) {
        first = std::min(A, B);
        second = std::max(A, B);
    } else if (a >= 180 && b >= 180) {
        first = std::max(A, B);
        second = std::min(A, B);
    } else if (a > 180 && b < 180) {
        first = b <= 360 - a ? A : B;
        second = b <= 360 - a ? B : A;
    } else {
        first = a <= 360 - b ? A : B;
        second = a <= 360 - b ? B : A;
    }
    if (ccw) {
        first = 360 - first;
        second = 360 - second;
    }
    if (IsMirrored()) {
        first = (360 - first) % 360;
        second = (360 - second) % 360;
    }
    rAngleWeight1 = first % 360;
    rAngleWeight2 = second % 360;
    PB_LOG(PB_LEVEL_MATH, "UA2Angles returns: AngleWeight1: %d AngleWeight2: %d ", rAngleWeight1, rAngleWeight2);
    return result;
}

bool CWeightCompensation::Angles2UA(int angleWeight1, int angleWeight2, math::matrix<double>& rUA) const
{
    PB_CHECK(angleWeight1 > -360 && angleWeight1 < 360 && angleWeight2 > -360 && angleWeight2 < 360, "invalid angles");
    const double a1 = angleWeight1 * kPi / 180.0;
    const double a2 = angleWeight2 * kPi / 180.0;
    const double sx = std::cos(a1) + std::cos(a2);
    const double sy = std::sin(a1) + std::sin(a2);
    double direction = 0.0;
    // Opposite weights cancel: both sums are near zero, and direction 0 is taken.
    if (std::fabs(sx) < 1e-8)
        direction = sy > 1e-8 ? kPi / 2 : (sy < -1e-8 ? 3 * kPi / 2 : 0.0);
    else
        direction = std::atan2(sy, sx);
    const double length = std::sqrt(sx * sx + sy * sy);
    rUA.SetSize(2, 1);
    rUA(0, 0) = length * std::cos(direction);
    rUA(1, 0) = length * std::sin(direction);
    if (IsMirrored())
        rUA(1, 0) = -rUA(1, 0);
    PB_LOG(PB_LEVEL_MATH, "Angles2UA returns (%d, %d)", angleWeight1, angleWeight2);
    PB_DUMP(rUA, "rUA");
    return true;
}

}  // namespace Trimguide
