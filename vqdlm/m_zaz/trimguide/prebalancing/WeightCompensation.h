// CWeightCompensation: turns a correction vector UA (units of one balancing weight) into the
// angles of the plane's two equal weights on their ring, and two angles back into UA. Base of
// the weight method; no window, no drawing; user-interface thread only.
#pragma once

#include "platform/matrix/Matrix.h"

namespace Trimguide {

class CWeightCompensation {
public:
    // Two unit weights reach at most this length (not 2: a margin for the mounting).
    static constexpr double kCapacity = 1.95;

    // scalingDirection: 0 cw, 1 ccw (how the plane's angle scale is numbered); plane 0 or 1.
    CWeightCompensation(int scalingDirection, int plane) : m_ScalingDirection(scalingDirection), m_Plane(plane) {}

    // Angles 0..359 (degrees) of weight 1 and weight 2 that realise UA; false when UA is longer
    // than the capacity (both weights then point along UA and the percentage says by how much
    // the capacity is exceeded). pPerCent may be null.
    bool UA2Angles(const math::matrix<double>& UA, int& rAngleWeight1, int& rAngleWeight2, double* pPerCent) const;
    // The vector that two unit weights at these angles (degrees) realise.
    bool Angles2UA(int angleWeight1, int angleWeight2, math::matrix<double>& rUA) const;

    int GetScalingDirection() const { return m_ScalingDirection; }

    // Whole degrees 0..359 of an angle in degrees (-360..360): 360 added, the floor taken, the
    // ceiling only when the fraction exceeds .5 (an exact half rounds down).
    static int ToWholeDegrees(double degrees);

protected:
    // The plane and the scale run in opposite senses: angles and y are mirrored.
    bool IsMirrored() const { return (m_Plane == 0) != (m_ScalingDirection == 0); }

    int m_ScalingDirection;
    int m_Plane;
};

}  // namespace Trimguide
