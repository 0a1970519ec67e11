// The Harrier supervision entries byte for byte, both ways: limits, envelopes (wire steps, the
// optional segment synchronisation), unknown entries kept as bytes, signal-source parts and
// their limit lines on the time graph, supervision-strategy records, every record cut short, and
// the duplicate checks of a set.
#include "vqlib/vqprt/harrier/SignalSource.h"
#include "vqlib/vqprt/harrier/SupervisionStrategy.h"

#include "RecordCodecTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace HarrierSupervisionTests {

using namespace Harrier;
using namespace harriertest;

namespace {

// The fixed values check the wire steps: the lower limit 2.5 is sent as 5 in steps of 0.5, and the
// response time 1.0 as 100 in steps of 0.01. The envelope duration is left at its initial value.
CEnvelope MakeEnvelope(BYTE id, double upper, double offset, std::optional<int> sync)
{
    CEnvelope envelope;
    envelope.SetID(id);
    envelope.SetNumberOfNodes(3);
    envelope.SetUpperLimit(upper);
    envelope.SetLowerLimit(2.5);
    envelope.SetHorizontalOffset(offset);
    envelope.SetErrorResponseTime(1.0);
    envelope.SetLearnAfterEachWorkpiece(10);
    envelope.SetLearnNextWorkpiece(1);
    envelope.SetSegmentSynchronisation(sync);
    return envelope;
}

}  // namespace

TEST(HarrierLimit, EncodesAndDecodesFiveBytes)
{
    CLimit limit;
    limit.SetID(7);
    limit.SetLimit(200);
    const Bytes bytes = Encoded(limit);
    // Type, length, ID and limit value, followed by a byte of 0.
    EXPECT_EQ(bytes, (Bytes{0x20, 5, 7, 200, 0}));
    CLimit back;
    ASSERT_TRUE(Decodes(back, bytes, 5));
    EXPECT_EQ(back.GetID(), 7);
    EXPECT_EQ(back.GetLimit(), 200);
    EXPECT_TRUE(Encoded(limit, 4).empty());
    ExpectEveryCutFails<CLimit>(bytes);
}

TEST(HarrierLimit, RefusesWrongTypeOrLength)
{
    struct Case {
        // The length must be exactly 5: 6 is refused although all six bytes are present, and 4 is
        // refused although five are.
        Bytes bytes;
    } cases[] = {{{0x21, 5, 1, 2, 0}}, {{0x20, 6, 1, 2, 0, 0}}, {{0x20, 4, 1, 2, 0}}};
    for (const Case& c : cases) {
        CLimit limit;
        EXPECT_FALSE(Decodes(limit, c.bytes, 0));
    }
}

TEST(HarrierEnvelope, WireStepsBothWays)
{
    // The upper limit is cut down to steps of 0.5, the offset is rounded to steps of 0.01. So
    // 12.75 is 25.5 steps and becomes 25, read back as 12.5, while 0.125 is 12.5 steps and becomes
    // 13, read back as 0.13. Synchronisation adds three bytes, 17 + 3 = 20.
    struct Case {
        double upper;
        double offset;
        std::optional<int> sync;
        BYTE upperByte;
        BYTE offsetByte;
        size_t size;
        double upperBack;
        double offsetBack;
    } cases[] = {
        {12.75, 0.125, std::nullopt, 25, 13, 17, 12.5, 0.13},
        {0.0, 0.0, 2, 0, 0, 20, 0.0, 0.0},
        {127.5, 2.554, 1, 255, 0xFF, 20, 127.5, 2.55},
    };
    for (const Case& c : cases) {
        const CEnvelope envelope = MakeEnvelope(4, c.upper, c.offset, c.sync);
        const Bytes bytes = Encoded(envelope);
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(bytes[0], 0x21);
        EXPECT_EQ(bytes[1], c.size);
        EXPECT_EQ(bytes[4], c.upperByte);
        EXPECT_EQ(bytes[6], c.offsetByte);
        EXPECT_EQ(bytes[5], 5);
        EXPECT_EQ(bytes[8], 100);
        // The duration was never set and goes out as all ones, which reads back as 0xFFFFFFFF.
        EXPECT_EQ((Bytes{bytes[12], bytes[13], bytes[14], bytes[15]}), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
        CEnvelope back;
        ASSERT_TRUE(Decodes(back, bytes, static_cast<UINT>(c.size)));
        EXPECT_EQ(back.GetID(), 4);
        EXPECT_EQ(back.GetNumberOfNodes(), 3);
        EXPECT_DOUBLE_EQ(back.GetUpperLimit(), c.upperBack);
        EXPECT_NEAR(back.GetHorizontalOffset(), c.offsetBack, 1e-9);
        EXPECT_EQ(back.GetSegmentSynchronisation(), c.sync);
        EXPECT_EQ(back.GetEnvelopeDuration(), 0xFFFFFFFFu);
        ExpectEveryCutFails<CEnvelope>(bytes);
    }
}

TEST(HarrierEnvelope, SegmentSynchronisationFormsAndRefusals)
{
    // With synchronisation but room for 17..19 bytes: the short form.
    const CEnvelope withSync = MakeEnvelope(1, 1, 1, 1);
    // One byte short of the 20 needed, the entry is still sent, but the synchronisation is dropped
    // without a failure. Below 17 bytes nothing is sent.
    EXPECT_EQ(Encoded(withSync, 19).size(), 17u);
    EXPECT_TRUE(Encoded(withSync, 16).empty());
    CEnvelope unset;
    EXPECT_TRUE(Encoded(unset).empty());  // number of nodes -1

    Bytes longForm = Encoded(withSync);
    // Byte 17 holds the synchronisation. The values 1 and 2 survive a round trip; a 3 is read as
    // -1 and does not fail the entry.
    longForm[17] = 3;
    CEnvelope back;
    ASSERT_TRUE(Decodes(back, longForm, 20));
    EXPECT_EQ(back.GetSegmentSynchronisation(), -1);
    // A short entry removes the synchronisation the object had.
    ASSERT_TRUE(Decodes(back, Encoded(MakeEnvelope(1, 1, 1, std::nullopt)), 17));
    EXPECT_FALSE(back.GetSegmentSynchronisation().has_value());
}

TEST(HarrierSignalSource, PartsBothWays)
{
    // Limits may repeat, and an entry of unknown type is kept byte for byte, so it can be sent
    // back unchanged.
    struct Case {
        const char* name;
        Bytes bytes;
        int limits;
        int extendedType;
        // Cut lengths that still form a valid, shorter source. A cut after the first 5-byte limit
        // leaves a complete entry; a lone envelope has no such point.
        std::vector<size_t> boundaries;
    } cases[] = {
        {"limits only", {0x20, 5, 1, 10, 0, 0x20, 5, 2, 20, 0}, 2, CSignalSource::eNoExtendedSupervision, {5}},
        {"unknown entry", {0x20, 5, 1, 10, 0, 0x30, 4, 9, 8}, 1, CSignalSource::eUnknownExtendedSupervisionType, {5}},
        {"envelope",
         {0x21, 17, 3, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0},
         0,
         CSignalSource::eEnvelopeSupervision,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSignalSource source;
        ASSERT_TRUE(Decodes(source, c.bytes, static_cast<UINT>(c.bytes.size())));
        EXPECT_EQ(source.GetLimitArray().GetSize(), c.limits);
        EXPECT_EQ(source.GetExtendedSupervisionType(), c.extendedType);
        EXPECT_EQ(Encoded(source), c.bytes);
        const CSignalSource copy(source);
        EXPECT_EQ(Encoded(copy), c.bytes);
        ExpectEveryCutFails<CSignalSource>(c.bytes, c.boundaries);
    }
}

TEST(HarrierSignalSource, SecondExtendedSupervisionIsNotKept)
{
    const Bytes bytes{0x30, 4, 9, 8, 0x31, 4, 1, 1};
    CSignalSource source;
    // All 8 bytes are consumed although only the first extended entry is kept, so encoding such a
    // source again gives fewer bytes than were read.
    ASSERT_TRUE(Decodes(source, bytes, 8));
    ASSERT_NE(source.GetUnknownSupervision(), nullptr);
    EXPECT_EQ(Encoded(source), (Bytes{0x30, 4, 9, 8}));
}

TEST(HarrierSignalSource, RefusesUnusableUnknownEntries)
{
    // Lengths of 0, of 5 with only 4 bytes present, and of 3. The last one matches its data and is
    // still refused, whereas a length of 4 is accepted elsewhere.
    const Bytes cases[] = {{0x30, 0, 1, 1}, {0x30, 5, 1, 1}, {0x30, 3, 1}};
    for (const Bytes& bytes : cases) {
        CSignalSource source;
        EXPECT_FALSE(Decodes(source, bytes, 0));
        EXPECT_EQ(source.GetExtendedSupervisionType(), CSignalSource::eNoExtendedSupervision);
    }
}

TEST(HarrierSignalSource, ExtendedSupervisionReplacesTheOther)
{
    CSignalSource source;
    source.CreateUnknownSupervision();
    // The source holds one extended supervision at a time, so creating one drops the other. This
    // pointer must not be used once the next unknown supervision has been created.
    CEnvelope* envelope = source.CreateEnvelope();
    EXPECT_EQ(envelope->GetID(), 0);
    EXPECT_EQ(envelope->GetNumberOfNodes(), -1);
    EXPECT_EQ(source.GetUnknownSupervision(), nullptr);
    source.CreateUnknownSupervision();
    EXPECT_EQ(source.GetEnvelope(), nullptr);
    source.DeleteExtendedSupervison();
    EXPECT_EQ(source.GetExtendedSupervisionType(), CSignalSource::eNoExtendedSupervision);
}

TEST(HarrierSignalSource, DuplicateChecks)
{
    // An empty envelope ID creates no envelope, while 0 creates one whose ID is 0; the duplicate
    // check treats these two differently.
    auto source = [](std::vector<BYTE> limitIDs, std::optional<BYTE> envelopeID) {
        CSignalSource s;
        for (BYTE id : limitIDs) {
            CLimit limit;
            limit.SetID(id);
            s.GetLimitArray().Add(limit);
        }
        if (envelopeID)
            s.CreateEnvelope()->SetID(*envelopeID);
        return s;
    };
    struct Case {
        const char* name;
        CSignalSource first;
        CSignalSource second;
        int duplicate;
    } cases[] = {
        {"distinct", source({1, 2}, 3), source({4}, 5), 0},
        {"local", source({1}, std::nullopt), source({4, 4}, std::nullopt), 1},
        {"across channels", source({1, 2}, std::nullopt), source({2}, std::nullopt), 1},
        {"envelope", source({}, 3), source({}, 3), 1},
        {"envelopes without ID", source({}, 0), source({}, 0), 1},
        {"limit and envelope IDs are separate", source({3}, std::nullopt), source({}, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gathers the IDs seen so far. The first source adds its own, and the second is checked
        // against them as well as within itself, so every case needs a fresh collector.
        CSupervisionStrategy collected;
        EXPECT_EQ(c.first.HasDuplicates(collected), 0);
        EXPECT_EQ(c.second.HasDuplicates(collected), c.duplicate);
    }
}

TEST(HarrierSignalSource, LimitLinesOnTheGraph)
{
    // The slot is the ID plus 1 and has to be wider than a byte, since ID 255 gives 256. In these
    // cases the level is known only for IDs up to 10 with a percentage up to 99: 10 with 99
    // passes, 11 with 50 and 4 with 100 do not.
    struct Case {
        BYTE id;
        BYTE percent;
        int slot;
        bool levelKnown;
    } cases[] = {
        {0, 0, 1, true},     {10, 99, 11, true},   {4, 100, 5, false},
        {11, 50, 12, false}, {255, 0, 256, false}, {3, 255, 4, false},
    };
    CSignalSource source;
    for (const Case& c : cases) {
        CLimit limit;
        limit.SetID(c.id);
        limit.SetLimit(c.percent);
        source.GetLimitArray().Add(limit);
    }
    const std::vector<CLimitLine> lines = source.GetLimitLines();
    // Limits whose level is not known still get a line, in the order of the limit array.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].slot, cases[i].slot);
        EXPECT_EQ(lines[i].percent, cases[i].percent);
        EXPECT_EQ(lines[i].levelKnown, cases[i].levelKnown);
    }
}

TEST(HarrierSupervisionStrategy, DecodesEntriesAndSkipsUnknownOnes)
{
    // The length byte gives 3 + 5 + 3 + 17 = 28, but the array has 29 bytes. The last one lies
    // past the record and must not be consumed. The 0x40 entry of length 3 is stepped over.
    const Bytes bytes{
        0x00, 3 + 5 + 3 + 17, 9,    0x20, 5, 1, 10, 0, 0x40, 3, 0, 0x21, 17, 0, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0,
        0,    0xFF,           0xFF, 0,    0};
    CSupervisionStrategy strategy;
    ASSERT_TRUE(Decodes(strategy, bytes, 28));
    EXPECT_EQ(strategy.GetID(), 9);
    EXPECT_EQ(strategy.GetLimitArray().GetSize(), 1);
    ASSERT_EQ(strategy.GetEnvelopeArray().GetSize(), 1);
    // The envelope has ID 0, and the result points at the array element itself, not at a copy.
    EXPECT_EQ(strategy.FindEnvelopeWithoutID(), &strategy.GetEnvelopeArray()[0]);
    // Unlike a signal source, the record states its total length, so even a cut between two
    // entries fails.
    ExpectEveryCutFails<CSupervisionStrategy>(Bytes(bytes.begin(), bytes.begin() + 28));
}

TEST(HarrierSupervisionStrategy, AnEntryThatFailsFailsTheRecord)
{
    // The record length matches the data in each case, so the failure has to come from the entry
    // inside. A type that would be skipped still needs a usable length.
    const Bytes cases[] = {
        {0x00, 8, 1, 0x20, 6, 1, 10, 0},  // limit with a wrong length byte
        {0x00, 8, 1, 0x40, 0, 1, 10, 0},  // unknown entry of length 0
        {0x00, 8, 1, 0x40, 9, 1, 10, 0},  // unknown entry running past the record
        {0x00, 5, 1, 0x21, 17},           // envelope cut by the record length
    };
    for (const Bytes& bytes : cases) {
        CSupervisionStrategy strategy;
        EXPECT_FALSE(Decodes(strategy, bytes, 0));
    }
}

}  // namespace HarrierSupervisionTests
