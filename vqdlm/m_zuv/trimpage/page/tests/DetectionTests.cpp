// The detection helper of the page on its own: the moving average of the unbalance vectors
// (ring filled by the first vector, one place replaced by each later one, wrapping after 32),
// the angle of the mean, which vectors are counted, the lock-in restart, the warning priority
// and the key lock.
#include "vqdlm/m_zuv/trimpage/page/Detection.h"

#include <gtest/gtest.h>

namespace trimpagetest::detectiontests {
namespace {

using namespace Trimpage;

void Add(CPreBalDetection& detection, bool master, int x, int y)
{
    detection.CountVector(master, x, y);
    detection.AverageVector(master, x, y);
}

TEST(Detection, TheFirstVectorFillsTheRingLaterOnesReplaceTheOldestAfter32)
{
    CPreBalDetection detection;
    Add(detection, true, 64, -32);
    EXPECT_DOUBLE_EQ(detection.m_MasterMeanX, 64.0);
    EXPECT_DOUBLE_EQ(detection.m_MasterMeanY, -32.0);
    EXPECT_EQ(detection.m_nMasterIndex, 0);
    // 31 more of (0, 0) leave one place of the first vector: 64 / 32 and -32 / 32.
    for (int i = 0; i < 31; ++i)
        Add(detection, true, 0, 0);
    EXPECT_DOUBLE_EQ(detection.m_MasterMeanX, 2.0);
    EXPECT_DOUBLE_EQ(detection.m_MasterMeanY, -1.0);
    EXPECT_EQ(detection.m_nMasterIndex, 31);
    // The 33rd vector wraps to place 31, still the first vector's: now all are 0.
    Add(detection, true, 0, 0);
    EXPECT_DOUBLE_EQ(detection.m_MasterMeanX, 0.0);
    EXPECT_EQ(detection.m_nMasterIndex, 0);
    EXPECT_EQ(detection.m_nMasterSamples, 33);
    EXPECT_DOUBLE_EQ(detection.m_SlaveMeanX, 0.0) << "the master's vectors went into the slave's ring";
}

TEST(Detection, MagnitudeAndAngleOfTheMeanInDegrees0To360)
{
    const struct {
        int x;
        int y;
        double magnitude;
        double angle;
    } cases[] = {{3, 4, 5.0, 53.13010235415598},
                 {-1, 0, 1.0, 180.0},
                 {0, -2, 2.0, 270.0},
                 {1, -1, 1.4142135623730951, 315.0},
                 {0, 0, 0.0, 0.0}};
    for (const auto& c : cases) {
        CPreBalDetection detection;
        Add(detection, false, c.x, c.y);
        EXPECT_DOUBLE_EQ(detection.m_SlaveMagnitude, c.magnitude) << c.x << " " << c.y;
        EXPECT_NEAR(detection.m_SlaveAngle, c.angle, 1e-9) << c.x << " " << c.y;
        EXPECT_EQ(detection.m_nLastX, c.x);
        EXPECT_EQ(detection.m_nLastY, c.y);
    }
}

TEST(Detection, TheSlavesVectorsCountOnlyInLockTheMastersAlways)
{
    CPreBalDetection detection;
    detection.TakeStatus(CPreBalDetection::kOutOfLock);
    EXPECT_TRUE(detection.CountVector(true, 1, 1));
    EXPECT_FALSE(detection.CountVector(false, 1, 1));
    EXPECT_EQ(detection.m_nSlaveSamples, 0);
    EXPECT_EQ(detection.m_nLastX, 1) << "an uncounted vector is still the last one";
    detection.TakeStatus(0);
    EXPECT_TRUE(detection.CountVector(false, 1, 1));
    EXPECT_EQ(detection.m_nSlaveSamples, 1);
}

TEST(Detection, EnteringTheLockRestartsTheMastersCountStayingInItDoesNot)
{
    CPreBalDetection detection;
    const struct {
        uint16_t status;
        int inLock;
        int samplesAfter;  // with 5 counted before
    } steps[] = {{0, 1, 0}, {0x0800, 1, 5}, {CPreBalDetection::kOutOfLock, 0, 5}, {0x0004, 1, 0}};
    for (const auto& s : steps) {
        detection.m_nMasterSamples = 5;
        detection.TakeStatus(s.status);
        EXPECT_EQ(detection.m_bInLock, s.inLock) << s.status;
        EXPECT_EQ(detection.m_nMasterSamples, s.samplesAfter) << s.status;
    }
}

TEST(Detection, EnoughSamplesMeansMoreThan32OfEveryPlane)
{
    const struct {
        bool twoPlanes;
        int master;
        int slave;
        bool enough;
    } cases[] = {{false, 32, 0, false},
                 {false, 33, 0, true},
                 {true, 33, 32, false},
                 {true, 32, 33, false},
                 {true, 33, 33, true}};
    for (const auto& c : cases) {
        CPreBalDetection detection;
        detection.m_nMasterSamples = c.master;
        detection.m_nSlaveSamples = c.slave;
        EXPECT_EQ(detection.EnoughSamples(c.twoPlanes), c.enough) << c.twoPlanes << " " << c.master << " " << c.slave;
    }
}

TEST(Detection, WarningByPriority)
{
    const struct {
        bool overLimit;
        uint16_t status;
        const char* key;
    } cases[] = {{true, 0x0824, "PB_UNBAL_OVER_LIMIT_TEXT"},
                 {false, 0x0824, "PB_ACC_PICKUP_TEXT"},
                 {false, 0x0828, "PB_OUT_OF_LOCK_TEXT"},
                 {false, 0x080C, "PB_UW_LIMIT2_TEXT"},
                 {false, 0x1008, nullptr},
                 {false, 0, nullptr}};
    for (const auto& c : cases) {
        CPreBalDetection detection;
        detection.TakeStatus(c.status);
        const char* key = detection.WarningKey(c.overLimit);
        EXPECT_STREQ(key != nullptr ? key : "", c.key != nullptr ? c.key : "") << c.overLimit << " " << c.status;
    }
}

TEST(Detection, TheLockReportsOnlyItsChanges)
{
    CPreBalDetection detection;
    EXPECT_FALSE(detection.TakeLock(false));
    EXPECT_TRUE(detection.TakeLock(true));
    EXPECT_FALSE(detection.TakeLock(true));
    EXPECT_EQ(detection.m_bModuleLocked, 1);
    EXPECT_TRUE(detection.TakeLock(false));
    EXPECT_EQ(detection.m_bModuleLocked, 0);
}

TEST(Detection, ResetRingsStartsBothRingsEmpty)
{
    CPreBalDetection detection;
    Add(detection, true, 7, 7);
    Add(detection, true, 7, 7);
    Add(detection, false, 9, 9);
    detection.ResetRings();
    EXPECT_EQ(detection.m_nMasterIndex, 0);
    EXPECT_EQ(detection.m_nSlaveIndex, 0);
    EXPECT_EQ(detection.m_MasterX[0], 0);
    EXPECT_EQ(detection.m_SlaveY[31], 0);
    EXPECT_EQ(detection.m_MasterY[99], 0);
}

}  // namespace
}  // namespace trimpagetest::detectiontests
