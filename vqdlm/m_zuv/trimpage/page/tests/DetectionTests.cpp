// The detection helper of the page on its own: the moving average of the unbalance vectors
// (ring filled by the first vector, one place replaced by each later one, wrapping after 32),
// the angle of the mean, which vectors are counted, the lock-in restart, the warning priority
// and the key lock.
#include "vqdlm/m_zuv/trimpage/page/Detection.h"

#include <gtest/gtest.h>

namespace trimpagetest::detectiontests {
namespace {

using namespace Trimpage;

// Passes one vector through counting and then averaging, in that order, because the averaging
// depends on the count: the first counted vector fills all 32 places, a later one takes a single
// place. The result of CountVector is ignored, so the vector is averaged even if it was not
// counted.
void Add(CPreBalDetection& detection, bool master, int x, int y)
{
    detection.CountVector(master, x, y);
    detection.AverageVector(master, x, y);
}

// Counts `n` vectors of the plane (the slave's while in lock).
void Count(CPreBalDetection& detection, bool master, int n)
{
    for (int i = 0; i < n; ++i)
        detection.CountVector(master, 0, 0);
}

TEST(Detection, TheFirstVectorFillsTheRingLaterOnesReplaceTheOldestAfter32)
{
    CPreBalDetection detection;
    Add(detection, true, 64, -32);
    EXPECT_DOUBLE_EQ(detection.MasterMeanX(), 64.0);
    EXPECT_DOUBLE_EQ(detection.MasterMeanY(), -32.0);
    // The index is the place the next vector will go to. Filling the ring leaves it at 0, so the
    // second vector replaces place 0 and the 32nd replaces place 30.
    EXPECT_EQ(detection.MasterRingIndex(), 0);
    // 31 more of (0, 0) leave one place of the first vector: 64 / 32 and -32 / 32.
    for (int i = 0; i < 31; ++i)
        Add(detection, true, 0, 0);
    EXPECT_DOUBLE_EQ(detection.MasterMeanX(), 2.0);
    EXPECT_DOUBLE_EQ(detection.MasterMeanY(), -1.0);
    EXPECT_EQ(detection.MasterRingIndex(), 31);
    // The 33rd vector wraps to place 31, still the first vector's: now all are 0.
    Add(detection, true, 0, 0);
    EXPECT_DOUBLE_EQ(detection.MasterMeanX(), 0.0);
    EXPECT_EQ(detection.MasterRingIndex(), 0);
    // The count runs on past the ring's length; only the index wraps.
    EXPECT_EQ(detection.MasterSamples(), 33);
    EXPECT_DOUBLE_EQ(detection.SlaveMeanX(), 0.0) << "the master's vectors went into the slave's ring";
}

TEST(Detection, MagnitudeAndAngleOfTheMeanInDegrees0To360)
{
    // The mean's angle runs from 0 up to 360 counterclockwise from the x axis, so (0, -2) gives
    // 270 and not -90. The zero vector has no direction and must give 0.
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
        // One vector is enough here: as the first one it fills the ring, so the mean is the vector
        // itself, and (3, 4) gives magnitude 5, not 5 / 32.
        Add(detection, false, c.x, c.y);
        EXPECT_DOUBLE_EQ(detection.SlaveMagnitude(), c.magnitude) << c.x << " " << c.y;
        EXPECT_NEAR(detection.SlaveAngle(), c.angle, 1e-9) << c.x << " " << c.y;
        EXPECT_EQ(detection.LastX(), c.x);
        EXPECT_EQ(detection.LastY(), c.y);
    }
}

TEST(Detection, TheSlavesVectorsCountOnlyInLockTheMastersAlways)
{
    CPreBalDetection detection;
    detection.TakeStatus(CPreBalDetection::kOutOfLock);
    // The return value tells whether the vector was counted.
    EXPECT_TRUE(detection.CountVector(true, 1, 1));
    EXPECT_FALSE(detection.CountVector(false, 1, 1));
    EXPECT_EQ(detection.SlaveSamples(), 0);
    EXPECT_EQ(detection.LastX(), 1) << "an uncounted vector is still the last one";
    detection.TakeStatus(0);
    EXPECT_TRUE(detection.CountVector(false, 1, 1));
    EXPECT_EQ(detection.SlaveSamples(), 1);
}

TEST(Detection, EnteringTheLockRestartsTheMastersCountStayingInItDoesNot)
{
    CPreBalDetection detection;
    // One detection runs through all the steps, so their order matters. The first status in lock
    // counts as entering, 0x0800 stays in lock and keeps the 5, leaving the lock keeps them too,
    // and 0x0004 enters again and clears them.
    const struct {
        uint16_t status;
        int inLock;
        int samplesAfter;  // with 5 counted before
    } steps[] = {{0, 1, 0}, {0x0800, 1, 5}, {CPreBalDetection::kOutOfLock, 0, 5}, {0x0004, 1, 0}};
    for (const auto& s : steps) {
        // Brings the count back to 0, so that each step starts from exactly 5 whatever the step
        // before left.
        detection.RestartMasterCount();
        Count(detection, true, 5);
        detection.TakeStatus(s.status);
        EXPECT_EQ(detection.IsInLock(), s.inLock != 0) << s.status;
        EXPECT_EQ(detection.MasterSamples(), s.samplesAfter) << s.status;
    }
}

TEST(Detection, EnoughSamplesMeansMoreThan32OfEveryPlane)
{
    // The limit is one full ring of 32 plus one more vector. With one plane the slave's count of 0
    // does not matter; with two planes either one at 32 is still too few.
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
        Count(detection, true, c.master);
        // No status has been taken yet, and in this starting state the slave's vectors are
        // counted.
        Count(detection, false, c.slave);
        EXPECT_EQ(detection.EnoughSamples(c.twoPlanes), c.enough) << c.twoPlanes << " " << c.master << " " << c.slave;
    }
}

TEST(Detection, WarningByPriority)
{
    // The first two rows share the status 0x0824, so only the over-limit flag separates them: it
    // goes before what the status reports. A nonzero status can also give no warning, as 0x1008
    // does.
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
        // A null key means no warning. Both sides turn it into an empty text, for the comparison
        // by content.
        EXPECT_STREQ(key != nullptr ? key : "", c.key != nullptr ? c.key : "") << c.overLimit << " " << c.status;
    }
}

TEST(Detection, TheLockReportsOnlyItsChanges)
{
    CPreBalDetection detection;
    // The keys start unlocked, so a first report of unlocked is no change and returns false.
    EXPECT_FALSE(detection.TakeLock(false));
    EXPECT_TRUE(detection.TakeLock(true));
    EXPECT_FALSE(detection.TakeLock(true));
    EXPECT_TRUE(detection.IsKeyLocked());
    EXPECT_TRUE(detection.TakeLock(false));
    EXPECT_FALSE(detection.IsKeyLocked());
}

TEST(Detection, ResetRingsStartsBothRingsEmpty)
{
    CPreBalDetection detection;
    Add(detection, true, 7, 7);
    Add(detection, true, 7, 7);
    Add(detection, false, 9, 9);
    // Empties the rings and sets the indices to 0 but leaves the counts, so the next vector does
    // not fill the ring again.
    detection.ResetRings();
    EXPECT_EQ(detection.MasterRingIndex(), 0);
    EXPECT_EQ(detection.SlaveRingIndex(), 0);
    // The next vectors (not the first counted ones) go into otherwise empty rings.
    Add(detection, true, 32, -64);
    Add(detection, false, 64, 32);
    // One place of 32 is taken: 32 / 32 and -64 / 32. A refilled ring would give 32 and -64, and
    // leftover sevens would shift the mean.
    EXPECT_DOUBLE_EQ(detection.MasterMeanX(), 1.0);
    EXPECT_DOUBLE_EQ(detection.MasterMeanY(), -2.0);
    EXPECT_DOUBLE_EQ(detection.SlaveMeanX(), 2.0);
    EXPECT_DOUBLE_EQ(detection.SlaveMeanY(), 1.0);
}

}  // namespace
}  // namespace trimpagetest::detectiontests
