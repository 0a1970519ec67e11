// The Harrier set record and its channel records byte for byte, both ways: set parameters and
// the cut set name, AE, voltage and Profibus channels with their supervisions, whole sets, the
// duplicate check across channels, and every record cut short.
#include "vqlib/vqprt/harrier/Set.h"

#include "RecordCodecTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HarrierSetTests {

using namespace Harrier;
using namespace harriertest;

namespace {

CLimit MakeLimit(BYTE id, BYTE value)
{
    CLimit limit;
    limit.SetID(id);
    limit.SetLimit(value);
    return limit;
}

// A valid AE channel with one limit, 12 + 5 = 17 bytes when encoded. The limit ID is a parameter
// because a set refuses the same limit ID twice, even in different channels.
CAE MakeAE(BYTE limitID)
{
    CAE ae;
    ae.SetID(1);
    ae.SetAEOffsetRange(eUpTo66);
    ae.SetAEAutoOffset(TRUE);
    ae.SetAEInput(eS3);
    ae.SetAESignalSmoothing(e300Hz);
    ae.SetFrequencyRange(eHigh);
    ae.SetAEAmplification(40);
    ae.SetAEOffset(5);
    ae.SetCrashAmplification(e35dB);
    ae.SetCrashOffset(6);
    ae.SetCrashLimit(7);
    ae.GetLimitArray().Add(MakeLimit(limitID, 90));
    return ae;
}

// Has no limits and no envelope, so its record is just the 6-byte header.
CVoltage MakeVoltage()
{
    CVoltage voltage;
    voltage.SetID(2);
    voltage.SetVoltageOffsetRange(eVoltageUpTo200);
    voltage.SetVoltageAmplification(e_10To10Volt);
    voltage.SetVoltageOffset(9);
    return voltage;
}

// Encodes to a 12-byte header, a 5-byte limit and a 17-byte envelope. Both IDs are parameters so
// that callers can build sets with distinct or clashing IDs.
CProfibus MakeProfibus(BYTE limitID, BYTE envelopeID)
{
    CProfibus channel;
    channel.SetID(3);
    channel.SetOffsetRange(eProfibusUpTo25);
    channel.SetSignalSource(8);
    channel.SetSignalSourceType(eRealPower);
    channel.SetFilterType(eLowPassFilter);
    channel.SetMsFilterTimeConstant(0x7FFF);
    channel.SetAmplification(11);
    channel.SetOffset(12);
    // 10 is the highest port used here that can be sent: 11 is read but not written, and 12 is
    // refused on reading.
    channel.SetEmergencyStopOutputPort(10);
    channel.GetLimitArray().Add(MakeLimit(limitID, 50));
    CEnvelope* envelope = channel.CreateEnvelope();
    envelope->SetID(envelopeID);
    // Needed because a new envelope has -1 nodes, which makes its encoding fail.
    envelope->SetNumberOfNodes(5);
    return channel;
}

}  // namespace

TEST(HarrierSetParams, NamesBothWays)
{
    // The record length is 6 plus the characters sent: 6 + 8 = 14 for \"Roughing\". Names are cut
    // to 32 characters, so 40 give 6 + 32 = 38.
    struct Case {
        std::string name;
        std::string sent;
        BYTE length;
    } cases[] = {
        {"", "", 6},
        {"Roughing", "Roughing", 14},
        {std::string(40, 'x') + "", std::string(32, 'x'), 38},
    };
    for (const Case& c : cases) {
        CSetParams params;
        params.SetID(4);
        params.SetContinuousMeasurement(TRUE);
        params.SetMeasurementTime(30);
        params.SetSetName(c.name.c_str());
        const Bytes bytes = Encoded(params);
        ASSERT_EQ(bytes.size(), c.length);
        // The sixth byte counts the characters actually sent, without a terminating zero.
        EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 6)), (Bytes{1, c.length, 4, 1, 30, BYTE(c.sent.size())}));
        CSetParams back;
        ASSERT_TRUE(Decodes(back, bytes));
        EXPECT_EQ(std::string(back.GetSetName().GetString()), c.sent);
        EXPECT_EQ(back.GetMeasurementTime(), 30);
        EXPECT_TRUE(back.GetContinuousMeasurement());
        ExpectEveryCutFails<CSetParams>(bytes);
    }
}

TEST(HarrierSetParams, RefusalsBothWays)
{
    // New set parameters have no valid ID, and without one nothing is encoded.
    CSetParams noID;
    EXPECT_TRUE(Encoded(noID).empty());
    CSetParams named;
    named.SetID(1);
    named.SetSetName("abc");
    // The record needs 6 + 3 = 9 bytes. With room for 8 it is refused as a whole; the name is not
    // shortened to fit.
    EXPECT_TRUE(Encoded(named, 8).empty());
    // A name length reaching past the record, and a zero ending the name early.
    CSetParams back;
    // A record length of 8 leaves 8 - 6 = 2 bytes for the name, but the name length asks for 3.
    EXPECT_FALSE(Decodes(back, Bytes{1, 8, 1, 0, 0, 3, 'a', 'b'}));
    ASSERT_TRUE(Decodes(back, Bytes{1, 9, 1, 0, 0, 3, 'a', 0, 'c'}));
    EXPECT_EQ(std::string(back.GetSetName().GetString()), "a");
}

TEST(HarrierChannels, EncodeAndDecodeBack)
{
    const Bytes ae = Encoded(MakeAE(7));
    // Offset range and automatic offset share the fourth byte, 0x05. The second byte, 17, covers
    // the 12-byte header and the limit that starts at 0x20.
    EXPECT_EQ(ae, (Bytes{2, 17, 1, 0x05, 2, 4, 3, 40, 5, 7, 6, 7, 0x20, 5, 7, 90, 0}));
    CAE aeBack;
    ASSERT_TRUE(Decodes(aeBack, ae));
    // Encoding the decoded channel again compares all transmitted fields at once, so a field lost
    // in either direction shows up here.
    EXPECT_EQ(Encoded(aeBack), ae);
    ExpectEveryCutFails<CAE>(ae);

    const Bytes voltage = Encoded(MakeVoltage());
    EXPECT_EQ(voltage, (Bytes{3, 6, 2, 0x03, 7, 9}));
    CVoltage voltageBack;
    ASSERT_TRUE(Decodes(voltageBack, voltage));
    EXPECT_EQ(Encoded(voltageBack), voltage);
    ExpectEveryCutFails<CVoltage>(voltage);

    const Bytes profibus = Encoded(MakeProfibus(8, 2));
    ASSERT_EQ(profibus.size(), 12u + 5u + 17u);
    // The length byte 34 includes the limit and the envelope. The filter word goes out as 0xFFFF
    // but is read back as the constant 0x7FFF, so its top bit is not part of the time constant.
    EXPECT_EQ((Bytes(profibus.begin(), profibus.begin() + 12)), (Bytes{4, 34, 3, 0, 8, 2, 0xFF, 0xFF, 11, 12, 10, 0}));
    CProfibus profibusBack;
    ASSERT_TRUE(Decodes(profibusBack, profibus));
    EXPECT_EQ(profibusBack.GetMsFilterTimeConstant(), 0x7FFF);
    EXPECT_EQ(profibusBack.GetFilterType(), eLowPassFilter);
    EXPECT_EQ(Encoded(profibusBack), profibus);
    ExpectEveryCutFails<CProfibus>(profibus);
}

TEST(HarrierChannels, HeaderOnlyRecordsAndRoom)
{
    CAE ae;
    ASSERT_TRUE(Decodes(ae, Bytes{2, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ae.GetLimitArray().GetSize(), 0);
    EXPECT_EQ(ae.GetExtendedSupervisionType(), CSignalSource::eNoExtendedSupervision);
    // With room for the header only, the 17-byte AE channel is still encoded, but without its
    // limit. A voltage channel that lacks room for its header is not encoded at all.
    EXPECT_EQ(Encoded(MakeAE(1), 12).size(), 12u);
    EXPECT_EQ(Encoded(MakeVoltage(), 6).size(), 6u);
    EXPECT_TRUE(Encoded(MakeVoltage(), 5).empty());
}

TEST(HarrierChannels, FieldRefusals)
{
    // One unknown enumeration value in an otherwise valid channel is enough to stop the encoding.
    CAE badAE = MakeAE(1);
    badAE.SetAEInput(eUnknownAEInput);
    EXPECT_TRUE(Encoded(badAE).empty());
    CVoltage badVoltage = MakeVoltage();
    badVoltage.SetVoltageAmplification(eUnknownVoltageAmplification);
    EXPECT_TRUE(Encoded(badVoltage).empty());

    // The refused values lie just past accepted ones: crash amplification 8 follows the 7 sent for
    // e35dB, and signal source 9 follows the 8 used in MakeProfibus. The length cases claim one or
    // two bytes more than the 12 given.
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"AE input 4", {2, 12, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0}, false},
        {"AE crash amplification 8", {2, 12, 1, 0, 0, 0, 0, 0, 0, 8, 0, 0}, false},
        {"AE length past the data", {2, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"Profibus output port 11", {4, 12, 3, 0, 0, 0, 0, 0, 0, 0, 11, 0}, true},
        {"Profibus output port 12", {4, 12, 3, 0, 0, 0, 0, 0, 0, 0, 12, 0}, false},
        {"Profibus signal source 9", {4, 12, 3, 0, 9, 0, 0, 0, 0, 0, 0, 0}, false},
        {"Profibus length past the data", {4, 14, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first byte is the record type and selects the channel class to decode with.
        if (c.bytes[0] == CAE::kType) {
            CAE channel;
            EXPECT_EQ(Decodes(channel, c.bytes), c.decodes);
        } else {
            CProfibus channel;
            EXPECT_EQ(Decodes(channel, c.bytes), c.decodes);
            if (c.decodes) {
                EXPECT_TRUE(Encoded(channel).empty());  // port 11 is not sent back
            }
        }
    }
}

TEST(HarrierSet, WholeSetsBothWays)
{
    // All limit IDs (1, 2, 3) and envelope IDs (1, 2) differ across the channels, since a
    // duplicate would make the encoding fail.
    CSet full;
    full.SetSet(5);
    CSetParams params;
    params.SetID(0);
    params.SetSetName("Finish");
    full.SetSetParams(params);
    full.SetAE(MakeAE(1));
    full.SetVoltage(MakeVoltage());
    full.GetProfibusArray().Add(MakeProfibus(2, 1));
    full.GetProfibusArray().Add(MakeProfibus(3, 2));

    const Bytes bytes = Encoded(full);
    // One byte for the set number, then the set parameters (6 + 6 for \"Finish\"), AE, voltage and
    // the two Profibus channels, 104 bytes in total.
    ASSERT_EQ(bytes.size(), 1u + 12u + 17u + 6u + 34u + 34u);
    CSet back;
    ASSERT_TRUE(Decodes(back, bytes));
    EXPECT_EQ(back.GetSet(), 5);
    ASSERT_NE(back.GetSetParams(), nullptr);
    ASSERT_EQ(back.GetProfibusArray().GetSize(), 2);
    EXPECT_EQ(Encoded(back), bytes);
    // The copy has to carry the limits and envelopes of every channel to encode to the same bytes.
    const CSet copy(back);
    EXPECT_EQ(Encoded(copy), bytes);
    // A cut between two sub-records leaves a shorter valid set; any other cut fails cleanly.
    const std::vector<size_t> boundaries{1, 13, 30, 36, 70};
    // The boundaries are running sums of the record sizes: 1, 1 + 12 = 13, 13 + 17 = 30, 30 + 6 =
    // 36 and 36 + 34 = 70. The set has no total length of its own, so a cut at these points cannot
    // be noticed, and the caller must know how much data belongs to it.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        CSet part;
        UINT consumed = 99;
        const bool boundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        EXPECT_EQ(part.Decode(bytes.data(), static_cast<UINT>(cut), &consumed) != 0, boundary) << "cut at " << cut;
        EXPECT_EQ(consumed, boundary ? cut : 0u);
    }
}

TEST(HarrierSet, RecordCases)
{
    // Type 0 records are stepped over by their length, whereas an unknown type such as 7 fails the
    // set. Set parameters may appear only once.
    struct Case {
        const char* name;
        Bytes bytes;
        bool decodes;
        int profibus;
    } cases[] = {
        {"set only", {3}, true, 0},
        {"two set-parameter records", {3, 1, 6, 0, 0, 0, 0, 1, 6, 0, 0, 0, 0}, false, 0},
        {"strategy skipped", {3, 0, 4, 1, 9, 1, 6, 0, 0, 0, 0}, true, 0},
        {"strategy length past the data", {3, 0, 9, 1}, false, 0},
        {"unknown type", {3, 7, 2}, false, 0},
        {"Profibus type 7 kept, set fails", {3, 4, 12, 3, 0, 0, 7, 0, 0, 0, 0, 0, 0}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSet set;
        EXPECT_EQ(Decodes(set, c.bytes), c.decodes);
        // The set number is stored before the records are read, and a Profibus channel that fails
        // is still in the array. After a failed decode the object is therefore partly filled and
        // must not be taken as a valid set.
        EXPECT_EQ(set.GetSet(), 3);
        EXPECT_EQ(set.GetProfibusArray().GetSize(), c.profibus);
    }
}

TEST(HarrierSet, DuplicateIDsFailTheEncoding)
{
    // Limit IDs and envelope IDs must each be unique across the whole set. Two envelopes with ID 0
    // clash like any other pair, so at most one envelope may lack an ID.
    struct Case {
        const char* name;
        BYTE aeLimit;
        BYTE profibusLimit;
        BYTE firstEnvelope;
        BYTE secondEnvelope;
        bool encodes;
    } cases[] = {
        {"distinct", 1, 2, 1, 2, true},
        {"same limit ID in AE and Profibus", 4, 4, 1, 2, false},
        {"same envelope ID", 1, 2, 3, 3, false},
        {"envelopes without ID", 1, 2, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSet set;
        set.SetAE(MakeAE(c.aeLimit));
        set.GetProfibusArray().Add(MakeProfibus(c.profibusLimit, c.firstEnvelope));
        CProfibus second = MakeProfibus(9, c.secondEnvelope);
        // Without limits, the second channel can only clash through its envelope.
        second.GetLimitArray().RemoveAll();
        set.GetProfibusArray().Add(second);
        EXPECT_EQ(!Encoded(set).empty(), c.encodes);
    }
}

TEST(HarrierSet, DeleteEnvelopeWithoutID)
{
    CSet set;
    set.GetProfibusArray().Add(MakeProfibus(1, 4));
    set.GetProfibusArray().Add(MakeProfibus(2, 0));
    set.CreateAE()->CreateEnvelope();
    // Each call removes one envelope with ID 0, the AE one first and then the one of the second
    // Profibus channel, and returns 1. A caller that wants them all gone has to repeat the call
    // until it returns 0.
    EXPECT_EQ(set.DeleteEnvelopeWithoutID(), 1);
    EXPECT_EQ(set.GetAE()->GetEnvelope(), nullptr);
    EXPECT_EQ(set.DeleteEnvelopeWithoutID(), 1);
    EXPECT_EQ(set.GetProfibusArray()[1].GetEnvelope(), nullptr);
    EXPECT_NE(set.GetProfibusArray()[0].GetEnvelope(), nullptr);
    EXPECT_EQ(set.DeleteEnvelopeWithoutID(), 0);
}

}  // namespace HarrierSetTests
