// The device-neutral envelope: empty envelopes and envelopes without implementation, assignment
// across types, the Harrier wrapper's encoded form both ways (and cut at every length), its file
// record refusals, synchronisation points, parameter and envelope edits, equality, and the
// Osprey wrapper's view of its container.
#include "EnvelopeFixtures.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace CommonEnvelopeTests {

using namespace CommonAE;
using aetest::HarrierEnvelope;
using aetest::OspreyEnvelope;
using aetest::Samples;

namespace {

// Encodes in one call: last must come back as 1, so the whole form has to fit into the 8192 bytes,
// and the buffer is then cut to the returned length. Comparing two results therefore compares
// complete encoded forms.
std::vector<BYTE> Encoded(CCommonEnvelope& envelope)
{
    std::vector<BYTE> bytes(8192);
    int last = 0;
    const DWORD length = envelope.Encode(&last, bytes.data(), static_cast<DWORD>(bytes.size()));
    EXPECT_EQ(last, 1);
    bytes.resize(length);
    return bytes;
}

// True as soon as one recorded box contains the text anywhere, so a test names only the telling
// part of a message and does not depend on which boxes came before it.
bool BoxSays(const platform::ScopedMessageBoxAnswer& boxes, const std::string& text)
{
    for (const auto& box : boxes.Boxes()) {
        if (box.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace

TEST(CommonEnvelope, EmptyEnvelopeAnswersNeutrally)
{
    platform::ScopedMessageBoxAnswer boxes;
    CCommonEnvelope empty(CommonAEEnums::InvalidAE);
    empty.SetSetNumber(7);
    EXPECT_EQ(empty.GetSetNumber(), 7);
    const SEnvelopeSample* samples = nullptr;
    // Starts at 99 so that a GetEnvelope which left its outputs alone would not pass for one that
    // reports no samples.
    WORD count = 99;
    empty.GetEnvelope(&samples, &count);
    EXPECT_EQ(count, 0);
    // Must stay above the GetNumberSamples check: the calls so far are silent, while that one
    // raises a box.
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(empty.GetNumberSamples(), 0);
    EXPECT_TRUE(BoxSays(boxes, "impossible (CommonAE::CInvalidEnvelope::GetNumberSamples)"));
    EXPECT_EQ(empty.GetParamsChanged(), 0);
    EXPECT_EQ(empty.IsDisabled(), 0);
}

TEST(CommonEnvelope, WithoutImplementation)
{
    platform::ScopedMessageBoxAnswer boxes;
    // Type 9 belongs to no family. The constructor reports it in a box, which is why the box
    // recorder has to exist before this line.
    CCommonEnvelope broken(9);
    EXPECT_TRUE(BoxSays(boxes, "invalid type"));
    // The box of the constructor is already recorded, so the silence of the next three getters
    // shows as an unchanged count, not as a count of 0.
    const size_t before = boxes.Count();
    EXPECT_EQ(broken.GetSetNumber(), 0);
    EXPECT_EQ(broken.GetEnvelopeDuration(), 0u);
    EXPECT_EQ(broken.IsDisabled(), 1);
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(broken.GetNumberSamples(), 0);
    EXPECT_TRUE(BoxSays(boxes, "impossible (CommonAE::CCommonEnvelope::GetNumberSamples)"));
    // With no implementation on either side there is nothing to compare, so equality is false even
    // for an object and itself.
    EXPECT_FALSE(broken == broken);
    // Assigning it gives an empty envelope of its type.
    CCommonEnvelope target(CommonAEEnums::Harrier);
    CCommonEnvelope emptyHarrier(CommonAEEnums::InvalidHarrier);
    emptyHarrier.SetSetNumber(5);
    // The target begins as Harrier and ends as InvalidHarrier: assignment takes over the type and
    // the set number 5 of the source, and does not keep its own implementation.
    target = emptyHarrier;
    EXPECT_EQ(target.GetType(), CommonAEEnums::InvalidHarrier);
    EXPECT_EQ(target.GetSetNumber(), 5);
}

TEST(CommonEnvelope, AssignmentTakesTheOthersType)
{
    CCommonEnvelope harrier = HarrierEnvelope(2, 100, 1000, {});
    const CCommonEnvelope osprey = OspreyEnvelope(4, 50);
    // The two sides have different wrappers, so the Harrier wrapper has to be replaced. Pointers
    // taken from GetHarrierEnvelope before such an assignment must not be used after it.
    harrier = osprey;
    EXPECT_EQ(harrier.GetType(), CommonAEEnums::AE);
    ASSERT_NE(harrier.GetAEEnvelope(), nullptr);
    EXPECT_EQ(harrier.GetHarrierEnvelope(), nullptr);
    EXPECT_TRUE(harrier == osprey);
    EXPECT_EQ(harrier.GetNumberSamples(), 50);
    EXPECT_STREQ(harrier.GetClipboardFormatID(), "OspreyEnvelope");

    CCommonEnvelope back(CommonAEEnums::InvalidAE);
    back = HarrierEnvelope(3, 100, 1000, {});
    EXPECT_EQ(back.GetType(), CommonAEEnums::Harrier);
    EXPECT_STREQ(back.GetClipboardFormatID(), "HarrierEnvelope");
    const CCommonEnvelope copy(back);
    EXPECT_TRUE(copy == back);
}

TEST(CommonEnvelope, HarrierEncodedFormDecodesBack)
{
    CCommonEnvelope source = HarrierEnvelope(6, 300, 3000, {100, 1500, 2999});
    const std::vector<BYTE> bytes = Encoded(source);
    ASSERT_GT(bytes.size(), 2u);
    // The form opens with the length of the set record, low byte first. The set record follows
    // from offset 2 and the envelope part from offset 2 + setLength, which the next check requires
    // to be present.
    const DWORD setLength = bytes[0] | (bytes[1] << 8);
    ASSERT_LT(setLength + 2, bytes.size());

    CCommonEnvelope target(CommonAEEnums::Harrier);
    // For Decode, 0 means that the form is complete and 255 that it was refused.
    EXPECT_EQ(target.Decode(6, CommonEnvelopeEnums::CurrentValue, bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    EXPECT_EQ(Samples(target), Samples(source));
    EXPECT_EQ(target.GetSetNumber(), 6);
    EXPECT_EQ(target.GetEnvelopeDuration(), 3000u);
    ASSERT_EQ(target.GetNumberOfSynchronisationPoints(), 3u);
    EXPECT_EQ(target.GetSynchronisationPointAt(1), 1500u);
    EXPECT_EQ(target.GetParamsChanged(), 1);
    EXPECT_EQ(target.GetEnvelopeChanged(), 1);
    // Encoding what was decoded must give the same bytes, which also covers fields that the
    // getters above do not ask for.
    EXPECT_EQ(Encoded(target), bytes);

    // Cut anywhere, the form never completes; copies of exactly the cut length let the
    // sanitizer see any read past the end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A heap block of exactly the cut length has no spare bytes behind it, unlike the full
        // vector. A cut of 0 passes a null pointer with length 0, and copy_n then copies nothing.
        std::unique_ptr<BYTE[]> exact(cut > 0 ? new BYTE[cut] : nullptr);
        std::copy_n(bytes.begin(), cut, exact.get());
        CCommonEnvelope partial(CommonAEEnums::Harrier);
        EXPECT_EQ(partial.Decode(6, CommonEnvelopeEnums::CurrentValue, exact.get(), static_cast<DWORD>(cut)), 255)
            << cut;
    }
    platform::ScopedMessageBoxAnswer boxes;
    // The same complete bytes are refused when they are offered as a minimum value, so the 255
    // here comes from the value type and not from the data.
    EXPECT_EQ(target.Decode(6, CommonEnvelopeEnums::MinimumValue, bytes.data(), static_cast<DWORD>(bytes.size())), 255);
    EXPECT_TRUE(BoxSays(boxes, "type not implemented"));
}

TEST(CommonEnvelope, HarrierEncodeRefusesTooLittleRoom)
{
    platform::ScopedMessageBoxAnswer boxes;
    CCommonEnvelope source = HarrierEnvelope(6, 300, 3000, {});
    std::vector<BYTE> bytes(200);
    int last = 0;
    // 300 samples of two bytes need 600 bytes, so 200 cannot hold them. Encode answers 0 rather
    // than writing a part.
    EXPECT_EQ(source.Encode(&last, bytes.data(), 200), 0u);
    // Three bytes leave room for the two length bytes and one more, so here not even the set
    // record fits.
    EXPECT_EQ(source.Encode(&last, bytes.data(), 3), 0u);
}

TEST(CommonEnvelope, HarrierSyncPointFactorAndPoints)
{
    // Each expected factor is the smallest power of two that brings the duration to 4096 or less:
    // 4097 / 2 is enough, 8192 / 2 is exactly 4096, but 10000 / 2 = 5000 is still too long, so its
    // factor is 4.
    const struct {
        DWORD duration;
        WORD factor;
    } cases[] = {{8192, 2}, {4096, 1}, {4097, 2}, {10000, 4}};
    for (const auto& c : cases) {
        const CCommonEnvelope envelope = HarrierEnvelope(1, 2000, c.duration, {});
        EXPECT_EQ(envelope.GetSyncPointFactor(), c.factor) << c.duration;
    }
    CCommonEnvelope envelope = HarrierEnvelope(1, 100, 1000, {10, 20});
    const std::vector<DWORD> many(1025, 5);
    // 1025 points are refused as a whole: the earlier points 10 and 20 stay, and the list is not
    // filled with the first part of the new ones.
    envelope.SetSynchronisationPoints(many.data(), 1025);
    ASSERT_EQ(envelope.GetNumberOfSynchronisationPoints(), 2u);
    EXPECT_EQ(envelope.GetSynchronisationPointAt(1), 20u);
    // A null pointer with a count of 0 is a valid way to clear the list, unlike the oversized call
    // above, which changes nothing.
    envelope.SetSynchronisationPoints(nullptr, 0);
    // A pointer that is not null and a count of 9 make sure that both outputs are really written.
    // The address 1 is only compared, never read through.
    const DWORD* points = reinterpret_cast<const DWORD*>(1);
    DWORD count = 9;
    envelope.GetSynchronisationPoints(&points, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(points, nullptr);
}

TEST(CommonEnvelope, HarrierParameterChanges)
{
    platform::ScopedMessageBoxAnswer boxes;
    CCommonEnvelope envelope = HarrierEnvelope(1, 100, 1000, {});
    double value = 20;
    // Only the current value can be changed. A change of the minimum returns 0, raises a box and
    // must leave the changed flag at 0, which the flag check below relies on.
    EXPECT_EQ(envelope.ChangeUpperLimit(value, CommonEnvelopeEnums::MinimumValue), 0);
    EXPECT_TRUE(BoxSays(boxes, "not implemented"));
    EXPECT_EQ(envelope.GetParamsChanged(), 0);
    EXPECT_EQ(envelope.ChangeUpperLimit(value, CommonEnvelopeEnums::CurrentValue), 1);
    EXPECT_EQ(envelope.GetUpperLimit(CommonEnvelopeEnums::CurrentValue), 20);
    EXPECT_EQ(envelope.GetParamsChanged(), 1);
    value = 1.0;
    EXPECT_EQ(envelope.ChangeHorizontalOffset(value, CommonEnvelopeEnums::CurrentValue), 1);
    EXPECT_EQ(envelope.GetHorizontalOffset(CommonEnvelopeEnums::CurrentValue), 1.0);
    envelope.ResetChangedFlags();
    EXPECT_EQ(envelope.GetParamsChanged(), 0);
    // This 20 is the measurement time from the fixture's set parameters. It only happens to equal
    // the upper limit set above.
    EXPECT_EQ(envelope.GetMeasurementTime(), 20);
    EXPECT_EQ(envelope.IsDisabled(), 0);

    // Without an envelope supervision nothing can change.
    envelope.GetHarrierEnvelope()->GetSet().GetAE()->DestroyEnvelope();
    EXPECT_EQ(envelope.IsDisabled(), 1);
    EXPECT_EQ(envelope.ChangeLowerLimit(value, CommonEnvelopeEnums::CurrentValue), 0);
    // The limit of 20 set earlier went away with the supervision, so the getter falls back to 0.0.
    EXPECT_EQ(envelope.GetUpperLimit(CommonEnvelopeEnums::CurrentValue), 0.0);
}

TEST(CommonEnvelope, EqualUntilAnEditAltersASample)
{
    const CCommonEnvelope read = HarrierEnvelope(2, 100, 1000, {50});
    CCommonEnvelope first(read);
    const CCommonEnvelope second(read);
    EXPECT_TRUE(first == second);
    // Guards the access to expanded sample 5 below.
    ASSERT_GT(first.GetNumberExpandedSamples(), 10u);
    const SEnvelopeSample before = first.GetExpandedSampleAt(5);
    // The upper bytes of the fixture's ramp run from 120 to 189, and 189 + 30 = 219 still fits
    // into a byte, so the edit cannot wrap round.
    const BYTE raised[] = {static_cast<BYTE>(before.upper + 30)};
    EXPECT_EQ(first.ChangeEnvelope(0, 5, raised, 1), 1);
    EXPECT_EQ(first.GetEnvelopeChanged(), 1);
    // The copies were equal before the edit, so the difference comes from the edit alone. It also
    // shows that first and second do not share their samples.
    EXPECT_TRUE(first != second);
    // Beyond the expanded samples nothing changes.
    EXPECT_EQ(first.ChangeEnvelope(0, first.GetNumberExpandedSamples(), raised, 1), 0);
}

TEST(CommonEnvelope, HarrierFileRecordRefusals)
{
    platform::ScopedMessageBoxAnswer boxes;
    CCommonEnvelope source = HarrierEnvelope(2, 10, 100, {});
    const std::vector<BYTE> encoded = Encoded(source);
    const DWORD setLength = encoded[0] | (encoded[1] << 8);
    // Keeps the two length bytes together with the set record, so every record built from it
    // starts with a valid set and a refusal must come from what follows.
    const std::vector<BYTE> set(encoded.begin(), encoded.begin() + 2 + setLength);
    // Appends the envelope part behind the set: duration in four bytes, then sample time, number
    // of points and a further word in two bytes each, all low byte first, and then the sample
    // bytes.
    auto record = [&](DWORD duration, WORD sampleTime, WORD points, size_t sampleBytes) {
        std::vector<BYTE> bytes = set;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(duration >> shift));
        bytes.insert(bytes.end(), {static_cast<BYTE>(sampleTime), static_cast<BYTE>(sampleTime >> 8),
                                   static_cast<BYTE>(points), static_cast<BYTE>(points >> 8), 1, 0});
        bytes.insert(bytes.end(), sampleBytes, 100);
        return bytes;
    };
    // Duration 100 at sample time 10 gives 10 samples, or 20 bytes, so 18 are too few. With
    // points, the samples are filled up to a multiple of 64 bytes, 20 + 44 = 64, and two points
    // then need 4 bytes more. Without points the filling may be absent.
    const struct {
        std::vector<BYTE> bytes;
        int result;
    } cases[] = {
        {record(100, 10, 0, 20), 1},
        {record(100, 0, 0, 20), 0},        // sample time 0
        {record(100, 10, 0, 18), 0},       // samples beyond the record
        {record(100, 10, 2, 20 + 44), 0},  // points beyond the record
        {record(100, 10, 2, 20 + 44 + 4), 1},
        {record(100, 10, 0, 0), 0},
        {std::vector<BYTE>(set.begin(), set.end()), 0},
        {std::vector<BYTE>{5, 0, 1}, 0},  // set length beyond the record
    };
    for (const auto& c : cases) {
        CCommonEnvelope target(CommonAEEnums::Harrier);
        // The vectors grew by appending and may own spare capacity, which would hide a short
        // overread. The copy has exactly the size of the record.
        std::unique_ptr<BYTE[]> exact(new BYTE[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        // DecodeXML answers the other way round from Decode: 1 means taken and 0 refused.
        EXPECT_EQ(target.DecodeXML(2, exact.get(), static_cast<DWORD>(c.bytes.size())), c.result) << c.bytes.size();
    }
}

TEST(CommonEnvelope, OspreyWrapperViews)
{
    CCommonEnvelope envelope = OspreyEnvelope(3, 40);
    EXPECT_EQ(envelope.GetNumberSamples(), 40);
    EXPECT_EQ(envelope.GetNumberExpandedSamples(), 40u);
    // Indexes count from 0: the ramp's lower bytes start at 10, so sample 1 has 11.
    EXPECT_EQ(envelope.GetSampleAt(1).lower, 11);
    // Index 40 is one past the last of 40 samples and gives a sample of zeros.
    EXPECT_EQ(envelope.GetSampleAt(40).upper, 0);
    EXPECT_EQ(envelope.GetNumberOfSynchronisationPoints(), 0u);
    EXPECT_EQ(envelope.GetSyncPointFactor(), 0);
    EXPECT_EQ(envelope.GetMaxSampleValue(), 200);
    // The record holds 25 in steps of half a percent, hence 12.5.
    EXPECT_EQ(envelope.GetUpperLimit(CommonEnvelopeEnums::CurrentValue), 12.5);
    EXPECT_EQ(envelope.GetMeasurementTime(), 30);
    const SEnvelopeSample* expanded = nullptr;
    WORD count = 0;
    envelope.GetExpandedEnvelope(&expanded, &count);
    ASSERT_EQ(count, 40);
    EXPECT_LE(expanded[0].lower, expanded[0].upper);
    const SEnvelopeSample replacement[] = {{5, 6}, {7, 8}};
    // The new samples replace the whole envelope: 40 samples become 2, and sample 1 is the second
    // pair {7, 8}.
    EXPECT_EQ(envelope.SetEnvelope(3, replacement, 2), 1);
    EXPECT_EQ(envelope.GetNumberSamples(), 2);
    EXPECT_EQ(envelope.GetSampleAt(1).upper, 8);
}

}  // namespace CommonEnvelopeTests
