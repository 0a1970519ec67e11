// CPlane: one plane of a two-plane run: the moving average of its XY samples, its three test-run
// measurements, the transformations of its own and of the other plane's test weights, the
// direct and cross influence matrices and its raw unbalance. CMasterPlane is plane 1,
// CSlavePlane plane 2; they differ in the sign rule of the samples and in the order in which
// they see the two test weights. Owned by the two-plane mathematics; user-interface thread only.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqlib/vqbas/XYMovingAverage.h"

namespace Trimguide {

class CPlane {
public:
    using Matrix = math::matrix<double>;

    enum UnbalanceType : int { ubtFirst = 0, ubtSum = 1, ubtCrossSum = 2, ubtRebal = 7 };
    // Both elements of a vector that has not been measured yet.
    static constexpr double kUnset = -100000000.0;

    explicit CPlane(UINT numberOfSamples);
    virtual ~CPlane();
    CPlane(const CPlane&) = delete;
    CPlane& operator=(const CPlane&) = delete;

    virtual void SetUnbalance(int type) = 0;
    // index 0: this plane's test weight, 1: the other plane's; angles in degrees.
    virtual void SetTestWeightAngles(int index, const Matrix& anglesInDeg);
    virtual int AddXYValue(int x, int y);

    // index 0: this plane's first angles, 1: the other plane's.
    void SetFirstMeasurementWeights(int index, const Matrix& anglesInDeg);
    void RestartMeasurement() { m_MovingAverage.Reset(); }

    const Matrix& GetRawUnbalance() const { return RawUnbalance; }
    const Matrix& GetAlphaDirect() const { return AlphaDirect; }
    const Matrix& GetAlphaCross() const { return AlphaCross; }
    const Matrix& GetFirstMeasurementUnbalance() const { return FirstMeasurementUnbalance; }
    const Matrix& GetOwnTransformation() const { return m_OwnTransformation; }
    const Matrix& GetCrossTransformation() const { return m_CrossTransformation; }
    const Matrix& GetFirstDirectMeasurementWeightAngles() const { return FirstDirectMeasurementWeightAngles; }
    const Matrix& GetFirstCrossMeasurementWeightAngles() const { return FirstCrossMeasurementWeightAngles; }
    // False after test angles whose test-weight vector has length 0 (see SetTestWeightAngles).
    bool OwnTestWeightMoved() const { return m_OwnMoved; }
    bool CrossTestWeightMoved() const { return m_CrossMoved; }

    static bool IsSet(const Matrix& v) { return v(0, 0) != kUnset && v(1, 0) != kUnset; }

protected:
    Matrix CalculateSmoothedValue() const;
    void MeasurementsCompleteActivities();
    // The measured value V of the window for the given role; shared steps of both planes.
    void TakeFirst(const Matrix& v);
    void TakeOwn(const Matrix& v, const Matrix& reference);
    void TakeCross(const Matrix& v, const Matrix& reference);
    void CompleteIfReady(const char* caption, const char* rawLabel);
    // Where a plane keeps the measurements with a test weight: the one with its own (`own`, its
    // difference taken against `ownReference`) and the one with the other plane's (`cross`,
    // against `crossReference`), and the log captions of each.
    struct MeasurementRoles {
        Matrix& own;
        const Matrix& ownReference;
        Matrix& cross;
        const Matrix& crossReference;
        const char* ownCaption;
        const char* crossCaption;
    };
    // The smoothed value of the window taken as the measurement `type` (UnbalanceType).
    void TakeUnbalance(int type, const MeasurementRoles& roles);
    int StoreSample(int x, int y);

    CXYMovingAverage m_MovingAverage;
    Matrix FirstDirectMeasurementWeightAngles{2, 1};  // degrees, (0, 180) after construction
    Matrix FirstCrossMeasurementWeightAngles{2, 1};   // degrees, (0, 180) after construction
    Matrix RawUnbalance{2, 1};
    Matrix FirstDirectWeightVector{2, 1};  // radians
    Matrix FirstCrossWeightVector{2, 1};   // radians
    Matrix FirstDirectWeightsAsNormalizedVector{2, 1};
    Matrix FirstCrossWeightsAsNormalizedVector{2, 1};
    Matrix FirstMeasurementUnbalance{2, 1};
    Matrix SecondMeasurementUnbalance{2, 1};  // unset after construction
    Matrix ThirdMeasurementUnbalance{2, 1};   // unset after construction
    Matrix m_OwnDifference{2, 1};
    Matrix m_CrossDifference{2, 1};
    double m_OwnWeightMagnitude = 0.0;
    double m_CrossTransformationNorm = 0.0;
    Matrix m_SumMeasurement{2, 1};
    Matrix m_CrossSumMeasurement{2, 1};
    Matrix OwnWeightUnbalance{2, 1};
    Matrix CrossWeightUnbalance{2, 1};
    Matrix m_OwnTransformation{2, 2};    // identity after construction
    Matrix m_CrossTransformation{2, 2};  // identity after construction
    Matrix AlphaDirect{2, 2};
    Matrix AlphaCross{2, 2};
    bool m_OwnMoved = true;
    bool m_CrossMoved = true;
};

// A plane of the two-plane run: the x of its samples is negated while the rotation direction is
// the plane's mirrored one (plane 1: 0, plane 2: 1), which is also the direction it starts with.
class CDirectedPlane : public CPlane {
public:
    CDirectedPlane(UINT numberOfSamples, unsigned mirroredDirection)
        : CPlane(numberOfSamples), m_MirroredDirection(mirroredDirection), m_RotationDirection(mirroredDirection)
    {
    }
    int AddXYValue(int x, int y) override;
    void SetRotationDirection(unsigned direction) { m_RotationDirection = direction; }
    unsigned GetRotationDirection() const { return m_RotationDirection; }

private:
    unsigned m_MirroredDirection;
    unsigned m_RotationDirection;
};

class CMasterPlane : public CDirectedPlane {
public:
    explicit CMasterPlane(UINT numberOfSamples) : CDirectedPlane(numberOfSamples, 0) {}
    void SetUnbalance(int type) override;
};

class CSlavePlane : public CDirectedPlane {
public:
    explicit CSlavePlane(UINT numberOfSamples) : CDirectedPlane(numberOfSamples, 1) {}
    void SetUnbalance(int type) override;
};

}  // namespace Trimguide
