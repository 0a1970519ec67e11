/*
 * Keeps the last n vector samples in a ring that Add fills and GetValues averages on each call,
 * with m_Position and m_Full telling how many slots count.
 */
#include "vqlib/vqbas/XYMovingAverage.h"

#include <cmath>
#include <numbers>

CXYMovingAverage::CXYMovingAverage(UINT n) : m_Length(n == 0 ? 1 : n), m_pXValues(m_Length, 0), m_pYValues(m_Length, 0)
{
}

void CXYMovingAverage::Add(short x, short y)
{
    // From -1 the first sample lands in slot 0. With n = 3 the fourth sample wraps to slot 0 and
    // sets m_Full; after the third, position + 1 already counts all three slots.
    ++m_Position;
    if (m_Position >= static_cast<int>(m_Length)) {
        m_Position = 0;
        m_Full = 1;
    }
    m_pXValues[static_cast<std::size_t>(m_Position)] = x;
    m_pYValues[static_cast<std::size_t>(m_Position)] = y;
}

void CXYMovingAverage::Reset()
{
    m_Position = -1;
    m_Full = 0;
    m_pXValues.assign(m_Length, 0);
    m_pYValues.assign(m_Length, 0);
}

void CXYMovingAverage::GetValues(double* amplitude, double* angle, double* lastAmplitude, double* meanX,
                                 double* meanY) const
{
    double sumX = 0.0;
    double sumY = 0.0;
    const std::size_t count = m_Full ? m_Length : static_cast<std::size_t>(m_Position + 1);
    for (std::size_t i = 0; i < count; ++i) {
        sumX += m_pXValues[i];
        sumY += m_pYValues[i];
    }
    const double mx = count == 0 ? 0.0 : sumX / static_cast<double>(count);
    const double my = count == 0 ? 0.0 : sumY / static_cast<double>(count);
    // The length of the mean vector, not the mean of the lengths: (3, 4) and (-3, -4) give 0,
    // though each has length 5.
    if (amplitude)
        *amplitude = std::sqrt(mx * mx + my * my);
    if (angle) {
        // atan2 answers -180 to 180 degrees; a mean of (0, -5) gives -90 and becomes 270.
        double degrees = std::atan2(my, mx) * 180.0 / std::numbers::pi;
        if (degrees < 0.0)
            degrees += 360.0;
        *angle = degrees;
    }
    if (lastAmplitude) {
        if (m_Position < 0) {
            *lastAmplitude = 0.0;
        } else {
            const double x = m_pXValues[static_cast<std::size_t>(m_Position)];
            const double y = m_pYValues[static_cast<std::size_t>(m_Position)];
            *lastAmplitude = std::sqrt(x * x + y * y);
        }
    }
    if (meanX)
        *meanX = mx;
    if (meanY)
        *meanY = my;
}
