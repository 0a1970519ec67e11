// Weight and screw compensation of the balancer pre-balancing page: CWeightCompensation turns
// the compensation vector UA of a plane into the angles of two equal weights; CScrewSearch finds
// the pair of holes and screws of a screw table whose sum comes nearest to UA times the
// reference weight. UI thread; owned by the page window.
#pragma once

#include "platform/matrix/Matrix.h"

namespace Trimpage {

class CBaseCompensation {
public:
    CBaseCompensation() = default;
    virtual ~CBaseCompensation() = default;
    CBaseCompensation(const CBaseCompensation&) = delete;
    CBaseCompensation& operator=(const CBaseCompensation&) = delete;

    virtual bool Calculate(const math::matrix<double>& ua) = 0;

protected:
    math::matrix<int> m_angles{2, 1};
    math::matrix<double> m_UA{2, 1};
};

class CWeightCompensation final : public CBaseCompensation {
public:
    // False (and nothing changes) when UA is longer than 2.
    bool Calculate(const math::matrix<double>& ua) override;
    void SetDirection(int direction) { m_direction = direction; }
    bool GetAngles(math::matrix<int>& out) const;

private:
    int m_direction = 0;
};

class CScrewSearch {
public:
    CScrewSearch();

    void SetNumberOfHoles(int holes) { m_holes = holes; }
    // Sizes the result vectors (k x 1); the search fills rows 0 and 1.
    void SetNumberOfScrews(int screws);
    void SetRadius(double radius) { m_radius = radius; }
    void SetReferenceWeight(double weight) { m_referenceWeight = weight; }
    void SetScrewWeights(const math::matrix<double>& weights) { m_screwWeights = weights; }
    // True when the target lies within the table's capacity; the nearest combination is
    // delivered either way. A table without screws, or a plane with fewer than two holes,
    // gives no combination and false; the results then stay as they were.
    bool Calculate(const math::matrix<double>& ua);
    // False when the search had nothing to search (no screw, fewer than two holes).
    bool CanSearch() const;
    bool GetResult(math::matrix<double>& angles, math::matrix<double>& weights) const;
    double GetRadius() const { return m_radius; }

private:
    double m_targetX = 0.0;
    double m_targetY = 0.0;
    double m_bestX = 0.0;
    double m_bestY = 0.0;
    math::matrix<double> m_screwWeights{1, 1};
    math::matrix<double> m_resultWeights{3, 1};
    math::matrix<double> m_resultAngles{3, 1};
    int m_holes = 0;
    int m_screws = 0;
    double m_radius = 0.0;
    double m_referenceWeight = 0.0;
};

}  // namespace Trimpage
