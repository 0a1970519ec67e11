// CSinglePlaneBalancingMath: the influence-coefficient mathematics of one plane. From the mean
// XY value with the weights in their first positions, the weights' test positions and the mean
// with the test weights, it derives the influence matrix, its inverse and the correction vector
// UA (in units of one balancing weight); a re-balancing corrects a stored UA by one measurement.
// Owned by the single-plane run; user-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingMath.h"
#include "vqlib/vqbas/XYMovingAverage.h"

namespace Trimguide {

class CSinglePlaneBalancingMath : public CSinglePlaneBalancingMathIF {
public:
    // numberOfSamples: the window of the moving average (the configuration's samples per run).
    explicit CSinglePlaneBalancingMath(UINT numberOfSamples);
    ~CSinglePlaneBalancingMath() override;

    void RestartMeasurement() override;
    void SetRotationDirection(unsigned direction) override;
    void SetScalingDirection(unsigned direction) override;
    int AddXYValue(int x, int y) override;
    void SetRawUnbalanceVector(const Matrix& anglesInDeg, unsigned scalingDirection) override;
    Matrix GetFirstWeightPositions() const override { return FirstWeightPositions; }
    int ApplyNeutralPositionXYValues() override;
    void SetTestUnbalanceVector(const Matrix* pTest, unsigned scalingDirection) override;
    void GetPrebalanceResult(Matrix& rInvA, Matrix& rUA, int& rTestWeightStatus) override;
    void SetMathMatrices(Matrix InvA, Matrix UA) override;
    void GetRebalanceResult(Matrix& rUA) override;

    // Read access for the log and the tests.
    const Matrix& GetTransformationMatrix() const { return TransformationMatrix; }
    const Matrix& GetSecondWeightPositions() const { return SecondWeightPositions; }
    const Matrix& GetAlpha() const { return m_Alpha; }
    const Matrix& GetRawValues() const { return RawValues; }

private:
    Matrix CalculateSmoothedValue() const;
    bool IsTestRunValid() const;
    void CalculateAlphaMatrix();
    bool CalculateUAValues();

    CXYMovingAverage m_MovingAverage;
    unsigned m_RotationDirection = 0;  // 0: x of every sample is negated
    Matrix m_Alpha{2, 2};
    Matrix m_InvA{2, 2};
    Matrix m_UA{2, 1};
    Matrix FirstMeasurementValues{2, 1};
    Matrix SecondMeasurementValues{2, 1};
    Matrix RawValues{0, 0};  // not sized until computed
    Matrix FirstWeightsAsNormalizedVector{2, 1};
    Matrix FirstWeightPositions{2, 1};   // degrees; (0, 180) after construction
    Matrix SecondWeightPositions{2, 1};  // degrees
    Matrix TransformationMatrix{2, 2};   // identity after construction
    const Matrix m_ZeroVector{2, 1};
    // False after test positions whose test-weight vector has length 0 (the weights were not
    // moved): the scale of the transformation is then undefined and the test run is not valid.
    bool m_TestWeightsMoved = true;
};

}  // namespace Trimguide
