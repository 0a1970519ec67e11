// The balancers' set record as both balancers' settings pages read and write it: which parameters
// a record of a length carries (the mechanical balancer's 22 bytes, the hydro balancer's 24), one
// field put into a received record leaving the other nibble of its byte, and a record decoded into
// the parameters' values within their built-in limits.
#include "vqdlm/pageframe/balancerset/BalancerSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace BalancerSetTests {

using namespace BalancerSet;

namespace {

constexpr size_t kMechanicalRecord = 22;
constexpr size_t kHydroRecord = 24;

TEST(BalancerSetRecord, HoldsTheParametersWhoseBytesLieWithinItsLength)
{
    const struct {
        int n;
        bool mechanical;
        bool hydro;
    } cases[] = {
        {1, true, true},    // set number, byte 0
        {13, true, true},   // maximum balancing time, bytes 17-18
        {17, true, true},   // byte 21
        {16, false, true},  // byte 22
        {18, false, true},  // byte 23
        {19, true, true},   // the high nibble of byte 13
        {0, false, false}, {21, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(RecordHolds(c.n, kMechanicalRecord), c.mechanical);
        EXPECT_EQ(RecordHolds(c.n, kHydroRecord), c.hydro);
    }
}

TEST(BalancerSetRecord, PutFieldWritesOnlyTheParametersBits)
{
    const struct {
        int n;
        unsigned value;
        size_t offset;
        std::vector<BYTE> expected;  // bytes from `offset` on
    } cases[] = {
        {5, 0x1234, 5, {0x34, 0x12}},  // unbalance limit 1, little-endian word
        {9, 0x2, 13, {0x52}},          // speed output scaling: the low nibble of byte 13
        {19, 0x1, 13, {0x17}},         // two-plane flag: the high nibble of byte 13
        {12, 0x1, 16, {0xA1}},         // balancing strategy beside the option bits of byte 16
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        std::vector<BYTE> record(kMechanicalRecord, 0);
        record[13] = 0x57;
        record[16] = 0xA0;
        ASSERT_TRUE(PutField(c.n, c.value, record.data(), record.size()));
        for (size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(record[c.offset + k], c.expected[k]) << "byte " << c.offset + k;
    }
    std::vector<BYTE> record(kMechanicalRecord, 0);
    EXPECT_FALSE(PutField(16, 3, record.data(), record.size())) << "beyond the mechanical record";
}

TEST(BalancerSetRecord, DecodesTheValuesWithinTheBuiltInLimits)
{
    CBalancerSet set;
    set.ForEach([](auto& p, int) { p.ResetLimits(); });
    std::vector<BYTE> record(kMechanicalRecord, 0);
    record[0] = 2;      // set number
    record[5] = 40;     // unbalance limit 1
    record[7] = 0xA0;   // unbalance limit 2: 160
    record[13] = 0x12;  // scaling 2, two planes
    record[17] = 0x2C;  // maximum balancing time 300
    record[18] = 0x01;
    Decode(set, Limit::kValue, record.data(), record.size());
    EXPECT_EQ(set.m_setNumber.GetStored(), 2);
    EXPECT_EQ(set.m_unbalanceLimit1.GetStored(), 40);
    EXPECT_EQ(set.m_unbalanceLimit2.GetStored(), 160);
    EXPECT_EQ(set.m_rpmOutputScaling.GetStored(), 2);
    EXPECT_EQ(set.m_twoPlane.GetStored(), 1);
    EXPECT_EQ(set.m_maximumBalancingTime.GetStored(), 300);
    EXPECT_EQ(set.m_sampleAndHold.GetStored(), CByteParameter::kUnknown) << "byte 23 did not arrive";
}

}  // namespace

}  // namespace BalancerSetTests
