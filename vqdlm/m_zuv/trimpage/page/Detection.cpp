// CPreBalDetection: the speed, lock and status of the modules and the moving averages of their
// unbalance vectors.
#include "vqdlm/m_zuv/trimpage/page/Detection.h"

#include <cmath>

namespace Trimpage {

namespace {

// Keeps the modules' state and smooths their vectors into one mean per plane. CountVector has to
// run before AverageVector for the same vector, because the count it leaves decides whether the
// ring is filled or advanced. AverageVector then passes the sums to TakeMean, which stores mean,
// magnitude and angle together. TakeStatus steers this by restarting the master's count.
constexpr double kDetectionRadToDeg = 180.0 / 3.141592653589793;

}  // namespace

bool CPreBalDetection::TakeLock(bool locked)
{
    if (locked == (m_bModuleLocked != 0))
        return false;
    m_bModuleLocked = locked ? 1 : 0;
    return true;
}

void CPreBalDetection::TakeStatus(uint16_t status)
{
    m_nModuleStatus = status;
    if (IsOutOfLock()) {
        m_bInLock = 0;
    } else if (m_bInLock == 0) {
        // Only the change into lock restarts the count; further in-lock states leave it running.
        m_bInLock = 1;
        m_nMasterSamples = 0;
    }
}

const char* CPreBalDetection::WarningKey(bool overLimit) const
{
    if (overLimit)
        return "PB_UNBAL_OVER_LIMIT_TEXT";
    // Of the two masked bits only the lower may be set: 0x04 matches, 0x0C does not.
    if ((m_nModuleStatus & 0x0C) == 4)
        return "PB_ACC_PICKUP_TEXT";
    if (IsOutOfLock())
        return "PB_OUT_OF_LOCK_TEXT";
    if ((m_nModuleStatus & 0x800) != 0)
        return "PB_UW_LIMIT2_TEXT";
    return nullptr;
}

bool CPreBalDetection::CountVector(bool master, int x, int y)
{
    m_nLastX = x;
    m_nLastY = y;
    if (master) {
        ++m_nMasterSamples;
        return true;
    }
    if (IsOutOfLock())
        return false;
    ++m_nSlaveSamples;
    return true;
}

void CPreBalDetection::AverageVector(bool master, int x, int y)
{
    int* ringX = master ? m_MasterX : m_SlaveX;
    int* ringY = master ? m_MasterY : m_SlaveY;
    int& index = master ? m_nMasterIndex : m_nSlaveIndex;
    const int samples = master ? m_nMasterSamples : m_nSlaveSamples;
    // Filling every place makes the first mean equal the first vector, with no older values in it.
    if (samples == 1) {
        for (int i = 0; i < kRing; ++i) {
            ringX[i] = x;
            ringY[i] = y;
        }
        index = 0;
    } else {
        ringX[index] = x;
        ringY[index] = y;
        index = index + 1 < kRing ? index + 1 : 0;
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < kRing; ++i) {
        sumX += ringX[i];
        sumY += ringY[i];
    }
    // 0.03125 is 1 / 32 and must change together with kRing.
    TakeMean(master, sumX * 0.03125, sumY * 0.03125);
}

void CPreBalDetection::TakeMean(bool master, double x, double y)
{
    const double magnitude = std::sqrt(x * x + y * y);
    double angle = std::atan2(y, x) * kDetectionRadToDeg;
    // atan2 yields -180 to 180 degrees; -90 becomes 270.
    if (angle < 0.0)
        angle += 360.0;
    if (master) {
        m_MasterMeanX = x;
        m_MasterMeanY = y;
        m_MasterMagnitude = magnitude;
        m_MasterAngle = angle;
    } else {
        m_SlaveMeanX = x;
        m_SlaveMeanY = y;
        m_SlaveMagnitude = magnitude;
        m_SlaveAngle = angle;
    }
}

bool CPreBalDetection::EnoughSamples(bool twoPlanes) const
{
    // The first vector fills the ring and 32 more replace each place once, so 33 are required.
    return twoPlanes ? m_nMasterSamples > kRing && m_nSlaveSamples > kRing : m_nMasterSamples > kRing;
}

void CPreBalDetection::ResetRings()
{
    for (int i = 0; i < 100; ++i) {
        m_MasterX[i] = 0;
        m_MasterY[i] = 0;
        m_SlaveX[i] = 0;
        m_SlaveY[i] = 0;
    }
    m_nMasterIndex = 0;
    m_nSlaveIndex = 0;
}

}  // namespace Trimpage
