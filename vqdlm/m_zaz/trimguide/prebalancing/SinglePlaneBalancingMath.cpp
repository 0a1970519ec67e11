/*
 * Averages the XY samples of a neutral run and a test run and turns the change between them into
 * an influence matrix, its inverse and a correction vector. The calls build on one another: first
 * weight positions, neutral samples, ApplyNeutralPositionXYValues(), test positions, test samples,
 * GetPrebalanceResult(). Both runs share one moving average, so it has to be emptied between them.
 * A re-balancing skips this chain: SetMathMatrices() loads a stored inverse and UA, and
 * GetRebalanceResult() corrects that UA with one new mean value.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancingMath.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <cmath>
#include <cstdint>

namespace Trimguide {

using Prebalancing::DirectionText;
using Prebalancing::ToRadians;

namespace {

constexpr double kMinRatio = 1.05;                // |U2| / |U1| (or its inverse) of a valid test run
constexpr double kMinAngle = 0.5235987755982988;  // 30 degrees in radians
constexpr double kMinDeterminant = 0.001;

}  // namespace

CSinglePlaneBalancingMath::CSinglePlaneBalancingMath(UINT numberOfSamples) : m_MovingAverage(numberOfSamples)
{
    // Until SetRawUnbalanceVector() is called, the first weights count as standing opposite each
    // other, where two equal weights cancel.
    FirstWeightPositions(0, 0) = 0.0;
    FirstWeightPositions(1, 0) = 180.0;
    TransformationMatrix.Unit();
}

CSinglePlaneBalancingMath::~CSinglePlaneBalancingMath() = default;

void CSinglePlaneBalancingMath::RestartMeasurement()
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::RestartMeasurement() called");
    m_MovingAverage.Reset();
}

void CSinglePlaneBalancingMath::SetRotationDirection(unsigned direction)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::SetRotationDirection(RotationDirection=%s) called",
           DirectionText(direction));
    // Takes effect in AddXYValue() for later samples only, so it has to be set before the first
    // sample of a run.
    m_RotationDirection = direction;
}

void CSinglePlaneBalancingMath::SetScalingDirection(unsigned direction)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::SetScalingDirection(RotationDirection=%s) called",
           DirectionText(direction));
}

int CSinglePlaneBalancingMath::AddXYValue(int x, int y)
{
    if (m_RotationDirection == 0)
        x = -x;
    m_MovingAverage.Add(static_cast<short>(x), static_cast<short>(y));
    return m_MovingAverage.GetValuesComplete();
}

// Needs a full window; callers therefore wait until AddXYValue() has returned nonzero.
CSinglePlaneBalancingMath::Matrix CSinglePlaneBalancingMath::CalculateSmoothedValue() const
{
    PB_CHECK(m_MovingAverage.GetValuesComplete(), "must be complete!");
    Matrix smoothed(2, 1);
    m_MovingAverage.GetValues(nullptr, nullptr, nullptr, &smoothed(0, 0), &smoothed(1, 0));
    return smoothed;
}

void CSinglePlaneBalancingMath::SetRawUnbalanceVector(const Matrix& anglesInDeg, unsigned scalingDirection)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::SetRawUnbalanceVector(0x%08X, %s) called",
           AddressOf(&anglesInDeg), DirectionText(scalingDirection));
    Matrix positions(2, 1);
    // Brings each angle to whole degrees and mirrors it for direction 0. Example: -90.5 becomes
    // 269.5, then 269, and with direction 0 it ends as 91.
    for (std::size_t i = 0; i < 2; ++i) {
        double angle = anglesInDeg(i, 0);
        if (angle < 0.0)
            angle += 360.0;
        angle = std::trunc(angle);
        positions(i, 0) = scalingDirection == 0 ? 360.0 - angle : angle;
    }
    FirstWeightPositions = positions;
}

int CSinglePlaneBalancingMath::ApplyNeutralPositionXYValues()
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::ApplyNeutralPositionXYValues() called");
    PB_LOG_BLOCK();
    FirstMeasurementValues = CalculateSmoothedValue();
    // The neutral samples must leave the window here, or they would be averaged into the test run.
    m_MovingAverage.Reset();
    PB_DUMP(FirstMeasurementValues, "FirstMeasurementValues");
    return 1;
}

void CSinglePlaneBalancingMath::SetTestUnbalanceVector(const Matrix* pTest, unsigned scalingDirection)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::SetTestUnbalanceVector(0x%08X, %s) called", AddressOf(pTest),
           DirectionText(scalingDirection));
    PB_LOG_BLOCK();
    // Without test positions the measured difference is used unrotated and unscaled, and the
    // weights count as moved. The weight vectors of an earlier call stay as they are.
    if (pTest == nullptr) {
        TransformationMatrix.Unit();
        m_TestWeightsMoved = true;
        PB_DUMP(TransformationMatrix, "TransformationMatrix");
        return;
    }
    PB_DUMP(*pTest, "pTest");
    SecondWeightPositions = *pTest;
    // Same mirroring as for the first weights, but without cutting to whole degrees: 90.5 becomes
    // 269.5.
    if (scalingDirection == 0) {
        SecondWeightPositions(0, 0) = 360.0 - SecondWeightPositions(0, 0);
        SecondWeightPositions(1, 0) = 360.0 - SecondWeightPositions(1, 0);
    }
    PB_DUMP(*pTest, "Test Weights");

    const Matrix& f = FirstWeightPositions;
    const Matrix& s = SecondWeightPositions;
    PB_LOG(PB_LEVEL_MATH, "Phi1: %3.4f  -- Alpha1: %3.4f -- Phi2: %3.4f  -- Alpha2: %3.4f", (f(0, 0) + f(1, 0)) / 2,
           std::fabs(f(0, 0) - f(1, 0)) / 2, (s(0, 0) + s(1, 0)) / 2, std::fabs(s(0, 0) - s(1, 0)) / 2);
    // Kept as a member because CalculateUAValues() later takes the first weights' share out of the
    // neutral measurement. The first positions must therefore be final before this call.
    FirstWeightsAsNormalizedVector = Prebalancing::WeightsAsNormalizedVector(f(0, 0), f(1, 0));
    // Only the change between the two weight settings counts, since the first weights were already
    // on during the neutral run.
    const Matrix t = Prebalancing::WeightsAsNormalizedVector(s(0, 0), s(1, 0)) - FirstWeightsAsNormalizedVector;
    const bool zero = std::fabs(t(0, 0)) < kNearZero && std::fabs(t(1, 0)) < kNearZero;
    if (zero) {
        // The test weights stand where the first weights stood: the scale 1/|T| is undefined.
        // The transformation becomes zero and the test run counts as not valid.
        PB_LOG(LOGLEVEL_WARNING, "test weights were not moved: test run not valid");
        m_TestWeightsMoved = false;
        TransformationMatrix.Null();
    } else {
        m_TestWeightsMoved = true;
        TransformationMatrix = Prebalancing::ScaledRotation(std::atan2(t(1, 0), t(0, 0)), 1.0 / t.Norm());
    }
    PB_DUMP(TransformationMatrix, "TransformationMatrix");
}

bool CSinglePlaneBalancingMath::IsTestRunValid() const
{
    const Matrix& u1 = FirstMeasurementValues;
    const Matrix& u2 = SecondMeasurementValues;
    // Two zero vectors are rejected first, as their ratio would be 0/0.
    if (u1 == m_ZeroVector && u2 == m_ZeroVector)
        return false;
    const double n1 = u1.Norm();
    const double n2 = u2.Norm();
    const double ratio = n1 > n2 ? n1 / n2 : n2 / n1;
    const double angle = std::fabs(std::atan2(u1(1, 0), u1(0, 0)) - std::atan2(u2(1, 0), u2(0, 0)));
    // Either change is enough. Lengths of 100 and 104 give a ratio of 1.04, so that run passes
    // only if the angle differs by more than 30 degrees; 100 and 106 pass by length alone. Two
    // equal measurements fail both tests.
    return ratio > kMinRatio || angle > kMinAngle;
}

// Expands q, the scaled change in measurement, into a 2 x 2 matrix that multiplies like the
// complex number q0 + i*q1. For q = (3, 4) the rows are (3, -4) and (4, 3).
void CSinglePlaneBalancingMath::CalculateAlphaMatrix()
{
    const Matrix q = TransformationMatrix * (SecondMeasurementValues - FirstMeasurementValues);
    m_Alpha(0, 0) = q(0, 0);
    m_Alpha(0, 1) = -q(1, 0);
    m_Alpha(1, 0) = q(1, 0);
    m_Alpha(1, 1) = q(0, 0);
    PB_DUMP(m_Alpha, "m_Alpha");
}

bool CSinglePlaneBalancingMath::CalculateUAValues()
{
    PB_DUMP(FirstMeasurementValues, "FirstMeasurementValues");
    PB_DUMP(FirstWeightsAsNormalizedVector, "FirstWeightsAsNormalizedVector");
    Matrix w = FirstWeightsAsNormalizedVector;
    w(1, 0) = -w(1, 0);
    const Matrix t = m_Alpha * w;
    PB_DUMP(t, "transformed weight influence");
    // What remains is the neutral measurement less the effect of the first weights.
    RawValues = FirstMeasurementValues - t;
    PB_DUMP(RawValues, "RawValues");
    // The minus sign makes the correction cancel the raw unbalance: m_Alpha * m_UA = -RawValues.
    m_UA = -(m_InvA * RawValues);
    // The determinant equals q0*q0 + q1*q1, so the test passes once the length of q reaches about
    // 0.032. m_UA is already overwritten when it fails.
    return m_Alpha.Det() >= kMinDeterminant;
}

void CSinglePlaneBalancingMath::GetPrebalanceResult(Matrix& rInvA, Matrix& rUA, int& rTestWeightStatus)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::GetPrebalanceResult(rInvA, rUA, rTestWeightStatus) called");
    PB_LOG_BLOCK();
    PB_DUMP(FirstWeightPositions, "FirstWeightPositions");
    PB_DUMP(FirstWeightsAsNormalizedVector, "FirstWeightsAsNormalizedVector");
    PB_DUMP(SecondWeightPositions, "SecondWeightPositions");
    SecondMeasurementValues = CalculateSmoothedValue();
    PB_DUMP(SecondMeasurementValues, "SecondMeasurementValues");
    rTestWeightStatus = 1;
    // The order matters: unmoved weights or an unchanged measurement would give a zero m_Alpha,
    // which must not reach Inv().
    if (m_TestWeightsMoved && IsTestRunValid()) {
        CalculateAlphaMatrix();
        m_InvA = m_Alpha.Inv();
        if (CalculateUAValues())
            rTestWeightStatus = 0;
    }
    // Written whatever the status. With status 1 the values may stem from an earlier calculation,
    // so the caller has to look at the status before using them.
    rUA = m_UA;
    rInvA = m_InvA;
    PB_DUMP(rUA, "rUA");
    PB_DUMP(rInvA, "rInvA");
}

void CSinglePlaneBalancingMath::SetMathMatrices(Matrix InvA, Matrix UA)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::SetMathMatrices(InvA, UA) called");
    PB_LOG_BLOCK();
    m_InvA = std::move(InvA);
    m_UA = std::move(UA);
    PB_DUMP(m_InvA, "InvA");
    PB_DUMP(m_UA, "UA");
    PB_DUMP(m_InvA, "m_InvA");
    PB_DUMP(m_UA, "m_UA");
}

void CSinglePlaneBalancingMath::GetRebalanceResult(Matrix& rUA)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancingMath::GetRebalanceResult(rUA) called");
    PB_LOG_BLOCK();
    const Matrix k = CalculateSmoothedValue();
    // m_UA itself stays unchanged, so a repeated call starts from the same loaded vector again.
    rUA = m_UA - m_InvA * k;
    PB_DUMP(rUA, "UA");
}

}  // namespace Trimguide
