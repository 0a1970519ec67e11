/*
 * Turns a plane's compensation vector into something that can be mounted. CWeightCompensation
 * solves the triangle of two equal weights directly and gives whole degrees. CScrewSearch instead
 * tries every pair of different holes with every pair of screw weights and keeps the smallest
 * remaining vector. Its holes, screw table and reference weight must be set before Calculate, and
 * GetResult reads what the last successful search stored.
 */
#include "vqdlm/m_zuv/trimpage/math/Compensation.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace Trimpage {

// Two unit weights at phi + delta and phi - delta add up to 2 cos(delta) in direction phi, hence
// delta = acos(length / 2). A vector of length 1 at 0 degrees gives 60 and 300.
bool CWeightCompensation::Calculate(const math::matrix<double>& ua)
{
    const double x = ua(0, 0);
    const double y = ua(1, 0);
    const double phi = std::atan2(y, x);
    const double length = TrimMath::VectorMagnitude(x, y);
    // Beyond 2 the argument of acos would exceed 1. The test comes before the first assignment, so
    // the former angles survive.
    if (length > 2.0)
        return false;
    m_UA = ua;
    const double delta = std::acos(length * 0.5);
    // Adding 360 keeps the sum positive before the modulo, as phi - delta can go down to -270
    // degrees.
    m_angles(0, 0) = TrimMath::RoundAngle(TrimMath::RadToDeg(phi + delta) + 360.0) % 360;
    m_angles(1, 0) = TrimMath::RoundAngle(TrimMath::RadToDeg(phi - delta) + 360.0) % 360;
    // Mirrored angles run from 1 to 360: 60 becomes 300, and 0 becomes 360.
    if (m_direction == 1) {
        m_angles(0, 0) = 360 - m_angles(0, 0);
        m_angles(1, 0) = 360 - m_angles(1, 0);
    }
    return true;
}

bool CWeightCompensation::GetAngles(math::matrix<int>& out) const
{
    out = m_angles;
    return true;
}

CScrewSearch::CScrewSearch()
{
    m_screwWeights.SetSize(0, 1);
}

void CScrewSearch::SetNumberOfScrews(int screws)
{
    m_screws = screws;
    // The search writes rows 0 and 1, so the result vectors never get fewer than two rows.
    const auto rows = static_cast<std::size_t>(std::max(screws, 2));
    m_resultWeights.SetSize(rows, 1);
    m_resultAngles.SetSize(rows, 1);
}

bool CScrewSearch::CanSearch() const
{
    return m_screwWeights.RowNo() > 0 && m_screwWeights.ColNo() > 0 && m_holes >= 2;
}

bool CScrewSearch::Calculate(const math::matrix<double>& ua)
{
    // The target is replaced even when the search is then refused.
    m_targetX = ua(0, 0) * m_referenceWeight;
    m_targetY = ua(1, 0) * m_referenceWeight;
    if (!CanSearch()) {
        TP_LOG(TP_LEVEL_FLOW, "Screw search refused: %d holes, %u screws", m_holes,
               static_cast<unsigned>(m_screwWeights.RowNo()));
        return false;
    }
    const int n = static_cast<int>(m_screwWeights.RowNo());
    // The holes' unit vectors, computed once; the order of the search is that of the holes and
    // screws, so that the first of equally near combinations wins.
    std::vector<double> cosines(static_cast<std::size_t>(m_holes));
    std::vector<double> sines(static_cast<std::size_t>(m_holes));
    for (int h = 0; h < m_holes; ++h) {
        // The holes are evenly spaced from angle 0: with 4 holes, hole 1 lies at pi / 2.
        const double angle = (360.0 * std::numbers::pi / m_holes) * h / 180.0;
        cosines[static_cast<std::size_t>(h)] = std::cos(angle);
        sines[static_cast<std::size_t>(h)] = std::sin(angle);
    }
    m_bestX = 100000.0;
    m_bestY = 100000.0;
    double bestLength = std::hypot(m_bestX, m_bestY);
    int bestI = -1;
    int bestJ = -1;
    int bestS1 = 0;
    int bestS2 = 0;
    for (int i = 0; i < m_holes; ++i) {
        const double ci = cosines[static_cast<std::size_t>(i)];
        const double si = sines[static_cast<std::size_t>(i)];
        // Starting at i + 1 keeps two screws out of one hole and visits each pair of holes once.
        // Both screw loops cover the full table, so one weight may be used twice. With 12 holes
        // and 10 weights that makes 66 x 100 = 6600 combinations.
        for (int j = i + 1; j < m_holes; ++j) {
            const double cj = cosines[static_cast<std::size_t>(j)];
            const double sj = sines[static_cast<std::size_t>(j)];
            for (int s1 = 0; s1 < n; ++s1) {
                const double w1 = m_screwWeights(static_cast<std::size_t>(s1), 0);
                for (int s2 = 0; s2 < n; ++s2) {
                    const double w2 = m_screwWeights(static_cast<std::size_t>(s2), 0);
                    const double dx = w1 * ci + w2 * cj - m_targetX;
                    const double dy = w1 * si + w2 * sj - m_targetY;
                    const double length = std::hypot(dx, dy);
                    if (length < bestLength) {
                        bestLength = length;
                        m_bestX = dx;
                        m_bestY = dy;
                        bestI = i;
                        bestJ = j;
                        bestS1 = s1;
                        bestS2 = s2;
                    }
                }
            }
        }
    }
    if (bestI >= 0) {
        m_resultWeights(0, 0) = m_screwWeights(static_cast<std::size_t>(bestS1), 0);
        m_resultWeights(1, 0) = m_screwWeights(static_cast<std::size_t>(bestS2), 0);
        // These angles are radians, unlike the degrees of CWeightCompensation: hole 3 of 12 gives
        // pi / 2.
        m_resultAngles(0, 0) = 2.0 * std::numbers::pi * bestI / m_holes;
        m_resultAngles(1, 0) = 2.0 * std::numbers::pi * bestJ / m_holes;
    }
    // Capacity is the sum of two screws of the last row in neighbouring holes, so the table must
    // be in ascending order. With 4 holes and a last weight of 10 it is about 14.14; with 2 holes
    // the screws oppose each other and it is practically 0.
    const double capacity =
        m_screwWeights(static_cast<std::size_t>(n - 1), 0) * 2.0 * std::cos(std::numbers::pi / m_holes);
    return std::hypot(m_targetX, m_targetY) <= capacity;
}

bool CScrewSearch::GetResult(math::matrix<double>& angles, math::matrix<double>& weights) const
{
    angles = m_resultAngles;
    weights = m_resultWeights;
    return true;
}

}  // namespace Trimpage
