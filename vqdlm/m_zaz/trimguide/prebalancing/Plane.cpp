/*
 * Turns averaged XY samples of a two-plane run into influence matrices and a raw unbalance.
 * Samples fill the moving average through AddXYValue; once it is complete, SetUnbalance hands the
 * plane's roles to TakeUnbalance, which stores the smoothed value as first, own-weight or
 * cross-weight measurement. First angles must be set before test angles, and test angles before
 * the measurement that uses them, because each step reads what the earlier one left in the
 * members. A run starts with ubtFirst, and the raw unbalance follows once both test measurements
 * are there.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/Plane.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingMath.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <cmath>

namespace Trimguide {

namespace {

// IsSet compares exactly with this marker. That works because the marker is assigned and not
// calculated, and one matching element is enough to count as unset.
math::matrix<double> Unset()
{
    math::matrix<double> v(2, 1);
    v(0, 0) = CPlane::kUnset;
    v(1, 0) = CPlane::kUnset;
    return v;
}

// Writes q as a matrix that multiplies like the complex number q0 + i*q1, so the unit vector (1,
// 0) is mapped to q itself. For q = (3, 4) the rows are (3, -4) and (4, 3).
math::matrix<double> InfluenceOf(const math::matrix<double>& q)
{
    math::matrix<double> alpha(2, 2);
    alpha(0, 0) = q(0, 0);
    alpha(0, 1) = -q(1, 0);
    alpha(1, 0) = q(1, 0);
    alpha(1, 1) = q(0, 0);
    return alpha;
}

}  // namespace

CPlane::CPlane(UINT numberOfSamples) : m_MovingAverage(numberOfSamples)
{
    FirstDirectMeasurementWeightAngles(1, 0) = 180.0;
    FirstCrossMeasurementWeightAngles(1, 0) = 180.0;
    SecondMeasurementUnbalance = Unset();
    ThirdMeasurementUnbalance = Unset();
    m_OwnTransformation.Unit();
    m_CrossTransformation.Unit();
}

CPlane::~CPlane() = default;

int CPlane::AddXYValue(int x, int y)
{
    return StoreSample(x, y);
}

// The average takes 16-bit values, so x and y must fit a short. A nonzero result tells the caller
// that the window is complete and SetUnbalance may follow.
int CPlane::StoreSample(int x, int y)
{
    m_MovingAverage.Add(static_cast<short>(x), static_cast<short>(y));
    return m_MovingAverage.GetValuesComplete();
}

CPlane::Matrix CPlane::CalculateSmoothedValue() const
{
    PB_CHECK(m_MovingAverage.GetValuesComplete(), "must be complete!");
    Matrix smoothed(2, 1);
    m_MovingAverage.GetValues(nullptr, nullptr, nullptr, &smoothed(0, 0), &smoothed(1, 0));
    return smoothed;
}

// Does not recalculate a transformation set earlier; SetTestWeightAngles has to follow for the new
// angles to count. The radian copies only go to the log here, the calculation uses the degrees. An
// index other than 0 or 1 is ignored.
void CPlane::SetFirstMeasurementWeights(int index, const Matrix& anglesInDeg)
{
    Matrix radians(2, 1);
    radians(0, 0) = Prebalancing::ToRadians(anglesInDeg(0, 0));
    radians(1, 0) = Prebalancing::ToRadians(anglesInDeg(1, 0));
    if (index == 0) {
        FirstDirectMeasurementWeightAngles = anglesInDeg;
        FirstDirectWeightVector = radians;
        PB_DUMP(FirstDirectMeasurementWeightAngles, "FirstDirectMeasurementWeightAngles");
    } else if (index == 1) {
        FirstCrossMeasurementWeightAngles = anglesInDeg;
        FirstCrossWeightVector = radians;
        PB_DUMP(FirstCrossMeasurementWeightAngles, "FirstCrossMeasurementWeightAngles");
    }
}

void CPlane::SetTestWeightAngles(int index, const Matrix& anglesInDeg)
{
    if (index != 0 && index != 1)
        return;
    // Angles (0, 0) mean that there is no weight pair to normalise, as with screws: the measured
    // difference itself then serves as influence. The normalised first vector keeps its former
    // value.
    if (anglesInDeg(0, 0) == 0.0 && anglesInDeg(1, 0) == 0.0) {
        if (index == 0) {
            m_OwnTransformation.Unit();
            m_OwnMoved = true;
        } else {
            m_CrossTransformation.Unit();
            // MeasurementsCompleteActivities tests this norm. It is 0.0 after construction
            // although the matrix is already the identity, so AlphaCross is not calculated until
            // this method has run for index 1.
            m_CrossTransformationNorm = m_CrossTransformation.Norm();
            m_CrossMoved = true;
        }
        return;
    }
    const Matrix& f = index == 0 ? FirstDirectMeasurementWeightAngles : FirstCrossMeasurementWeightAngles;
    const Matrix w1 = Prebalancing::WeightsAsNormalizedVector(f(0, 0), f(1, 0));
    // T is the change of the weight vector between first and test positions, since only that
    // change causes the measured difference.
    const Matrix t = Prebalancing::WeightsAsNormalizedVector(anglesInDeg(0, 0), anglesInDeg(1, 0)) - w1;
    const bool moved = !(std::fabs(t(0, 0)) < kNearZero && std::fabs(t(1, 0)) < kNearZero);
    // Test positions equal to the first positions leave the scale 1/|T| undefined: the
    // transformation becomes zero and the mathematics reports the test run as not valid.
    Matrix m(2, 2);
    // Inverse of T: T = (0, 2) has the angle 90 degrees, so the matrix turns by -90 degrees and
    // scales by 0.5, which takes T to (1, 0).
    if (moved)
        m = Prebalancing::ScaledRotation(-std::atan2(t(1, 0), t(0, 0)), 1.0 / t.Norm());
    else
        PB_LOG(LOGLEVEL_WARNING, "test weights were not moved (index %d)", index);
    if (index == 0) {
        FirstDirectWeightsAsNormalizedVector = w1;
        m_OwnTransformation = m;
        m_OwnMoved = moved;
        PB_DUMP(m_OwnTransformation, "OwnTransformation");
    } else {
        FirstCrossWeightsAsNormalizedVector = w1;
        m_CrossTransformation = m;
        m_CrossTransformationNorm = m.Norm();
        m_CrossMoved = moved;
        PB_DUMP(m_CrossTransformation, "CrossTransformation");
    }
}

// Discards the earlier run, so CompleteIfReady waits for both new test measurements. v must not
// refer to one of the members reset here, or it would be overwritten before it is stored.
void CPlane::TakeFirst(const Matrix& v)
{
    const Matrix unset = Unset();
    FirstMeasurementUnbalance = unset;
    SecondMeasurementUnbalance = unset;
    ThirdMeasurementUnbalance = unset;
    m_SumMeasurement = unset;
    m_CrossSumMeasurement = unset;
    OwnWeightUnbalance = unset;
    FirstMeasurementUnbalance = v;
}

// Gives the plane's response per unit of its own weight vector. With T = (0, 2) and a difference
// of (4, 0) the result is (0, -2); InfluenceOf makes the rows (0, 2) and (-2, 0) of it, and these
// times T give (4, 0) again.
void CPlane::TakeOwn(const Matrix& v, const Matrix& reference)
{
    m_OwnDifference = v - reference;
    OwnWeightUnbalance = m_OwnTransformation * m_OwnDifference;
    m_SumMeasurement = v;
    if (IsSet(FirstMeasurementUnbalance) && IsSet(m_SumMeasurement))
        m_OwnWeightMagnitude = OwnWeightUnbalance.Norm();
}

void CPlane::TakeCross(const Matrix& v, const Matrix& reference)
{
    m_CrossDifference = v - reference;
    CrossWeightUnbalance = m_CrossTransformation * m_CrossDifference;
    m_CrossSumMeasurement = v;
}

// Called after either test measurement, because the planes get them in opposite order; the one
// that comes last triggers the calculation.
void CPlane::CompleteIfReady(const char* caption, const char* rawLabel)
{
    if (!IsSet(FirstMeasurementUnbalance) || !IsSet(m_SumMeasurement) || !IsSet(m_CrossSumMeasurement))
        return;
    PB_LOG(PB_LEVEL_MATH, "%s", caption);
    MeasurementsCompleteActivities();
    // The first run already carried weights in both planes. Their effect, influence times first
    // weight vector, is taken out so that the rotor's own unbalance remains.
    RawUnbalance = FirstMeasurementUnbalance - AlphaDirect * FirstDirectWeightsAsNormalizedVector -
                   AlphaCross * FirstCrossWeightsAsNormalizedVector;
    PB_DUMP(RawUnbalance, rawLabel);
}

void CPlane::MeasurementsCompleteActivities()
{
    // A response of length near zero, as after test weights that were not moved, leaves
    // AlphaDirect at its former value.
    if (IsSet(FirstMeasurementUnbalance) && IsSet(m_SumMeasurement) && m_OwnWeightMagnitude > kNearZero)
        AlphaDirect = InfluenceOf(OwnWeightUnbalance);
    // Here the transformation is tested and not the response: a zero matrix from unmoved weights
    // keeps the former AlphaCross.
    if (IsSet(FirstMeasurementUnbalance) && IsSet(m_CrossSumMeasurement) && m_CrossTransformationNorm > kNearZero)
        AlphaCross = InfluenceOf(CrossWeightUnbalance);
    PB_LOG(PB_LEVEL_MATH, "calc raw unbalance");
    PB_DUMP(FirstMeasurementUnbalance, "FirstMeasurementUnbalance");
    PB_DUMP(SecondMeasurementUnbalance, "SecondMeasurementUnbalance");
    PB_DUMP(ThirdMeasurementUnbalance, "ThirdMeasurementUnbalance");
    PB_DUMP(OwnWeightUnbalance, "OwnWeightUnbalance");
    PB_DUMP(CrossWeightUnbalance, "CrossWeightUnbalance");
    PB_DUMP(AlphaDirect, "AlphaDirect");
    PB_DUMP(FirstDirectWeightVector, "FirstDirectWeightVector");
    PB_DUMP(FirstDirectWeightsAsNormalizedVector, "FirstDirectWeightsAsNormalizedVector");
    PB_DUMP(AlphaCross, "AlphaCross");
    PB_DUMP(FirstCrossWeightVector, "FirstCrossWeightVector");
    PB_DUMP(FirstCrossWeightsAsNormalizedVector, "FirstCrossWeightsAsNormalizedVector");
}

void CPlane::TakeUnbalance(int type, const MeasurementRoles& roles)
{
    switch (type) {
    case ubtFirst:
        TakeFirst(CalculateSmoothedValue());
        break;
    case ubtSum: {
        const Matrix v = CalculateSmoothedValue();
        // Stored before the difference is taken; this is harmless because own and ownReference are
        // different members in both planes.
        roles.own = v;
        TakeOwn(v, roles.ownReference);
        CompleteIfReady(roles.ownCaption, "RawUnbalance in path ubtSum");
        break;
    }
    case ubtCrossSum: {
        const Matrix v = CalculateSmoothedValue();
        roles.cross = v;
        TakeCross(v, roles.crossReference);
        CompleteIfReady(roles.crossCaption, "RawUnbalance in path ubtCrossSum");
        break;
    }
    // Replaces only the first measurement; influence matrices and raw unbalance stay as the test
    // runs left them.
    case ubtRebal:
        FirstMeasurementUnbalance = CalculateSmoothedValue();
        break;
    default:
        break;
    }
}

// The sign is applied as a sample arrives, and stored samples are not converted, so the direction
// must be set before sampling. Plane 1 at direction 0 stores x = 120 as -120, plane 2 as 120.
int CDirectedPlane::AddXYValue(int x, int y)
{
    return StoreSample(m_RotationDirection == m_MirroredDirection ? -x : x, y);
}

// ubtSum has to come before ubtCrossSum, whose difference is taken against the second measurement.
void CMasterPlane::SetUnbalance(int type)
{
    // Plane 1 sees its own test weight second and plane 2's third.
    TakeUnbalance(type, {SecondMeasurementUnbalance, FirstMeasurementUnbalance, ThirdMeasurementUnbalance,
                         SecondMeasurementUnbalance, "Calculating Master Plane:", "Calculating Master Plane:"});
}

// The order is reversed here: ubtCrossSum fills the second measurement, which ubtSum then needs as
// its reference.
void CSlavePlane::SetUnbalance(int type)
{
    // Plane 2 sees plane 1's test weight second and its own third.
    TakeUnbalance(type, {ThirdMeasurementUnbalance, SecondMeasurementUnbalance, SecondMeasurementUnbalance,
                         FirstMeasurementUnbalance, "Calculating Slave Plane:", "Logging Slave Plane:"});
}

}  // namespace Trimguide
