// WeightPos2Plane: what the guide page remembers of one pre-balancing configuration between
// runs: the test-weight angles of both planes, the calibration speed and two flags; serialised
// as one 46-byte record of the weight-position file. A value owned by the store or the run that
// holds it; user-interface thread only.
#pragma once

#include "platform/core/Archive.h"
#include "platform/matrix/Matrix.h"

namespace Trimguide {

class WeightPos2Plane : public CObject {
    DECLARE_SERIAL(WeightPos2Plane)
public:
    WeightPos2Plane() = default;
    WeightPos2Plane(const WeightPos2Plane&) = default;
    WeightPos2Plane& operator=(const WeightPos2Plane&) = default;
    ~WeightPos2Plane() override;

    // Loading sets each angle vector to 2 x 1 with the values read; storing writes the elements
    // (0, 0) and (1, 0) of each. Any nonzero flag byte reads as 1. A file that ends inside the
    // record throws the archive's endOfFile.
    void Serialize(CArchive& ar) override;

    math::matrix<double> m_Plane1Positions{2, 1};  // degrees, weight 1 and weight 2; 0 when never set
    math::matrix<double> m_Plane2Positions{2, 1};  // degrees; 0 when never set (single-plane runs)
    int m_Reserved1 = 0;                           // carried through unchanged
    int m_Reserved2 = 0;                           // carried through unchanged
    bool m_PositionsStored = false;                // a run wrote test-weight positions
    bool m_SinglePlaneRecord = true;               // written last by a single-plane run
    int m_RPM = 0;                                 // calibration speed, rpm
};

}  // namespace Trimguide
