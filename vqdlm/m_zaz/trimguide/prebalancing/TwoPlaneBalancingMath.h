// CTwoPlaneBalancingMath: the mathematics of a two-plane run. It owns plane 1 (CMasterPlane) and
// plane 2 (CSlavePlane), feeds them samples, weight angles and the three measurements of the
// test run, assembles their direct and cross influence matrices into the 4 x 4 matrix m_A,
// inverts it and computes the correction vectors of both planes; a re-balancing corrects the
// stored ones by one measurement. Owned by the two-plane run; user-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingMath.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/Plane.h"

namespace Trimguide {

class CTwoPlaneBalancingMath : public CTwoPlaneBalancingMathIF {
public:
    explicit CTwoPlaneBalancingMath(UINT numberOfSamples);
    ~CTwoPlaneBalancingMath() override;

    void RestartMeasurement() override;
    void SetRotationDirectionPlane1(int direction) override;
    int AddXYValuePlane1(int x, int y) override;
    int AddXYValuePlane2(int x, int y) override;
    void SetNeutralFirstMeasurementWeights(unsigned directionPlane1, unsigned directionPlane2) override;
    void SetFirstMeasurementWeights(const Matrix& firstPlane1, const Matrix& firstPlane2, unsigned directionPlane1,
                                    unsigned directionPlane2) override;
    int ApplyNeutralPositionXYValues() override;
    void SetTestUnbalanceVectorCase1(const Matrix* pTest, unsigned direction) override;
    void ApplyTestPlusRawUnbalanceXYValuesCase1(int& rStatus) override;
    void SetTestUnbalanceVectorCase2(const Matrix* pTest, unsigned direction) override;
    void GetPrebalanceResult(Matrix& rInvA, Matrix& rUAPlane1, Matrix& rUAPlane2, int& rStatus) override;
    void SetMathMatrices(Matrix InvA, const Matrix& UAPlane1, const Matrix& UAPlane2) override;
    void GetRebalanceResult(Matrix& rUAPlane1, Matrix& rUAPlane2) override;

    // a -> 360 - a, and a result of 359.99 or more becomes 0; for both elements of a 2 x 1 vector.
    static Matrix Mirror(const Matrix& angles);

    const CMasterPlane& GetPlane1() const { return m_Plane1; }
    const CSlavePlane& GetPlane2() const { return m_Plane2; }
    const Matrix& GetA() const { return m_A; }

private:
    // False when m_A is singular (determinant exactly 0).
    bool BuildMatrices();
    void CalculateUAValues();

    CMasterPlane m_Plane1;
    CSlavePlane m_Plane2;
    Matrix m_A{4, 4};
    Matrix m_InvA{4, 4};
    Matrix m_RawUnbalance{4, 1};
    Matrix m_UA{4, 1};
};

}  // namespace Trimguide
