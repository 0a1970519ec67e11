// The quick-menu string of a Harrier set both ways: the built-in default encodes to itself, a
// short capacity drops whole channels, decoders find entries by type and ID anywhere and keep
// flags they find no entry for, corrupt strings end the walk; set comparisons ignore the flags;
// the hexadecimal data string of the configuration database.
#include "vqlib/vqbas/DataString.h"
#include "vqlib/vqprt/harrier/QuickMenu.h"
#include "vqlib/vqprt/harrier/Set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HarrierQuickMenuTests {

using namespace Harrier;
using Bytes = std::vector<BYTE>;

namespace {

// The value 10 + id gives each limit its own content, so mixed-up limits would not compare equal.
CLimit Limit(BYTE id, BYTE flags = 0)
{
    CLimit limit;
    limit.SetID(id);
    limit.SetLimit(static_cast<BYTE>(10 + id));
    limit.SetQuickMenuFlags(flags);
    return limit;
}

// The set that the built-in default describes, with its flags (or all flags 0).
CSet DefaultShapedSet(bool withFlags)
{
    // Encoded, this shape takes 53 bytes: 4 for the set parameters, 5 + 4 * 4 for the AE channel
    // with its limits, 4 + 4 for voltage with one limit, and 4 * 5 for the Profibus channels.
    CSet set;
    CSetParams params;
    params.SetID(0);
    params.SetQuickMenuFlags(withFlags ? 0x03 : 0);
    set.SetSetParams(params);
    CAE* ae = set.CreateAE();
    ae->SetID(0);
    ae->SetQuickMenuFlags(withFlags ? 0x0065 : 0);
    for (BYTE id = 0; id < 4; ++id)
        ae->GetLimitArray().Add(Limit(id));
    CVoltage* voltage = set.CreateVoltage();
    voltage->SetID(0);
    voltage->GetLimitArray().Add(Limit(4));
    for (BYTE id = 0; id < 4; ++id) {
        CProfibus channel;
        channel.SetID(id);
        set.GetProfibusArray().Add(channel);
    }
    return set;
}

// The capacity sizes the buffer and also bounds the encoder. The encoder writes raw bytes into the
// buffer, so SetData has to announce their number before GetString can turn them into hex. With
// nothing written the result is an empty string.
std::string Hex(const CSet& set, UINT capacity = 255)
{
    Base::CDataString text(capacity);
    UINT written = 0;
    set.EncodeQuickMenu(text.GetBuffer(), capacity, &written);
    text.SetData(written);
    return text.GetString().GetString();
}

// GetData points into the local data string, so the bytes are copied out before it goes away.
Bytes FromHex(const char* text)
{
    Base::CDataString data(255);
    data.SetString(text);
    UINT size = 0;
    const BYTE* bytes = data.GetData(&size);
    return Bytes(bytes, bytes + size);
}

}  // namespace

TEST(HarrierQuickMenu, TheDefaultTextDecodesAndEncodesToItself)
{
    EXPECT_EQ(std::string(kDefaultQuickMenu).size(), 106u);
    EXPECT_EQ(Hex(DefaultShapedSet(true)), kDefaultQuickMenu);

    // Starts with cleared flags, except limit 1, which gets a 1 where the text holds 0. Decoding
    // therefore has to clear flags as well as set them.
    CSet set = DefaultShapedSet(false);
    set.GetAE()->GetLimitArray()[1].SetQuickMenuFlags(1);
    const Bytes bytes = FromHex(kDefaultQuickMenu);
    ASSERT_EQ(bytes.size(), 53u);
    EXPECT_EQ(set.DecodeQuickMenu(bytes.data(), static_cast<UINT>(bytes.size())), 1);
    EXPECT_EQ(set.GetSetParams()->GetQuickMenuFlags(), 0x03u);
    EXPECT_EQ(set.GetAE()->GetQuickMenuFlags(), 0x0065);
    EXPECT_EQ(set.GetAE()->GetLimitArray()[1].GetQuickMenuFlags(), 0);
    EXPECT_EQ(Hex(set), kDefaultQuickMenu);
}

TEST(HarrierQuickMenu, AShortCapacityCountsOnlyChannelsThatFitWithTheirStrategies)
{
    CSet set;
    CSetParams params;
    params.SetID(0);
    set.SetSetParams(params);
    set.CreateAE()->SetID(0);
    set.GetAE()->GetLimitArray().Add(Limit(0));
    set.CreateVoltage()->SetID(0);
    struct Case {
        UINT capacity;
        const char* hex;
    };
    // An entry is type, length, ID and flags. The flags take two bytes for AE and Profibus, which
    // makes those entries 5 bytes long and the others 4. With capacity 8, AE and its limit would
    // need 4 + 9 = 13 and are left out, but the encoder goes on and the voltage entry still fits,
    // 4 + 4 = 8.
    const Case cases[] = {
        {14, "01040000020500000020040000"},          // 4 + 5 + 4; the voltage entry does not fit
        {17, "0104000002050000002004000003040000"},  // everything
        {8, "0104000003040000"},                     // the AE channel with its limit does not fit
        {3, ""},                                     // not even the set parameters
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(set, c.capacity), c.hex) << c.capacity;
}

TEST(HarrierQuickMenu, DecodersFindEntriesByTypeAndIdAndKeepFlagsWithoutAnEntry)
{
    struct Case {
        const char* name;
        const char* hex;
        BYTE aeId;
        int result;
        // From here on the fields hold the flags expected after decoding. A value equal to its
        // starting flag means that no usable entry was found.
        DWORD params;
        WORD ae;
        BYTE voltage;
        WORD profibus0;
        BYTE limit2;
    };
    // Flags before decoding: params 0x80, AE 0x8000, voltage 0x80, Profibus 0 0x8000, limit 2 0x80.
    const Case cases[] = {
        {"default, AE ID 1", kDefaultQuickMenu, 1, 1, 0x03, 0x8000, 0x00, 0x0000, 0x00},
        {"length-3 AE entry", "0203000104000F", 0, 1, 0x0F, 0x8000, 0x80, 0x8000, 0x80},
        {"four bytes", "01040002", 0, 1, 0x02, 0x8000, 0x80, 0x8000, 0x80},
        {"three bytes", "010400", 0, 0, 0x80, 0x8000, 0x80, 0x8000, 0x80},
        {"zero length ends the walk", "0500000002050012340104000F", 0, 1, 0x80, 0x8000, 0x80, 0x8000, 0x80},
        {"entry longer than the string", "01090001", 0, 1, 0x80, 0x8000, 0x80, 0x8000, 0x80},
        {"limit behind another channel", "0405000000200402070205000100", 0, 1, 0x80, 0x0001, 0x80, 0x0000, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSet set;
        CSetParams params;
        params.SetID(0);
        // The starting flags use only the top bit, which none of the decoded values has, so a kept
        // flag cannot be mistaken for a decoded one.
        params.SetQuickMenuFlags(0x80);
        set.SetSetParams(params);
        CAE* ae = set.CreateAE();
        ae->SetID(c.aeId);
        ae->SetQuickMenuFlags(0x8000);
        ae->GetLimitArray().Add(Limit(2, 0x80));
        CVoltage* voltage = set.CreateVoltage();
        voltage->SetID(0);
        voltage->SetQuickMenuFlags(0x80);
        CProfibus channel;
        channel.SetID(0);
        channel.SetQuickMenuFlags(0x8000);
        set.GetProfibusArray().Add(channel);
        const Bytes bytes = FromHex(c.hex);
        EXPECT_EQ(set.DecodeQuickMenu(bytes.data(), static_cast<UINT>(bytes.size())), c.result);
        EXPECT_EQ(set.GetSetParams()->GetQuickMenuFlags(), c.params);
        EXPECT_EQ(set.GetAE()->GetQuickMenuFlags(), c.ae);
        EXPECT_EQ(set.GetVoltage()->GetQuickMenuFlags(), c.voltage);
        EXPECT_EQ(set.GetProfibusArray()[0].GetQuickMenuFlags(), c.profibus0);
        EXPECT_EQ(set.GetAE()->GetLimitArray()[0].GetQuickMenuFlags(), c.limit2);
    }
    // The claimed length of 10 is above the four-byte minimum, so the 0 comes from the null
    // pointer or from a set with nothing to fill.
    CSet empty;
    EXPECT_EQ(empty.DecodeQuickMenu(nullptr, 10), 0);
}

TEST(HarrierQuickMenu, SetsThatDifferOnlyInQuickMenuFlagsCompareEqual)
{
    CSet a = DefaultShapedSet(true);
    CSet b = DefaultShapedSet(false);
    EXPECT_TRUE(a.IsEqual(b));
    b.GetProfibusArray()[2].SetOffset(9);
    EXPECT_FALSE(a.IsEqual(b));
    // b is rebuilt before each change, so every comparison sees exactly one real difference
    // besides the flags.
    b = DefaultShapedSet(false);
    b.GetAE()->GetLimitArray()[3].SetLimit(99);
    EXPECT_FALSE(a.IsEqual(b));
    b = DefaultShapedSet(false);
    b.DeleteVoltage();
    EXPECT_FALSE(a.IsEqual(b));

    struct Case {
        double difference;
        bool equal;
    };
    // Envelope limits are compared with a tolerance: a gap of 0.00005 still counts as equal and
    // 0.0002 does not.
    for (const Case c : {Case{0.00005, true}, Case{0.0002, false}}) {
        CSet x = DefaultShapedSet(false);
        CSet y = DefaultShapedSet(false);
        x.GetAE()->CreateEnvelope()->SetUpperLimit(50.0);
        y.GetAE()->CreateEnvelope()->SetUpperLimit(50.0 + c.difference);
        // Makes the equal case also prove that the flags of an envelope are ignored.
        y.GetAE()->GetEnvelope()->SetQuickMenuFlags(0x7F);
        EXPECT_EQ(x.IsEqual(y), c.equal) << c.difference;
    }
}

TEST(HarrierQuickMenu, SetParamsQuickMenuBitsAreOneAndTwoOnly)
{
    CSetParams params;
    params.SetQuickMenu(2, TRUE);
    // Bit 4 is dropped without touching bit 2, which was set before.
    params.SetQuickMenu(4, TRUE);
    EXPECT_EQ(params.GetQuickMenuFlags(), 2u);
    EXPECT_TRUE(params.GetQuickMenu(2));
    EXPECT_FALSE(params.GetQuickMenu(1));
    // 3 is not accepted as a mask of both bits: a plain test of 2 & 3 would be nonzero, but the
    // answer is false.
    EXPECT_FALSE(params.GetQuickMenu(3));
    params.SetQuickMenu(2, FALSE);
    EXPECT_EQ(params.GetQuickMenuFlags(), 0u);
}

TEST(DataString, ReadsHexPairsKeepsBytesOfBadPairsAndWritesUpperCase)
{
    Base::CDataString data(4);
    // Planted so that the bad pair \"G1\" can be seen to leave its byte alone, while the pair
    // after it is still read as 0x12.
    data.GetBuffer()[0] = 0xAB;
    data.SetString("G112");
    UINT size = 0;
    const BYTE* bytes = data.GetData(&size);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[1], 0x12);

    // No digits or an odd number of digits leaves a length of 0, not a partly read string.
    for (const char* bad : {"", "123"}) {
        data.SetString(bad);
        EXPECT_EQ(data.GetLength(), 0u) << bad;
    }
    data.SetString("0a0b0c0d0e0f");  // longer than the capacity: the buffer grows
    EXPECT_EQ(data.GetLength(), 6u);
    // SetData changes only the length: the first three of the six bytes stay as they were. A
    // length above the capacity is refused and the length of 3 remains.
    EXPECT_EQ(data.SetData(3), 1);
    EXPECT_EQ(data.GetString(), "0A0B0C");
    EXPECT_EQ(data.SetData(data.GetCapacity() + 1), 0);
    EXPECT_EQ(data.GetString(), "0A0B0C");
}

}  // namespace HarrierQuickMenuTests
