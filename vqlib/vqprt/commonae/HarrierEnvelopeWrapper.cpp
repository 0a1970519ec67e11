/*
 * Turns a Harrier envelope from bytes into a set plus envelope data and back, and lets callers
 * compare, read and edit it. Offset and limits come from the supervision that FindEnvelope picks
 * out of the set, samples and synchronisation points from the envelope data;
 * CalculateExpandedEnvelope brings the two together. Decode reads the block form that Encode
 * writes, while DecodeXML reads a flat record whose samples and points lie at computed positions.
 * In both forms the set comes first, and its length tells where the envelope part starts. Edits of
 * parameters and samples set a changed flag and compute the expanded envelope again.
 */
#include "vqlib/vqprt/commonae/HarrierEnvelopeWrapper.h"

#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace CommonAE {

namespace {

// Reads the low byte first and needs no alignment: the bytes 0x34 0x12 give 0x1234.
WORD Word(const BYTE* data)
{
    return static_cast<WORD>(data[0] | (data[1] << 8));
}

DWORD Dword(const BYTE* data)
{
    // The bytes are widened before the shift; a top byte of 0x80 or more shifted as a plain int
    // would run into the sign bit.
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

// Stores the low 16 bits, low byte first, so a length must not exceed 65535.
void PutWord(BYTE* data, DWORD value)
{
    data[0] = static_cast<BYTE>(value & 0xFF);
    data[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// The envelope-part padding of the file layout: 2 to 64 bytes up to the next multiple of 64.
DWORD Padding(DWORD sampleBytes)
{
    // An exact multiple gets a full 64 bytes, not none: 128 sample bytes are followed by 64, while
    // 200 leave 8 over and get 56, which makes 256.
    return 64 - (sampleBytes % 64);
}

// Offset and limits are compared without a tolerance.
bool SameEnvelope(const Harrier::CEnvelope& a, const Harrier::CEnvelope& b)
{
    return a.GetID() == b.GetID() && a.GetNumberOfNodes() == b.GetNumberOfNodes() &&
           a.GetUpperLimit() == b.GetUpperLimit() && a.GetLowerLimit() == b.GetLowerLimit() &&
           a.GetHorizontalOffset() == b.GetHorizontalOffset() && a.GetErrorResponseTime() == b.GetErrorResponseTime() &&
           a.GetLearnAfterEachWorkpiece() == b.GetLearnAfterEachWorkpiece() &&
           a.GetLearnNextWorkpiece() == b.GetLearnNextWorkpiece() &&
           a.GetEnvelopeDuration() == b.GetEnvelopeDuration() &&
           a.GetSegmentSynchronisation() == b.GetSegmentSynchronisation() &&
           a.GetQuickMenuFlags() == b.GetQuickMenuFlags();
}

// Sets compare by their number and their wire form; two sets that cannot be written compare
// by number only.
bool SameSet(const Harrier::CSet& a, const Harrier::CSet& b)
{
    if (a.GetSet() != b.GetSet())
        return false;
    // Both sets are written to scratch buffers of the same size, so that size alone cannot make
    // one of them fail.
    std::vector<BYTE> bytesA(Harrier::CEnvelopeData::kBufferSize), bytesB(Harrier::CEnvelopeData::kBufferSize);
    UINT lengthA = 0, lengthB = 0;
    const int okA = a.Encode(bytesA.data(), static_cast<UINT>(bytesA.size()), &lengthA);
    const int okB = b.Encode(bytesB.data(), static_cast<UINT>(bytesB.size()), &lengthB);
    // One set that can be written and one that cannot are different.
    if (okA != okB)
        return false;
    // This form of std::equal takes both ends, so encodings of different length are unequal even
    // when one begins with the other.
    return okA == 0 || std::equal(bytesA.begin(), bytesA.begin() + lengthA, bytesB.begin(), bytesB.begin() + lengthB);
}

// With two counts of 0 the pointers are not touched and may be null.
bool SameSamples(const SEnvelopeSample* a, DWORD countA, const SEnvelopeSample* b, DWORD countB)
{
    if (countA != countB)
        return false;
    for (DWORD i = 0; i < countA; ++i) {
        if (a[i].lower != b[i].lower || a[i].upper != b[i].upper)
            return false;
    }
    return true;
}

// Compares the stored samples, then the expanded ones, then the points. Equal samples expanded
// with different offsets or limits can therefore still make the data unequal.
bool SameEnvelopeData(const Harrier::CEnvelopeData& a, const Harrier::CEnvelopeData& b)
{
    if (a.GetSet() != b.GetSet() || a.GetID() != b.GetID() || a.GetEnvelopeDuration() != b.GetEnvelopeDuration())
        return false;
    const SEnvelopeSample* samplesA = nullptr;
    const SEnvelopeSample* samplesB = nullptr;
    DWORD countA = 0, countB = 0;
    a.GetEnvelope(&samplesA, &countA);
    b.GetEnvelope(&samplesB, &countB);
    if (!SameSamples(samplesA, countA, samplesB, countB))
        return false;
    WORD expandedA = 0, expandedB = 0;
    a.GetExpandedEnvelope(&samplesA, &expandedA);
    b.GetExpandedEnvelope(&samplesB, &expandedB);
    if (!SameSamples(samplesA, expandedA, samplesB, expandedB))
        return false;
    const DWORD* pointsA = nullptr;
    const DWORD* pointsB = nullptr;
    a.GetSynchronisationPoints(&pointsA, &countA);
    b.GetSynchronisationPoints(&pointsB, &countB);
    // The test for 0 keeps the pointers out of std::equal when there are no points.
    return countA == countB && (countA == 0 || std::equal(pointsA, pointsA + countA, pointsB));
}

}  // namespace

CHarrierEnvelopeWrapper::CHarrierEnvelopeWrapper() = default;

CHarrierEnvelopeWrapper::CHarrierEnvelopeWrapper(const CHarrierEnvelopeWrapper& other)
{
    *this = other;
}

CHarrierEnvelopeWrapper& CHarrierEnvelopeWrapper::operator=(const CHarrierEnvelopeWrapper& other)
{
    // Without this, assigning a wrapper to itself would clear its changed flags.
    if (&other == this)
        return *this;
    m_ParamsChanged = 0;
    m_EnvelopeChanged = 0;
    m_Valid = other.m_Valid;
    m_MinimumEnvelope = other.m_MinimumEnvelope;
    m_MaximumEnvelope = other.m_MaximumEnvelope;
    m_Set = other.m_Set;
    m_EnvelopeData = other.m_EnvelopeData;
    // Runs after set and data are copied, since it takes offset and limits from the one and works
    // on the other.
    CalculateExpandedEnvelope();
    return *this;
}

CHarrierEnvelopeWrapper::~CHarrierEnvelopeWrapper() = default;

// The changed flags take no part, so an edited wrapper can equal an unedited one with the same
// content.
bool CHarrierEnvelopeWrapper::operator==(const CHarrierEnvelopeWrapper& other) const
{
    return m_Valid == other.m_Valid && SameEnvelope(m_MinimumEnvelope, other.m_MinimumEnvelope) &&
           SameEnvelope(m_MaximumEnvelope, other.m_MaximumEnvelope) && SameSet(m_Set, other.m_Set) &&
           SameEnvelopeData(m_EnvelopeData, other.m_EnvelopeData);
}

// Gives a writable pointer although the method is const: ChangeParameter edits the set through it.
// The methods here look it up afresh on every use instead of keeping it across calls.
Harrier::CEnvelope* CHarrierEnvelopeWrapper::FindEnvelope() const
{
    if (const Harrier::CAE* ae = m_Set.GetAE(); ae != nullptr && ae->GetEnvelope() != nullptr)
        return ae->GetEnvelope();
    if (const Harrier::CVoltage* voltage = m_Set.GetVoltage(); voltage != nullptr && voltage->GetEnvelope() != nullptr)
        return voltage->GetEnvelope();
    const auto& profibus = m_Set.GetProfibusArray();
    for (INT_PTR i = 0; i < profibus.GetSize(); ++i) {
        if (profibus[i].GetEnvelope() != nullptr)
            return profibus[i].GetEnvelope();
    }
    return nullptr;
}

// Called for its effect on the envelope data; the returned samples and count are dropped. Without
// a supervision it leaves the expanded envelope as it was.
void CHarrierEnvelopeWrapper::CalculateExpandedEnvelope()
{
    const Harrier::CEnvelope* envelope = FindEnvelope();
    if (envelope == nullptr)
        return;
    const SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    m_EnvelopeData.GetExpandedEnvelope(&samples, &count, envelope->GetHorizontalOffset(), envelope->GetLowerLimit(),
                                       envelope->GetUpperLimit());
}

// Returns 0 once the block marked as last has been decoded and 255 on failure. Set and blocks are
// decoded straight into the members, so after a 255 the wrapper may hold part of the new content.
BYTE CHarrierEnvelopeWrapper::Decode(BYTE set, int index, const BYTE* data, DWORD length)
{
    if (index != CommonEnvelopeEnums::CurrentValue) {
        COMMONAE_ASSERT("type not implemented");
        return 255;
    }
    // Set before the data is checked, so a failed decode also leaves both flags set.
    m_ParamsChanged = 1;
    m_EnvelopeChanged = 1;
    if (data == nullptr || length <= 2)
        return 255;
    // The length field does not count its own two bytes: with a set length of 40 the set fills
    // bytes 2 to 41 and the first block length is at 42.
    const DWORD setLength = Word(data);
    if (length < setLength + 2) {
        COMMONAE_ASSERT("not enough data");
        return 255;
    }
    UINT decoded = 0;
    if (m_Set.Decode(data + 2, setLength, &decoded) == 0)
        return 255;
    // A mismatch is reported but does not stop decoding; the blocks are located by the length
    // field, not by what the set consumed.
    if (decoded != setLength)
        COMMONAE_CHECK_FAILED("dwDecoded == SetLength", "length does not match");
    // The caller's number replaces the one decoded from the data.
    m_Set.SetSet(set);
    DWORD position = setLength + 2;
    // Needs a length field and at least two more bytes: at position 42 the loop goes on with a
    // length of 46 and ends with 45.
    while (position + 3 < length) {
        const DWORD blockLength = Word(data + position);
        // A block that would end beyond the data is stepped over by its length field only.
        if (position + 2 + blockLength > length) {
            position += 2;
            continue;
        }
        UINT used = 0;
        UINT block = 0;
        int lastBlock = 0;
        const int ok = m_EnvelopeData.Decode(data + position + 2, blockLength, &used, &lastBlock, &block);
        if (ok == 0) {
            CalculateExpandedEnvelope();
            return 255;
        }
        if (used != blockLength)
            COMMONAE_CHECK_FAILED("DataBlockSize == EnvelopeDataLength", "length does not match");
        if (lastBlock != 0)
            return 0;
        position += 2 + blockLength;
    }
    // The data ran out before a last block was seen, which counts as failure even if earlier
    // blocks decoded well.
    return 255;
}

// Returns 1 or 0. The set is replaced before the envelope part is checked, so after a 0 the
// content must not be relied on.
int CHarrierEnvelopeWrapper::DecodeXML(BYTE set, const BYTE* record, DWORD length)
{
    m_ParamsChanged = 1;
    m_EnvelopeChanged = 1;
    if (record == nullptr || length <= 2)
        return 0;
    const DWORD setLength = Word(record);
    if (length < setLength + 2) {
        COMMONAE_ASSERT("not enough data");
        return 0;
    }
    UINT decoded = 0;
    if (m_Set.Decode(record + 2, setLength, &decoded) == 0)
        return 0;
    const Harrier::CEnvelope* envelope = FindEnvelope();
    // The envelope data takes its ID from the supervision, so a set without one is refused here.
    if (envelope == nullptr || length <= 6) {
        COMMONAE_ASSERT("invalid data");
        return 0;
    }
    if (decoded != setLength)
        COMMONAE_CHECK_FAILED("dwDecoded == SetLength", "length does not match");
    m_Set.SetSet(set);
    m_EnvelopeData.SetSet(set);
    m_EnvelopeData.SetID(envelope->GetID());

    // The envelope part: duration, sample time, points, factor, samples, padding, points. Every
    // part must lie within the record.
    const DWORD start = setLength + 2;
    // The fixed head is 10 bytes: 4 for the duration and 2 each for sample time, number of points
    // and factor.
    if (length < start + 10) {
        COMMONAE_ASSERT("invalid data");
        return 0;
    }
    const DWORD duration = Dword(record + start);
    const DWORD sampleTime = Word(record + start + 4);
    const DWORD points = Word(record + start + 6);
    // Guards the division below.
    if (sampleTime == 0) {
        COMMONAE_ASSERT("invalid data");
        return 0;
    }
    // The number of samples is not stored but derived, rounded down: a duration of 1000 with a
    // sample time of 3 gives 333.
    const DWORD count = duration / sampleTime;
    const DWORD samplesStart = start + 10;
    // With 100 samples, 200 bytes and 56 of padding put the points 256 bytes after the first
    // sample.
    const DWORD pointsStart = samplesStart + 2 * count + Padding(2 * count);
    // The limit on the count is tested first: a huge count could wrap the sums around, and they
    // are not looked at then. Padding may be absent at the end of the record when there are no
    // points.
    if (count > Harrier::CEnvelopeData::kMaxSamples || samplesStart + 2 * count > length ||
        (points != 0 && pointsStart + 2 * points > length)) {
        COMMONAE_ASSERT("invalid data");
        return 0;
    }
    std::vector<SEnvelopeSample> samples(count);
    for (DWORD i = 0; i < count; ++i)
        samples[i] = SEnvelopeSample{record[samplesStart + 2 * i], record[samplesStart + 2 * i + 1]};
    m_EnvelopeData.SetEnvelopeDuration(duration);
    m_EnvelopeData.SetEnvelope(samples.data(), count);
    // Too many points do not fail the call: the samples are kept, the points are emptied and the
    // result is 1.
    if (points > Harrier::CEnvelopeData::kMaxSynchronisationPoints) {
        COMMONAE_ASSERT("impossible (Harrier::CEnvelopeData::SetSynchronisationPoints)");
        m_EnvelopeData.SetSynchronisationPoints(static_cast<const DWORD*>(nullptr), 0);
        return 1;
    }
    // The factor in the record, at start + 8, is not read. Positions are scaled by the factor of
    // the envelope data, asked after duration and samples are set: a stored 50 with a factor of 4
    // becomes 200.
    const DWORD factor = GetSyncPointFactor();
    std::vector<DWORD> positions(points);
    for (DWORD i = 0; i < points; ++i)
        positions[i] = Word(record + pointsStart + 2 * i) * factor;
    m_EnvelopeData.SetSynchronisationPoints(positions.data(), points);
    return 1;
}

// Writes the whole envelope in one call, which is why lastBlock is 1 from the start and a call
// with first 0 is refused. Returns the number of bytes written, or 0 on failure.
DWORD CHarrierEnvelopeWrapper::Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first)
{
    *lastBlock = 1;
    if (destination == nullptr || capacity <= 3 || first == 0) {
        COMMONAE_ASSERT("Encode failed");
        return 0;
    }
    CalculateExpandedEnvelope();
    UINT setLength = 0;
    // The cap keeps the set length within its 16-bit field.
    if (m_Set.Encode(destination + 2, std::min<DWORD>(capacity - 2, 0xFFFF), &setLength) == 0)
        return 0;
    PutWord(destination, setLength);
    DWORD position = setLength + 2;
    // The condition leaves room for a length field and at least one byte, so the capacity passed
    // on cannot wrap below zero. A set of 40 bytes puts block 0 at 42; if that block takes 100
    // bytes, the next starts at 144.
    for (UINT block = 0; position + 2 < capacity; ++block) {
        UINT written = 0;
        int last = 0;
        if (m_EnvelopeData.Encode(block, destination + position + 2, capacity - position - 2, &written, &last) == 0)
            return 0;
        PutWord(destination + position, written);
        position += 2 + written;
        if (last != 0)
            return position;
    }
    // The room ended before the last block: an incomplete envelope is no result.
    COMMONAE_ASSERT("Encode failed");
    return 0;
}

int CHarrierEnvelopeWrapper::SetEnvelope(BYTE, const SEnvelopeSample*, DWORD)
{
    COMMONAE_ASSERT("not implemented - doesn't work with Parameter nSet!");
    return 0;
}

// Common path of the parameter edits: applies the setter to the supervision inside the set. The
// minimum and maximum records cannot be changed this way, and without a supervision nothing
// happens and the result is 0.
int CHarrierEnvelopeWrapper::ChangeParameter(double& value, int index, void (Harrier::CEnvelope::*setter)(double))
{
    if (index != CommonEnvelopeEnums::CurrentValue) {
        COMMONAE_ASSERT("not implemented");
        return 0;
    }
    Harrier::CEnvelope* envelope = FindEnvelope();
    if (envelope == nullptr)
        return 0;
    (envelope->*setter)(value);
    m_ParamsChanged = 1;
    // The expanded envelope depends on offset and limits, so it would be out of date after the
    // setter.
    CalculateExpandedEnvelope();
    return 1;
}

// The value is read but not written back, here and in the two limit functions below.
int CHarrierEnvelopeWrapper::ChangeHorizontalOffset(double& value, int index)
{
    return ChangeParameter(value, index, &Harrier::CEnvelope::SetHorizontalOffset);
}

int CHarrierEnvelopeWrapper::ChangeUpperLimit(double& value, int index)
{
    return ChangeParameter(value, index, &Harrier::CEnvelope::SetUpperLimit);
}

int CHarrierEnvelopeWrapper::ChangeLowerLimit(double& value, int index)
{
    return ChangeParameter(value, index, &Harrier::CEnvelope::SetLowerLimit);
}

int CHarrierEnvelopeWrapper::ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_ENVELOPE,
                 "ChangeEnvelope(Mode=%d, FirstChangedSamplePos=%d, pChangedSamples=0x%X, NumberChangedSamples=%d) "
                 "called",
                 mode, static_cast<int>(first), static_cast<unsigned>(reinterpret_cast<uintptr_t>(values)),
                 static_cast<int>(count));
    // Neither Decode nor DecodeXML sets this flag; it comes from SetValid or from assigning a
    // valid wrapper.
    if (m_Valid == 0) {
        COMMONAE_ASSERT("impossible");
        return 0;
    }
    const Harrier::CEnvelope* envelope = FindEnvelope();
    // The last test catches a sum that wraps: first 0xFFFFFFF0 with count 0x20 gives 0x10, which
    // could pass the comparison with the number of samples.
    if (envelope == nullptr || first + count > m_EnvelopeData.GetNumberExpandedSamples() || first + count < first)
        return 0;
    if (mode == 0)
        m_EnvelopeData.ModifyUpperExpandedEnvelope(first, values, count, envelope->GetHorizontalOffset(),
                                                   envelope->GetUpperLimit(), envelope->GetLowerLimit());
    else if (mode == 1)
        m_EnvelopeData.ModifyLowerExpandedEnvelope(first, values, count, envelope->GetHorizontalOffset(),
                                                   envelope->GetUpperLimit(), envelope->GetLowerLimit());
    m_EnvelopeChanged = 1;
    CalculateExpandedEnvelope();
    return 1;
}

void CHarrierEnvelopeWrapper::Disable(int)
{
    COMMONAE_ASSERT("not implemented - doesn't work with VQ module");
}

void CHarrierEnvelopeWrapper::ResetChangedFlags()
{
    m_ParamsChanged = 0;
    m_EnvelopeChanged = 0;
}

void CHarrierEnvelopeWrapper::GetEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    DWORD number = 0;
    m_EnvelopeData.GetEnvelope(samples, &number);
    // An empty envelope gives a null pointer with count 0, whatever the envelope data put there.
    if (number == 0)
        *samples = nullptr;
    *count = static_cast<WORD>(number);
}

SEnvelopeSample CHarrierEnvelopeWrapper::GetSampleAt(DWORD sample) const
{
    return m_EnvelopeData.GetSampleAt(sample);
}

// Supplies no offset or limits; those reach the envelope data through CalculateExpandedEnvelope,
// which has to run after they change.
void CHarrierEnvelopeWrapper::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    m_EnvelopeData.GetExpandedEnvelope(samples, count);
}

SEnvelopeSample CHarrierEnvelopeWrapper::GetExpandedSampleAt(DWORD sample) const
{
    return m_EnvelopeData.GetExpandedSampleAt(sample);
}

DWORD CHarrierEnvelopeWrapper::GetNumberOfSynchronisationPoints() const
{
    return m_EnvelopeData.GetNumberOfSynchronisationPoints();
}

DWORD CHarrierEnvelopeWrapper::GetSynchronisationPointAt(DWORD point) const
{
    return m_EnvelopeData.GetSynchronisationPointAt(point);
}

void CHarrierEnvelopeWrapper::GetSynchronisationPoints(const DWORD** points, DWORD* count) const
{
    m_EnvelopeData.GetSynchronisationPoints(points, count);
    // Same rule as in GetEnvelope: no points means a null pointer.
    if (*count == 0)
        *points = nullptr;
}

// Sets neither changed flag and does not compute the expanded envelope again.
void CHarrierEnvelopeWrapper::SetSynchronisationPoints(const DWORD* points, DWORD count)
{
    m_EnvelopeData.SetSynchronisationPoints(points, count);
}

// The number is held in the set and in the envelope data, and operator== compares both, so they
// are changed together. The second argument has no effect.
void CHarrierEnvelopeWrapper::SetSetNumber(BYTE set, int)
{
    m_Set.SetSet(set);
    m_EnvelopeData.SetSet(set);
}

void CHarrierEnvelopeWrapper::SetSetNumberFromByte0()
{
    COMMONAE_ASSERT("not implemented");
}

WORD CHarrierEnvelopeWrapper::GetNumberSamples() const
{
    return static_cast<WORD>(m_EnvelopeData.GetNumberSamples());
}

int CHarrierEnvelopeWrapper::GetMeasurementTime(int index) const
{
    // A set without parameters gives 0, the same value as an index that is not supported.
    if (index == CommonEnvelopeEnums::CurrentValue)
        return m_Set.GetSetParams() != nullptr ? m_Set.GetSetParams()->GetMeasurementTime() : 0;
    if (index == CommonEnvelopeEnums::MinimumValue || index == CommonEnvelopeEnums::MaximumValue)
        COMMONAE_ASSERT("not implemented");
    else
        COMMONAE_ASSERT("invalid");
    return 0;
}

// The current duration is that of the envelope data, not the one held by the set's supervision;
// the other two come from the range records.
DWORD CHarrierEnvelopeWrapper::GetEnvelopeDuration(int index) const
{
    switch (index) {
    case CommonEnvelopeEnums::MinimumValue:
        return m_MinimumEnvelope.GetEnvelopeDuration();
    case CommonEnvelopeEnums::MaximumValue:
        return m_MaximumEnvelope.GetEnvelopeDuration();
    case CommonEnvelopeEnums::CurrentValue:
        return m_EnvelopeData.GetEnvelopeDuration();
    default:
        COMMONAE_ASSERT("invalid type");
        return 0;
    }
}

namespace {

// The value of index 0 (minimum record), 1 (maximum record) or 2 (the set's supervision).
template <typename Getter>
double ParameterOf(int index, const Harrier::CEnvelope& minimum, const Harrier::CEnvelope& maximum,
                   const Harrier::CEnvelope* current, bool assertWithoutCurrent, Getter getter)
{
    if (index == CommonEnvelopeEnums::MinimumValue)
        return getter(minimum);
    if (index == CommonEnvelopeEnums::MaximumValue)
        return getter(maximum);
    if (index == CommonEnvelopeEnums::CurrentValue && current != nullptr)
        return getter(*current);
    // A wrong index asserts in any case; a missing supervision asserts only if the caller asked
    // for it. Both give 0.0.
    if (index != CommonEnvelopeEnums::CurrentValue || assertWithoutCurrent)
        COMMONAE_ASSERT("invalid Type");
    return 0.0;
}

}  // namespace

// Asking for the current offset of a set without supervision asserts, while the two limit getters
// below quietly return 0.0.
double CHarrierEnvelopeWrapper::GetHorizontalOffset(int index) const
{
    return ParameterOf(index, m_MinimumEnvelope, m_MaximumEnvelope, FindEnvelope(), true,
                       [](const Harrier::CEnvelope& e) { return e.GetHorizontalOffset(); });
}

double CHarrierEnvelopeWrapper::GetUpperLimit(int index) const
{
    return ParameterOf(index, m_MinimumEnvelope, m_MaximumEnvelope, FindEnvelope(), false,
                       [](const Harrier::CEnvelope& e) { return e.GetUpperLimit(); });
}

double CHarrierEnvelopeWrapper::GetLowerLimit(int index) const
{
    return ParameterOf(index, m_MinimumEnvelope, m_MaximumEnvelope, FindEnvelope(), false,
                       [](const Harrier::CEnvelope& e) { return e.GetLowerLimit(); });
}

}  // namespace CommonAE
