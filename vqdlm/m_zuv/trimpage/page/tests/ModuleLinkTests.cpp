// The connection helper of the page on its own: the module records from hand-written answer
// bytes (first answers taken, later ones compared or ignored), which sender belongs to which
// plane, the restore telegram's data, and the requests as a simulated master and slave see
// them over loopback TCP.
#include "PreBalPageFixture.h"

#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"

#include <array>

namespace trimpagetest::modulelinktests {
namespace {

using namespace Trimpage;

using LinkPlane = CPreBalModuleLink::Plane;
using LinkAnswer = CPreBalModuleLink::SetAnswer;

// Set number 2, speed input 1, internal speed 0x1234, adaptation 5, limits 0x0102, 0x0304,
// 0x0506, 0x0708, scaling 1, offset 9, threshold 10, strategy 2 with hold 3, time 0x005A,
// intensity 4, impulse 6, measurements 3.
constexpr std::array<BYTE, CPreBalModuleLink::kSetBytes> kSet = {
    2, 1, 0x34, 0x12, 5, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 1, 9, 10, 0x32, 0x5A, 0x00, 4, 6, 3};

// Two-byte values have their low byte first: 0x34, 0x12 is 0x1234, and 0x5A, 0x00 is 90. The byte
// 0x32 holds the strategy 2 in its low nibble and the hold 3 in its high nibble.
TEST(ModuleLink, TheFirstSetIsDecodedLittleEndianWithStrategyAndHoldFromOneByte)
{
    CPreBalModuleLink link;
    link.SetAddresses(5, 6);
    EXPECT_EQ(link.TakeSet(LinkPlane::kSlave, kSet.data()), LinkAnswer::kFirst);
    const CMBASet& set = link.SlaveSet();
    EXPECT_EQ(set.m_SetNumber.GetValue(), 2);
    EXPECT_EQ(set.m_RpmInput.GetValue(), 1);
    EXPECT_EQ(set.m_InternalRpm.GetValue(), 0x1234);
    EXPECT_EQ(set.m_SensorAdaptation.GetValue(), 5);
    EXPECT_EQ(set.m_UnbalanceLimit1.GetValue(), 0x0102);
    EXPECT_EQ(set.m_RpmLimit2.GetValue(), 0x0708);
    EXPECT_EQ(set.m_BalancingStrategy.GetValue(), 2);
    EXPECT_EQ(set.m_SampleAndHold.GetValue(), 3);
    EXPECT_EQ(set.m_MaxBalancingTime.GetValue(), 90);
    EXPECT_EQ(set.m_NumberOfMeasurements.GetValue(), 3);
    EXPECT_TRUE(link.IsSetReceived(LinkPlane::kSlave));
    EXPECT_FALSE(link.IsSetReceived(LinkPlane::kMaster)) << "the slave's answer went to the master";
}

// A set counts as first once per plane; after that TakeSet only reports whether the bytes equal
// the stored ones. Flipping one bit at a time in each of the 22 bytes shows that no field is left
// out of the comparison.
TEST(ModuleLink, ASetAgainIsComparedInEveryByteAndNotTakenOver)
{
    CPreBalModuleLink link;
    link.SetAddresses(5, 0);
    ASSERT_EQ(link.TakeSet(LinkPlane::kMaster, kSet.data()), LinkAnswer::kFirst);
    EXPECT_EQ(link.TakeSet(LinkPlane::kMaster, kSet.data()), LinkAnswer::kSame);
    for (size_t i = 0; i < kSet.size(); ++i) {
        std::array<BYTE, CPreBalModuleLink::kSetBytes> other = kSet;
        // Bit 0 lies in the low nibble and bit 4, flipped further down, in the high one. For the
        // byte 0x32 this gives 0x33, another strategy, and then 0x22, another hold.
        other[i] ^= 0x01;
        EXPECT_EQ(link.TakeSet(LinkPlane::kMaster, other.data()), LinkAnswer::kChanged) << "byte " << i;
        // The strategy's and the hold's nibbles are told apart too.
        other = kSet;
        other[i] ^= 0x10;
        EXPECT_EQ(link.TakeSet(LinkPlane::kMaster, other.data()), LinkAnswer::kChanged) << "byte " << i << " high";
    }
    // The first set stays the reference even after all the differing answers, which is what lets
    // the restore telegram give back the original values.
    EXPECT_EQ(link.MasterSet().m_InternalRpm.GetValue(), 0x1234) << "a changed set was taken over";
}

// The byte order differs within one answer: the article number is read from its high byte on as
// hexadecimal digits, while module number and hours start with the low byte. So 4, 3, 2, 1 is
// 0x01020304 = 16909060, and 0xE8, 0x03 is 1000.
TEST(ModuleLink, OnlyTheFirstIdentificationAndConfigurationAreTaken)
{
    CPreBalModuleLink link;
    link.SetAddresses(5, 6);
    // type 40, year 21, week 7, versions 1.2 and 0.34, article 12 AB 3C, module number
    // 0x01020304, hours 1000.
    const BYTE ident[CPreBalModuleLink::kIdentificationBytes] = {40, 21, 7, 12, 34,   0x12, 0xAB, 0x3C,
                                                                 4,  3,  2, 1,  0xE8, 0x03, 0,    0};
    EXPECT_TRUE(link.TakeIdentification(LinkPlane::kMaster, ident));
    const CMBAIdentification& master = link.MasterIdentification();
    EXPECT_STREQ(master.m_moduleType, "40");
    EXPECT_STREQ(master.m_productionYear, "21");
    EXPECT_STREQ(master.m_productionWeek, "07");
    // The two version bytes are scaled differently: 12 becomes 1.2 by tenths, 34 becomes 0.34 by
    // hundredths. The week is padded to two digits.
    EXPECT_STREQ(master.m_firstVersion, "1.2");
    EXPECT_STREQ(master.m_secondVersion, "0.34");
    EXPECT_STREQ(master.m_articleNumber, "12AB3C");
    EXPECT_STREQ(master.m_moduleNumber, "16909060");
    EXPECT_STREQ(master.m_operatingHours, "1000");
    // An answer of zeros would blank the article number if it were taken, so the unchanged text
    // below shows that the later answer was dropped.
    BYTE second[CPreBalModuleLink::kIdentificationBytes] = {};
    EXPECT_FALSE(link.TakeIdentification(LinkPlane::kMaster, second));
    EXPECT_STREQ(link.MasterIdentification().m_articleNumber, "12AB3C");

    const BYTE config[CPreBalModuleLink::kConfigurationBytes] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(link.TakeConfiguration(LinkPlane::kSlave, config));
    EXPECT_FALSE(link.TakeConfiguration(LinkPlane::kSlave, config));
    EXPECT_TRUE(link.TakeConfiguration(LinkPlane::kMaster, config)) << "the planes count apart";
}

// PlaneOf compares the sender with the two addresses, and IsIdentified asks whether that plane's
// identification has arrived. With two planes, sender 7 belongs to neither and stays unidentified.
// Slave addresses 0 and -1 both mean one plane.
TEST(ModuleLink, SendersByPlaneAndIdentification)
{
    const struct {
        int slaveAddress;
        bool masterIdentified;
        bool slaveIdentified;
        int sender;
        LinkPlane plane;
        bool identified;
    } cases[] = {
        {6, false, true, 5, LinkPlane::kMaster, false},
        {6, true, false, 5, LinkPlane::kMaster, true},
        {6, true, false, 6, LinkPlane::kSlave, false},
        {6, false, true, 6, LinkPlane::kSlave, true},
        {6, true, true, 7, LinkPlane::kNone, false},
        {0, true, false, 5, LinkPlane::kMaster, true},
        // One plane: the slave address is nobody's, and the master's identification counts for
        // whoever sent a state.
        {0, true, false, 0, LinkPlane::kNone, true},
        {0, false, false, 7, LinkPlane::kNone, false},
        {-1, true, false, 9, LinkPlane::kNone, true},
    };
    for (const auto& c : cases) {
        CPreBalModuleLink link;
        link.SetAddresses(5, c.slaveAddress);
        // Zeros are enough here: that an identification arrived counts, not what it contains.
        const BYTE ident[CPreBalModuleLink::kIdentificationBytes] = {};
        if (c.masterIdentified)
            link.TakeIdentification(LinkPlane::kMaster, ident);
        if (c.slaveIdentified)
            link.TakeIdentification(LinkPlane::kSlave, ident);
        EXPECT_EQ(link.PlaneOf(c.sender), c.plane) << c.slaveAddress << " " << c.sender;
        EXPECT_EQ(link.IsIdentified(c.sender), c.identified) << c.slaveAddress << " " << c.sender;
    }
}

// With slave address 6 the same master answers are not enough, because the slave's are still open.
TEST(ModuleLink, OnePlaneWaitsOnlyForTheMastersAnswers)
{
    for (const int slave : {0, 6}) {
        CPreBalModuleLink link;
        link.SetAddresses(5, slave);
        const BYTE config[CPreBalModuleLink::kConfigurationBytes] = {};
        const BYTE ident[CPreBalModuleLink::kIdentificationBytes] = {};
        link.TakeSet(LinkPlane::kMaster, kSet.data());
        link.TakeIdentification(LinkPlane::kMaster, ident);
        // This is checked before the configuration is handed in: comparing the sets needs set and
        // identification only, while AllReceived needs the configuration too.
        EXPECT_EQ(link.SetsCheckable(), slave == 0) << slave;
        link.TakeConfiguration(LinkPlane::kMaster, config);
        EXPECT_EQ(link.AllReceived(), slave == 0) << slave;
    }
}

// RestoreData returns false until the master's set is there; the slave's set does not help. Of the
// set, only the speed input (1, at index 2) and the sensor adaptation (5, at index 5) go into the
// data; the remaining bytes are 0 or 0xFF regardless of it.
TEST(ModuleLink, TheRestoreDataWaitForTheMastersSetAndGiveBackItsInputAndAdaptation)
{
    CPreBalModuleLink link;
    link.SetAddresses(5, 6);
    BYTE data[CPreBalModuleLink::kRestoreBytes] = {};
    link.TakeSet(LinkPlane::kSlave, kSet.data());
    EXPECT_FALSE(link.RestoreData(data)) << "only the slave's set arrived";
    link.TakeSet(LinkPlane::kMaster, kSet.data());
    ASSERT_TRUE(link.RestoreData(data));
    const BYTE expected[CPreBalModuleLink::kRestoreBytes] = {
        0, 0xFF, 1, 0xFF, 0, 5, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::equal(data, data + CPreBalModuleLink::kRestoreBytes, expected));
}

// The first call fails for want of a master address, but it does not use up the one repetition:
// the call after SetAddresses still returns true.
TEST(ModuleLink, TheRequestsRepeatOnlyOnceAndOnlyWithAMaster)
{
    CPreBalModuleLink link;
    EXPECT_FALSE(link.TakeRepeatRequests()) << "no master address yet";
    link.SetAddresses(5, 0);
    EXPECT_TRUE(link.TakeRepeatRequests());
    EXPECT_FALSE(link.TakeRepeatRequests());
}

// Over loopback TCP: what the simulated modules receive.
using ModuleLinkOverBus = PreBalPageTest;

// SendToBoth reaches the slave only if its address is above 0. The telegram to the master behind
// it has no data and goes out as the three header bytes alone; it also marks the end, since a
// wrongly sent slave telegram would come before it.
TEST_F(ModuleLinkOverBus, BothMeansTheSlaveOnlyWithTwoPlanes)
{
    const BYTE sub = 4;
    // The cast is needed because the elements of a braced list in a range-for must share one type.
    for (const int slave : {static_cast<int>(kSlave), 0}) {
        // The simulator collects across both passes, and the comparison below covers the complete
        // list.
        sim.ClearReceived();
        CPreBalModuleLink link;
        link.SetAddresses(kMaster, slave);
        link.SendToBoth(0x11, &sub, 1);
        link.SendToMaster(0x1C, nullptr, 0);
        const std::vector<Bytes> expected =
            slave != 0 ? std::vector<Bytes>{{0x11, kPc, kMaster, 4}, {0x11, kPc, kSlave, 4}, {0x1C, kPc, kMaster}}
                       : std::vector<Bytes>{{0x11, kPc, kMaster, 4}, {0x1C, kPc, kMaster}};
        // Waiting for the count alone would miss a surplus telegram that arrives later, so the
        // answers are awaited and the messages pumped before comparing.
        ASSERT_TRUE(sim.WaitUntil([&] { return Requests().size() >= expected.size(); }, pagetest::kBound));
        ASSERT_TRUE(sim.WaitAnswered(pagetest::kBound));
        pagetest::Pump();
        EXPECT_EQ(Requests(), expected) << slave;
    }
}

}  // namespace
}  // namespace trimpagetest::modulelinktests
