// CPreBalDetection: what the pre-balancing page's balancer modules detect, as the page keeps it:
// the master's speed, the module's key lock and status bits (lock-in, acceleration pickup,
// unbalance limit 2), and per plane the unbalance vectors averaged over a ring of the last 32
// (x and y in the module's units, the angle of the mean in degrees 0 to 360). It also names the
// warning the status asks for. The telegrams are read by the page window (ModuleTraffic.cpp),
// which hands the values over here.
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow, made with it.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>

namespace Trimpage {

class CPreBalDetection {
public:
    // Places of a ring that the average uses (the rings have room for 100).
    static constexpr int kRing = 32;
    // Status bit: the module is out of lock (its vectors are not counted for the slave).
    static constexpr uint16_t kOutOfLock = 0x20;

    // Takes the master's speed (1/min) of a speed telegram.
    void TakeSpeed(int rpm) { m_nCurrentRPM = rpm; }
    int GetCurrentRpm() const { return m_nCurrentRPM; }
    // Takes the key-lock flag of a state telegram; true when it changed.
    bool TakeLock(bool locked);
    bool IsKeyLocked() const { return m_bModuleLocked != 0; }
    // Takes the status bits of a state telegram: leaving the out-of-lock state restarts the
    // master's count.
    void TakeStatus(uint16_t status);
    void ClearStatus() { m_nModuleStatus = 0; }
    uint16_t GetStatus() const { return m_nModuleStatus; }
    bool IsOutOfLock() const { return (m_nModuleStatus & kOutOfLock) != 0; }
    // The module was in lock at its last status (set again when it leaves the out-of-lock state).
    bool IsInLock() const { return m_bInLock != 0; }
    // The text key of the warning line: over limit, acceleration pickup, out of lock, limit 2 in
    // this order; null for none.
    const char* WarningKey(bool overLimit) const;

    // Takes a vector (x already turned by the rotation direction) as the last one and counts it:
    // the master's always, the slave's only while in lock. True when it was counted.
    bool CountVector(bool master, int x, int y);
    // Puts the vector into the plane's ring (the first one counted fills every place) and takes
    // the mean, its magnitude and angle (TakeMean).
    void AverageVector(bool master, int x, int y);
    // Takes the averaged vector of the master's or the slave's plane with its magnitude and its
    // angle (degrees, 0 to 360).
    void TakeMean(bool master, double x, double y);
    // More than kRing vectors counted of the master, and with two planes also of the slave.
    bool EnoughSamples(bool twoPlanes) const;
    // The master's count starts again (a new measurement).
    void RestartMasterCount() { m_nMasterSamples = 0; }
    // Every place of both rings 0, both rings start at place 0.
    void ResetRings();

    // Vectors counted since the average restarted.
    int MasterSamples() const { return m_nMasterSamples; }
    int SlaveSamples() const { return m_nSlaveSamples; }
    // The next place of a plane's ring.
    int MasterRingIndex() const { return m_nMasterIndex; }
    int SlaveRingIndex() const { return m_nSlaveIndex; }
    // The last vector taken (counted or not).
    int LastX() const { return m_nLastX; }
    int LastY() const { return m_nLastY; }
    // The planes' means (the module's units), their magnitudes and angles (degrees, 0 to 360).
    double MasterMeanX() const { return m_MasterMeanX; }
    double MasterMeanY() const { return m_MasterMeanY; }
    double SlaveMeanX() const { return m_SlaveMeanX; }
    double SlaveMeanY() const { return m_SlaveMeanY; }
    double MasterMagnitude() const { return m_MasterMagnitude; }
    double SlaveMagnitude() const { return m_SlaveMagnitude; }
    double MasterAngle() const { return m_MasterAngle; }
    double SlaveAngle() const { return m_SlaveAngle; }

private:
    int m_nCurrentRPM = 0;  // the master's last speed, 1/min
    BYTE m_bModuleLocked = 0;
    uint16_t m_nModuleStatus = 0;
    int m_bInLock = 0;
    int m_nMasterSamples = 0;  // vectors counted since the average restarted
    int m_nSlaveSamples = 0;
    double m_MasterMeanX = 0.0;
    double m_MasterMeanY = 0.0;
    double m_SlaveMeanX = 0.0;
    double m_SlaveMeanY = 0.0;
    double m_MasterMagnitude = 0.0;
    double m_SlaveMagnitude = 0.0;
    double m_MasterAngle = 0.0;  // degrees, 0 to 360
    double m_SlaveAngle = 0.0;
    int m_nLastX = 0;
    int m_nLastY = 0;
    int m_MasterX[100] = {};
    int m_MasterY[100] = {};
    int m_nMasterIndex = 0;  // next place of the master's ring
    int m_SlaveX[100] = {};
    int m_SlaveY[100] = {};
    int m_nSlaveIndex = 0;
};

}  // namespace Trimpage
