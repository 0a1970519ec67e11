// The interfaces of the balancing mathematics: the common root, the single-plane and the
// two-plane operations. Vectors are 2 x 1 (or 4 x 1) matrices of double (row 0 = x, row 1 =
// y), angles in degrees, directions 0 = cw and 1 = ccw. The mathematics holds no window, timer
// or database access; it runs on the guide page's user-interface thread and belongs to the run
// that created it. Faults of the matrix kit (math::matrix_error) pass through to the caller.
#pragma once

#include "platform/matrix/Matrix.h"

namespace Trimguide {

class CBalancingMathIF {
public:
    virtual ~CBalancingMathIF() = default;
};

class CSinglePlaneBalancingMathIF : public CBalancingMathIF {
public:
    using Matrix = math::matrix<double>;

    virtual void RestartMeasurement() = 0;
    virtual void SetRotationDirection(unsigned direction) = 0;
    virtual void SetScalingDirection(unsigned direction) = 0;
    // Nonzero once the window of samples is complete.
    virtual int AddXYValue(int x, int y) = 0;
    virtual void SetRawUnbalanceVector(const Matrix& anglesInDeg, unsigned scalingDirection) = 0;
    virtual Matrix GetFirstWeightPositions() const = 0;
    virtual int ApplyNeutralPositionXYValues() = 0;
    // pTest may be null.
    virtual void SetTestUnbalanceVector(const Matrix* pTest, unsigned scalingDirection) = 0;
    // rTestWeightStatus: 0 valid, 1 not valid.
    virtual void GetPrebalanceResult(Matrix& rInvA, Matrix& rUA, int& rTestWeightStatus) = 0;
    virtual void SetMathMatrices(Matrix InvA, Matrix UA) = 0;
    virtual void GetRebalanceResult(Matrix& rUA) = 0;
};

class CTwoPlaneBalancingMathIF : public CBalancingMathIF {
public:
    using Matrix = math::matrix<double>;

    virtual void RestartMeasurement() = 0;
    virtual void SetRotationDirectionPlane1(int direction) = 0;
    virtual int AddXYValuePlane1(int x, int y) = 0;
    virtual int AddXYValuePlane2(int x, int y) = 0;
    virtual void SetNeutralFirstMeasurementWeights(unsigned directionPlane1, unsigned directionPlane2) = 0;
    virtual void SetFirstMeasurementWeights(const Matrix& firstPlane1, const Matrix& firstPlane2,
                                            unsigned directionPlane1, unsigned directionPlane2) = 0;
    virtual int ApplyNeutralPositionXYValues() = 0;
    virtual void SetTestUnbalanceVectorCase1(const Matrix* pTest, unsigned direction) = 0;
    virtual void ApplyTestPlusRawUnbalanceXYValuesCase1(int& rStatus) = 0;
    virtual void SetTestUnbalanceVectorCase2(const Matrix* pTest, unsigned direction) = 0;
    // rStatus: 0 valid, 1 the influence matrix is singular.
    virtual void GetPrebalanceResult(Matrix& rInvA, Matrix& rUAPlane1, Matrix& rUAPlane2, int& rStatus) = 0;
    virtual void SetMathMatrices(Matrix InvA, const Matrix& UAPlane1, const Matrix& UAPlane2) = 0;
    virtual void GetRebalanceResult(Matrix& rUAPlane1, Matrix& rUAPlane2) = 0;
};

namespace Prebalancing {

// The resultant of two unit weights at the angles a and b (degrees): length 2·cos(|a-b|/2) at
// the angle (a+b)/2, as a 2 x 1 vector.
math::matrix<double> WeightsAsNormalizedVector(double a, double b);
// The rotation that turns by `theta` (radians), scaled by `scale`.
math::matrix<double> ScaledRotation(double theta, double scale);
// Degrees to radians with pi = 3.141592653589793.
double ToRadians(double degrees);
// "cw", "ccw" or "invalid direction".
const char* DirectionText(unsigned direction);

}  // namespace Prebalancing

}  // namespace Trimguide
