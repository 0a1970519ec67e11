// The detection bookkeeping of the control: identification requests paced per address by the
// clock's second and millisecond (the minute's wrap included), a module announced once, and the
// /startpage option used by its own module only.
#include "vqapp/tarvos/ModuleDetector.h"

#include <gtest/gtest.h>

namespace {

DWORD Stamp(int second, int ms)
{
    return (static_cast<DWORD>(second) << 16) + static_cast<DWORD>(ms);
}

TEST(ModuleDetectorTest, IdentificationRequestsArePacedPerAddress)
{
    struct Case {
        const char* what;
        int address;
        DWORD stamp;
        bool asks;
    };
    // One detector through the whole table: each row sees what the rows above it left.
    const Case cases[] = {
        {"first request of an address", 5, Stamp(10, 0), true},
        {"same second, later ms", 5, Stamp(10, 999), false},
        {"the next second of the clock, earlier ms", 5, Stamp(11, 0), true},
        {"another address is not held back", 6, Stamp(11, 1), true},
        {"a later second of the minute", 5, Stamp(59, 900), true},
        {"second 59 to second 0 of the next minute", 5, Stamp(0, 100), true},
        {"an address never asked, in second 0: the empty stamp is too close", 7, Stamp(0, 500), false},
        {"no address below the bus", -1, Stamp(30, 0), false},
        {"no address above it", CModuleDetector::kAddressCount, Stamp(30, 0), false},
    };
    CModuleDetector detector;
    for (const Case& c : cases)
        EXPECT_EQ(detector.TakeIdentificationTurn(c.address, c.stamp), c.asks) << c.what << " @" << c.address;
    // The clock's second counts, not the time between: a request held back does not move the
    // stamp, and 1 ms into the next second the address is asked again.
    EXPECT_FALSE(detector.TakeIdentificationTurn(6, Stamp(11, 999)));
    EXPECT_TRUE(detector.TakeIdentificationTurn(6, Stamp(12, 0)));
}

TEST(ModuleDetectorTest, CurrentStampPutsTheSecondAboveTheMillisecond)
{
    const DWORD stamp = CModuleDetector::CurrentStamp();
    EXPECT_LT(stamp >> 16, 61u);
    EXPECT_LT(stamp & 0xFFFFu, 1000u);
}

TEST(ModuleDetectorTest, AModuleIsAnnouncedOncePerAddress)
{
    CModuleDetector detector;
    EXPECT_TRUE(detector.MarkDetected(5));
    EXPECT_FALSE(detector.MarkDetected(5));
    EXPECT_TRUE(detector.MarkDetected(0));
    EXPECT_TRUE(detector.MarkDetected(255));
    EXPECT_FALSE(detector.MarkDetected(256));
    EXPECT_FALSE(detector.MarkDetected(-1));
    EXPECT_FALSE(detector.MarkDetected(5));
}

TEST(ModuleDetectorTest, TheStartPageGoesToItsModuleOnce)
{
    CModuleDetector detector;
    EXPECT_EQ(detector.TakeStartPage(0), 0) << "no option";

    detector.SetStartPage(7, 110);
    EXPECT_EQ(detector.TakeStartPage(5), 0) << "another module leaves the option";
    EXPECT_EQ(detector.TakeStartPage(7), 110);
    EXPECT_EQ(detector.TakeStartPage(7), 0) << "used up";

    detector.SetStartPage(7, 0);
    EXPECT_EQ(detector.TakeStartPage(7), 0) << "page 0 shows nothing";

    detector.SetStartPage(3, 100);
    detector.SetStartPage(4, 120);
    EXPECT_EQ(detector.TakeStartPage(3), 0) << "the last option counts";
    EXPECT_EQ(detector.TakeStartPage(4), 120);
}

}  // namespace
