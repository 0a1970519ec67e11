/*
 * Holds the envelope of a set together with its parameters and the minimum and maximum records
 * that bound them, and converts all this to and from module records. Decode collects the blocks of
 * a set in one transfer buffer, then passes the parameters through SetParams and the samples
 * through SetDataBytes, which also derives the expanded envelope. Encode sends from the same
 * buffer, position and block counter, so a container runs one transfer in one direction at a time.
 * The range records should be decoded before the set, because samples are taken only while all
 * three records are valid. Edits of the expanded envelope are worked back into the envelope, and
 * the expanded one is then computed again from it.
 */
#include "vqlib/vqprt/osprey/EnvelopeContainer.h"

#include "vqlib/vqprt/osprey/OspreyLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Osprey {

namespace {

// Top of the sample scale: a limit of 100 percent corresponds to 200, so 25 percent is 50 sample
// steps.
constexpr int kFullScale = 200;
// The last block's sample bytes are counted in steps of this many bytes.
constexpr UINT kLastBlockStep = 64;

// Record offsets.
constexpr UINT kMeasurementTimeOffset = 2;
constexpr UINT kEnvelopeFlagOffset = 18;
constexpr UINT kUpperLimitOffset = 20;
constexpr UINT kLowerLimitOffset = 21;
constexpr UINT kHorizontalOffsetOffset = 22;
constexpr UINT kDurationOffset = 28;
constexpr BYTE kEnvelopeOn = 0x01;

// Returned by reference for indices out of range, so both objects must outlive the call; a local
// value would leave the caller a dangling reference.
const SEnvelopeSample kZeroSample{0, 0};
const double kZeroValue = 0;

// Little-endian and independent of the alignment of `in`. The casts come before the shifts because
// a BYTE promotes to signed int, where a top byte of 0x80 or more shifted by 24 would not fit.
DWORD ReadDword(const BYTE* in)
{
    return static_cast<DWORD>(in[0]) | static_cast<DWORD>(in[1]) << 8 | static_cast<DWORD>(in[2]) << 16 |
           static_cast<DWORD>(in[3]) << 24;
}

// trunc(value + 0.5) within 0..maximum.
int RoundedWithin(double value, int maximum)
{
    const double rounded = value + 0.5;
    // Written as a negation so that a NaN also ends here as 0 instead of reaching the cast to int.
    if (!(rounded > 0))
        return 0;
    return rounded >= maximum ? maximum : static_cast<int>(rounded);
}

// out[s] = the minimum (or maximum) of values[s - d .. s + d] that exist: a monotonic queue, so
// the cost does not grow with the window.
std::vector<BYTE> WindowExtreme(const std::vector<BYTE>& values, size_t d, bool minimum)
{
    const size_t n = values.size();
    std::vector<BYTE> out(n);
    std::vector<size_t> queue(n);  // indices whose values are monotonic from head to tail
    size_t head = 0;
    size_t tail = 0;
    size_t next = 0;
    for (size_t s = 0; s < n; ++s) {
        const size_t high = std::min(n - 1, s + d);
        for (; next <= high; ++next) {
            // An older value that is no better than the new one can't be the extreme of a later
            // window, since the new one stays in range longer. Dropping it keeps the best value at
            // the head.
            while (tail > head &&
                   (minimum ? values[queue[tail - 1]] >= values[next] : values[queue[tail - 1]] <= values[next]))
                --tail;
            queue[tail++] = next;
        }
        const size_t low = s >= d ? s - d : 0;
        // Indices left of the window leave at the head. The queue can't run empty here, because
        // the newest index entered is at least s.
        while (queue[head] < low)
            ++head;
        out[s] = values[queue[head]];
    }
    return out;
}

// The field value is the array index, so the texts must stay in the order of the EField values.
const char* FieldText(int field)
{
    static const char* const kTexts[] = {"InvalidMeasurement Intervall", "InvalidDuration Intervall",
                                         "InvalidHorizontal Intervall", "InvalidUpperLimit Intervall",
                                         "InvalidLowerLimit Intervall"};
    return kTexts[field];
}

template <class T>
bool Within(const T& value, const T& minimum, const T& maximum)
{
    return minimum <= value && value <= maximum;
}

}  // namespace

CEnvelopeContainer::CEnvelopeContainer() = default;

CEnvelopeContainer::CEnvelopeContainer(const CEnvelopeContainer& other)
{
    *this = other;
}

CEnvelopeContainer& CEnvelopeContainer::operator=(const CEnvelopeContainer& other)
{
    // Without this exit a self-assignment would clear the change flags and break off a running
    // transfer.
    if (&other == this)
        return *this;
    for (int index = 0; index < eIndexCount; ++index) {
        m_Params[index] = other.m_Params[index];
        // The raw records are copied too, because Encode sends the header bytes it does not
        // rewrite as they stand in the set's record.
        m_RawRecord[index] = other.m_RawRecord[index];
    }
    m_NumberSamples = other.m_NumberSamples;
    m_SetNumber = other.m_SetNumber;
    m_Byte0Set = other.m_Byte0Set;
    m_Disabled = other.m_Disabled;
    m_Envelope = other.m_Envelope;
    m_ExpandedEnvelope = other.m_ExpandedEnvelope;
    // The copy starts unchanged and without a transfer, whatever the source was doing; sending
    // from it begins with Encode and `first` set.
    m_ParamsChanged = 0;
    m_EnvelopeChanged = 0;
    m_TransferPosition = 0;
    m_TransferLength = 0;
    m_BlockCounter = 0;
    m_Sending = false;
    return *this;
}

CEnvelopeContainer::~CEnvelopeContainer() = default;

// --- Records -------------------------------------------------------------------------------------

CEnvelopeContainer::SParams CEnvelopeContainer::ParamsOf(const BYTE* record)
{
    // Reads up to byte 31, so callers check the length before. Limits are stored in half steps (25
    // gives 12.5) and the offset in hundredths, low byte first (0xF4 0x01 is 500, which gives
    // 5.0). `valid` is left to SetParams.
    SParams params;
    params.measurementTime = record[kMeasurementTimeOffset];
    params.duration = ReadDword(record + kDurationOffset);
    params.horizontalOffset = (record[kHorizontalOffsetOffset] | record[kHorizontalOffsetOffset + 1] << 8) * 0.01;
    params.upperLimit = record[kUpperLimitOffset] * 0.5;
    params.lowerLimit = record[kLowerLimitOffset] * 0.5;
    return params;
}

// Returns the number of the block wanted next, 0 when the record is complete, or kDecodeFailed.
BYTE CEnvelopeContainer::Decode(BYTE set, int index, const BYTE* record, UINT length)
{
    if (!IsIndex(index)) {
        OSPREY_CHECK_LOG("IsIndex(index)", "invalid record index %d", index);
        return kDecodeFailed;
    }
    // Cleared before the length check and set again by SetParams, so the set counts as invalid
    // from the first block of a read until its last block has been accepted.
    m_Params[index].valid = 0;
    // Nothing was taken, so the unchanged counter names the block that is still wanted.
    if (record == nullptr || length < kShortRecordSize)
        return m_BlockCounter;
    if (index == eSet)
        return DecodeSetBlock(set, record, length);

    const SParams params = ParamsOf(record);
    // A range record comes in one piece, so there is no next block and 0 reports success.
    m_BlockCounter = 0;
    if (SetParams(index, params.measurementTime, params.duration, params.horizontalOffset, params.lowerLimit,
                  params.upperLimit) != 0)
        m_RawRecord[index].assign(record, record + length);
    else
        m_BlockCounter = kDecodeFailed;
    return m_BlockCounter;
}

// Appends the samples of one block behind the header area of the transfer buffer and interprets
// the whole record once the last block is in. A record of the short size has no transfer flags and
// no samples: it counts as first and last block at once and gives an empty envelope.
BYTE CEnvelopeContainer::DecodeSetBlock(BYTE set, const BYTE* record, UINT length)
{
    m_Byte0Set = record[0];
    m_Sending = false;
    const bool shortRecord = length == kShortRecordSize;
    const BYTE flags = shortRecord ? 0 : record[kTransferFlagsOffset];
    const BYTE block = flags & kTransferFlagsBlockMask;
    const bool last = shortRecord || (flags & kTransferFlagsLastBlock) != 0;
    // Block 0 restarts the transfer at any time, also after a failure, and drops what had been
    // collected.
    if (shortRecord || block == 0) {
        m_TransferPosition = kHeaderSize;
        m_BlockCounter = 0;
        CreateTransferBuffer();
    }
    if (length > kHeaderSize && m_RawRecord[eSet].empty()) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "CEnvelopeContainer::Decode() no Buffer available");
        return kDecodeFailed;
    }
    // The counter holds the block number expected now. After a failure it keeps kDecodeFailed, so
    // following blocks are refused too until a new start resets it.
    if (!shortRecord && (m_BlockCounter == kDecodeFailed || block != m_BlockCounter)) {
        m_BlockCounter = kDecodeFailed;  // a block out of order
        return kDecodeFailed;
    }
    if (length > kHeaderSize) {
        const UINT bytes = length - kHeaderSize;
        // The position stays within the buffer size, so the subtraction can't wrap, and comparing
        // with the space left avoids a sum that could.
        if (bytes > kTransferBufferSize - m_TransferPosition) {
            // Nothing taken: the same block is asked for again (the protocol bounds the repeats).
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "CEnvelopeContainer::Decode() DataBuffer to small");
            return m_BlockCounter;
        }
        std::memcpy(m_RawRecord[eSet].data() + m_TransferPosition, record + kHeaderSize, bytes);
        m_TransferPosition += bytes;
        ++m_BlockCounter;
    } else if (!last) {
        // A block that is neither the last nor carries samples cannot move the transfer on.
        m_BlockCounter = kDecodeFailed;
        return kDecodeFailed;
    }
    if (!last)
        return m_BlockCounter;

    const SParams params = ParamsOf(record);
    // The parameters come from the header of the last block; the headers of earlier blocks are not
    // evaluated.
    if (SetParams(eSet, params.measurementTime, params.duration, params.horizontalOffset, params.lowerLimit,
                  params.upperLimit) == 0)
        return kDecodeFailed;
    BYTE* buffer = m_RawRecord[eSet].data();
    // The header is kept for a later Encode, which rewrites just some of its bytes and sends the
    // others as received.
    std::memcpy(buffer, record, std::min(length, kHeaderSize));
    // The short copy brings no flag byte, so one left by an earlier transfer is cleared.
    if (shortRecord)
        buffer[kTransferFlagsOffset] = 0;
    m_TransferLength = m_TransferPosition;
    m_BlockCounter = 0;
    m_Disabled = (record[kEnvelopeFlagOffset] & kEnvelopeOn) == 0 ? 1 : 0;
    // The samples are read from the buffer, not from `record`, which holds the last block alone.
    // This works because SetDataBytes writes to the envelopes and leaves the buffer untouched.
    SetDataBytes(set, buffer + kHeaderSize, (m_TransferPosition - kHeaderSize) / 2);
    return 0;
}

// Takes a complete record in one call, without block numbers. With both range records valid the
// parameters are checked against them; otherwise they are stored unchecked, and the range is
// declared valid afterwards so that SetDataBytes accepts the samples. Returns 1 on success, else
// 0.
int CEnvelopeContainer::DecodeXML(BYTE set, const BYTE* record, UINT length)
{
    m_Params[eSet].valid = 0;
    if (record == nullptr || length < kHeaderSize) {
        OSPREY_CHECK_LOG("dwLength >= 42", "Size too small");
        return 0;
    }
    if (length > kTransferBufferSize) {
        OSPREY_CHECK_LOG("dwLength <= 4096", "record of %u bytes does not fit into the transfer buffer", length);
        return 0;
    }
    m_Byte0Set = record[0];
    m_Sending = false;
    CreateTransferBuffer();
    std::memcpy(m_RawRecord[eSet].data(), record, length);
    const SParams params = ParamsOf(record);
    if (SetParams(eSet, params.measurementTime, params.duration, params.horizontalOffset, params.lowerLimit,
                  params.upperLimit) == 0)
        return 0;
    m_Disabled = (record[kEnvelopeFlagOffset] & kEnvelopeOn) == 0 ? 1 : 0;
    m_TransferPosition = m_TransferLength = length;
    if (m_Params[eMinimum].valid == 0 || m_Params[eMaximum].valid == 0) {
        // An envelope file carries neither record: the values held count as the range.
        m_Params[eMinimum].valid = 1;
        m_Params[eMaximum].valid = 1;
    }
    const int result = SetDataBytes(set, record + kHeaderSize, (length - kHeaderSize) / 2);
    // SetDataBytes may have cut the envelope at crossing curves, so the length follows the samples
    // kept.
    m_TransferPosition = m_TransferLength = kHeaderSize + 2u * m_NumberSamples;
    return result;
}

// Writes the next block to `destination` and returns its size, or 0 when there is nothing to send.
// `first` starts a transfer and puts the current values into the buffer; the following calls
// continue from m_TransferPosition, so changes made in between don't reach the blocks still to
// come.
UINT CEnvelopeContainer::Encode(int* lastBlock, BYTE* destination, UINT capacity, int first)
{
    if (lastBlock != nullptr)
        *lastBlock = 0;
    if (IsValid() == 0 || destination == nullptr || capacity <= 40)
        return 0;
    if (m_RawRecord[eSet].empty()) {
        OSPREY_CHECK_LOG("m_pRawRecord[2]", "impossible");
        CreateTransferBuffer();
    }
    BYTE* buffer = m_RawRecord[eSet].data();
    if (first != 0) {
        m_BlockCounter = 0;
        m_TransferPosition = kHeaderSize;
        buffer[0] = m_Byte0Set;
        // The bit on the wire means enabled, the inverse of m_Disabled; the other bits of the byte
        // are preserved.
        buffer[kEnvelopeFlagOffset] =
            static_cast<BYTE>((buffer[kEnvelopeFlagOffset] & ~kEnvelopeOn) | (m_Disabled != 0 ? 0 : kEnvelopeOn));
        const SParams& set = m_Params[eSet];
        // Inverse of ParamsOf: 12.5 goes out as 25, and an offset of 5.0 as 500. Rounding matters
        // because a division by 0.01 may land just below the whole number, which a plain cast
        // would cut to 499.
        buffer[kUpperLimitOffset] = static_cast<BYTE>(RoundedWithin(set.upperLimit * 2, 255));
        buffer[kLowerLimitOffset] = static_cast<BYTE>(RoundedWithin(set.lowerLimit * 2, 255));
        const int horizontal = RoundedWithin(set.horizontalOffset / 0.01, 0xFFFF);
        buffer[kHorizontalOffsetOffset] = static_cast<BYTE>(horizontal & 0xFF);
        buffer[kHorizontalOffsetOffset + 1] = static_cast<BYTE>(horizontal >> 8);
        const UINT bytes = 2u * m_NumberSamples;
        // Relies on SEnvelopeSample being two bytes, lower then upper, the same order as in the
        // record. The sample limit checked in SetDataBytes keeps the copy inside the buffer.
        if (bytes > 0)
            std::memcpy(buffer + kHeaderSize, m_Envelope.data(), bytes);
        m_TransferLength = kHeaderSize + bytes;
        // The last block is padded with zeros from the buffer.
        std::fill(buffer + m_TransferLength, buffer + kTransferBufferSize, BYTE{0});
        m_Sending = true;
    } else if (!m_Sending) {
        return 0;  // no transfer started, or its last block has gone
    }

    std::memcpy(destination, buffer, kShortRecordSize);
    if (capacity <= kHeaderSize)
        return kShortRecordSize;  // the header is all that fits

    destination[kTransferFlagsOffset] =
        static_cast<BYTE>(kTransferFlagsFromPC | (m_BlockCounter & kTransferFlagsBlockMask));
    ++m_BlockCounter;
    const UINT room = capacity - kHeaderSize;
    const UINT left = m_TransferLength - m_TransferPosition;
    UINT carried = room;
    // With 200 bytes left and enough room the block carries 192 + 64 = 256 bytes, the last 56 of
    // them zeros. With nothing left it still carries 64 zero bytes, so an empty envelope also gets
    // a last block.
    if (left <= room) {
        // The last block carries whole steps of 64 bytes and one more (64 left go as 128), never
        // beyond the room given or the transfer buffer.
        carried =
            std::min({(left & ~(kLastBlockStep - 1)) + kLastBlockStep, room, kTransferBufferSize - m_TransferPosition});
        destination[kTransferFlagsOffset] |= kTransferFlagsLastBlock;
        if (lastBlock != nullptr)
            *lastBlock = 1;
        // The padding moves the position past m_TransferLength, so `left` would wrap on another
        // call; ending the transfer here makes that call return 0.
        m_Sending = false;
    }
    std::memcpy(destination + kHeaderSize, buffer + m_TransferPosition, carried);
    m_TransferPosition += carried;
    return carried + kHeaderSize;
}

void CEnvelopeContainer::CreateTransferBuffer()
{
    if (m_RawRecord[eSet].empty())
        m_RawRecord[eSet].assign(kTransferBufferSize, 0);
}

// --- Envelope and parameters ---------------------------------------------------------------------

int CEnvelopeContainer::SetData(BYTE set, const SEnvelopeSample* samples, DWORD count)
{
    if (IsValid() == 0 || (samples == nullptr && count > 0))
        return 0;
    // Refused before the allocation, where 2 * count could wrap for a very large count.
    if (count > kMaxSamples)
        return SetDataBytes(set, nullptr, count);  // refused there
    std::vector<BYTE> bytes(2u * count);
    for (DWORD i = 0; i < count; ++i) {
        bytes[2 * i] = samples[i].lower;
        bytes[2 * i + 1] = samples[i].upper;
    }
    return SetDataBytes(set, bytes.data(), count);
}

// Replaces the envelope by `count` pairs of lower and upper byte. Afterwards m_Envelope,
// m_ExpandedEnvelope and m_NumberSamples agree in size, which the index arithmetic of the other
// methods depends on. `bytes` may be null only with a count of 0.
int CEnvelopeContainer::SetDataBytes(BYTE set, const BYTE* bytes, DWORD count)
{
    if (IsValid() == 0)
        return 0;
    if (count > kMaxSamples) {
        OSPREY_CHECK_LOG("nNumberSamples <= 2027", "%u samples do not fit into the transfer buffer", count);
        return 0;
    }
    m_EnvelopeChanged = 0;
    m_SetNumber = set;
    m_Envelope.resize(count);
    for (DWORD i = 0; i < count; ++i)
        m_Envelope[i] = SEnvelopeSample{bytes[2 * i], bytes[2 * i + 1]};
    // The envelope ends before the first sample whose curves cross.
    DWORD kept = count;
    // For the pairs (10,50), (20,60), (70,40), (30,80) the third crosses, so two samples are kept
    // and the valid fourth is dropped as well.
    for (DWORD i = 0; i < count; ++i) {
        if (m_Envelope[i].upper < m_Envelope[i].lower) {
            kept = i;
            break;
        }
    }
    m_Envelope.resize(kept);
    // Must be set before CalculateEnvelope, which takes its size and the window width from this
    // count.
    m_NumberSamples = static_cast<WORD>(kept);
    CheckEnvelope();
    m_ExpandedEnvelope.resize(kept);
    if (kept > 0)
        CalculateEnvelope();
    return 1;
}

// Compares the set's value with the range, bounds included, whichever record was changed last.
bool CEnvelopeContainer::FieldInRange(EField field) const
{
    const SParams& minimum = m_Params[eMinimum];
    const SParams& maximum = m_Params[eMaximum];
    const SParams& set = m_Params[eSet];
    switch (field) {
    case eMeasurementField:
        return Within(set.measurementTime, minimum.measurementTime, maximum.measurementTime);
    case eDurationField:
        return Within(set.duration, minimum.duration, maximum.duration);
    case eHorizontalField:
        return Within(set.horizontalOffset, minimum.horizontalOffset, maximum.horizontalOffset);
    case eUpperField:
        return Within(set.upperLimit, minimum.upperLimit, maximum.upperLimit);
    case eLowerField:
        return Within(set.lowerLimit, minimum.lowerLimit, maximum.lowerLimit);
    }
    return false;
}

bool CEnvelopeContainer::StoreField(int index, EField field, const SParams& params)
{
    SParams& target = m_Params[index];
    const SParams old = target;
    switch (field) {
    case eMeasurementField:
        target.measurementTime = params.measurementTime;
        break;
    case eDurationField:
        target.duration = params.duration;
        break;
    case eHorizontalField:
        target.horizontalOffset = params.horizontalOffset;
        break;
    case eUpperField:
        target.upperLimit = params.upperLimit;
        break;
    case eLowerField:
        target.lowerLimit = params.lowerLimit;
        break;
    }
    if (FieldInRange(field))
        return true;
    const int valid = target.valid;
    target = old;  // only this field differs from the old values
    target.valid = valid;
    return false;
}

int CEnvelopeContainer::SetParams(int index, int measurementTime, DWORD duration, double horizontalOffset,
                                  double lowerLimit, double upperLimit)
{
    if (!IsIndex(index))
        return 0;
    SParams params;
    params.measurementTime = measurementTime;
    params.duration = duration;
    params.horizontalOffset = horizontalOffset;
    params.upperLimit = upperLimit;
    params.lowerLimit = lowerLimit;
    // Marked valid before the test, so IsValid tells whether the other two records are there. If
    // one is missing there is no full range to compare with, and the values are stored unchecked.
    m_Params[index].valid = 1;
    m_ParamsChanged = 0;
    if (IsValid() == 0) {
        params.valid = 1;
        m_Params[index] = params;
        return 1;
    }
    for (const EField field : {eMeasurementField, eDurationField, eHorizontalField, eUpperField, eLowerField}) {
        // Fields are stored one by one, so those before a refused field keep their new values; the
        // record is marked invalid to show that it is not usable as a whole.
        if (!StoreField(index, field, params)) {
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "%s", FieldText(field));
            m_Params[index].valid = 0;
            return 0;
        }
    }
    return 1;
}

// This setter and the four below store a value within the range but neither set the change flag
// nor recompute the expanded envelope; the Change methods do that on top.
int CEnvelopeContainer::SetMeasurementTime(int index, int value)
{
    SParams params;
    params.measurementTime = value;
    return IsIndex(index) && StoreField(index, eMeasurementField, params) ? 1 : 0;
}

int CEnvelopeContainer::SetEnvelopeDuration(int index, DWORD value)
{
    SParams params;
    params.duration = value;
    return IsIndex(index) && StoreField(index, eDurationField, params) ? 1 : 0;
}

int CEnvelopeContainer::SetHorizontalOffset(int index, double value)
{
    SParams params;
    params.horizontalOffset = value;
    return IsIndex(index) && StoreField(index, eHorizontalField, params) ? 1 : 0;
}

int CEnvelopeContainer::SetUpperLimit(int index, double value)
{
    SParams params;
    params.upperLimit = value;
    return IsIndex(index) && StoreField(index, eUpperField, params) ? 1 : 0;
}

int CEnvelopeContainer::SetLowerLimit(int index, double value)
{
    SParams params;
    params.lowerLimit = value;
    return IsIndex(index) && StoreField(index, eLowerField, params) ? 1 : 0;
}

int CEnvelopeContainer::ChangeHorizontalOffset(double value, int index)
{
    if (IsValid() == 0 || !IsIndex(index) || SetHorizontalOffset(index, value) == 0)
        return 0;
    m_ParamsChanged = 1;
    // The expanded envelope depends on the set's offset and limits, so a change to a range record
    // needs no new calculation.
    if (index == eSet && !m_ExpandedEnvelope.empty())
        CalculateEnvelope();
    return 1;
}

int CEnvelopeContainer::ChangeUpperLimit(double value, int index)
{
    if (IsValid() == 0 || !IsIndex(index) || SetUpperLimit(index, value) == 0)
        return 0;
    m_ParamsChanged = 1;
    if (index == eSet && !m_ExpandedEnvelope.empty())
        CalculateEnvelope();
    return 1;
}

int CEnvelopeContainer::ChangeLowerLimit(double value, int index)
{
    if (IsValid() == 0 || !IsIndex(index) || SetLowerLimit(index, value) == 0)
        return 0;
    m_ParamsChanged = 1;
    if (index == eSet && !m_ExpandedEnvelope.empty())
        CalculateEnvelope();
    return 1;
}

void CEnvelopeContainer::Disable(int flag)
{
    const int disabled = flag != 0 ? 1 : 0;
    // Compared after reducing the flag to 0 or 1, so disabling twice, even with different nonzero
    // flags, does not count as a change.
    if (disabled != m_Disabled)
        m_ParamsChanged = 1;
    m_Disabled = disabled;
}

void CEnvelopeContainer::ResetChangedFlags()
{
    m_ParamsChanged = 0;
    m_EnvelopeChanged = 0;
}

// Number of neighbours on either side that the horizontal offset covers, from 1 to the sample
// count. 1000 samples, a duration of 2000 and an offset of 0.5 give 1000 / 20 * 0.5 + 0.5 = 25.5,
// so 25. A duration of 0 would divide by zero and yields 1.
DWORD CEnvelopeContainer::WindowHalfWidth() const
{
    const DWORD duration = m_Params[eSet].duration;
    if (duration == 0)
        return 1;
    const double width = m_NumberSamples / (duration / 100.0) * m_Params[eSet].horizontalOffset + 0.5;
    if (!(width >= 1))
        return 1;
    return width >= m_NumberSamples ? std::max<DWORD>(m_NumberSamples, 1) : static_cast<DWORD>(width);
}

// The limit as sample steps: 10 percent gives 20. With `zeroIsFull` a limit of 0 counts as 100
// percent, which opens the expanded curve to the end of the scale.
int CEnvelopeContainer::UpperTolerance(bool zeroIsFull) const
{
    const double limit = m_Params[eSet].upperLimit;
    return RoundedWithin((zeroIsFull && limit == 0 ? 100.0 : limit) * kFullScale / 100, kFullScale);
}

int CEnvelopeContainer::LowerTolerance(bool zeroIsFull) const
{
    const double limit = m_Params[eSet].lowerLimit;
    return RoundedWithin((zeroIsFull && limit == 0 ? 100.0 : limit) * kFullScale / 100, kFullScale);
}

// Widens the envelope by the window and the tolerances. With d = 1, lower values 60, 50, 70 and a
// tolerance of 20, the middle sample gets 50 - 20 = 30; upper values 100, 120, 110 give it 120 +
// 20 = 140.
void CEnvelopeContainer::CalculateEnvelope()
{
    const size_t n = m_NumberSamples;
    m_ExpandedEnvelope.resize(n);
    if (n == 0)
        return;
    const size_t d = WindowHalfWidth();
    const int upperTolerance = UpperTolerance(true);
    const int lowerTolerance = LowerTolerance(true);
    std::vector<BYTE> lower(n);
    std::vector<BYTE> upper(n);
    for (size_t i = 0; i < n; ++i) {
        lower[i] = m_Envelope[i].lower;
        upper[i] = m_Envelope[i].upper;
    }
    const std::vector<BYTE> lowest = WindowExtreme(lower, d, true);
    const std::vector<BYTE> highest = WindowExtreme(upper, d, false);
    for (size_t i = 0; i < n; ++i) {
        // Sample bytes can exceed 200, so the value is capped before the subtraction; the upper
        // curve is capped after its addition.
        const int low = std::min<int>(lowest[i], kFullScale) - lowerTolerance;
        const int high = highest[i] + upperTolerance;
        m_ExpandedEnvelope[i].lower = static_cast<BYTE>(std::max(low, 0));
        m_ExpandedEnvelope[i].upper = static_cast<BYTE>(std::min(high, kFullScale));
    }
}

// Edits the expanded envelope from `first` on, its upper curve in mode 0 and its lower curve in
// mode 1, and derives the envelope from the result. The expanded curve is then computed again, so
// it can differ from the values passed in: a single raised sample, narrower than the window, can
// vanish.
int CEnvelopeContainer::ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_ENVELOPE,
                 "ChangeEnvelope(Mode=%d, FirstChangedSamplePos=%u, pChangedSamples=0x%llX, NumberChangedSamples=%u) "
                 "called",
                 mode, first, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(values)), count);
    if (IsValid() == 0)
        return 0;
    CheckEnvelope();
    const DWORD n = m_NumberSamples;
    // `first` is tested before n - first is formed, so the subtraction can't wrap, and no sum of
    // the two arguments is needed.
    if (first > n || count > n - first || (values == nullptr && count > 0) || (mode != 0 && mode != 1))
        return 0;
    const int upperTolerance = UpperTolerance(false);
    const int lowerTolerance = LowerTolerance(false);
    if (mode == 0) {
        // Leaves room for both tolerances: with 20 each, an upper value below 40 is raised to 40,
        // and a lower value above 160 is reduced to 160.
        const int floor = std::min(upperTolerance + lowerTolerance, kFullScale);
        for (DWORD i = 0; i < count; ++i)
            m_ExpandedEnvelope[first + i].upper = static_cast<BYTE>(std::clamp<int>(values[i], floor, kFullScale));
    } else {
        const int ceiling = std::max(kFullScale - upperTolerance - lowerTolerance, 0);
        for (DWORD i = 0; i < count; ++i)
            m_ExpandedEnvelope[first + i].lower = static_cast<BYTE>(std::min<int>(values[i], ceiling));
    }
    LogExpandedEnvelope(first, count);

    // The envelope follows the edited range widened by the window.
    const DWORD d = WindowHalfWidth();
    // An edited sample lies in the window of its neighbours up to d away, so their envelope values
    // change too.
    const DWORD begin = first > d ? first - d : 0;
    const DWORD end = static_cast<DWORD>(std::min<uint64_t>(uint64_t{first} + count + d, n));
    std::vector<BYTE> edited(n);
    for (DWORD i = 0; i < n; ++i)
        edited[i] = mode == 0 ? m_ExpandedEnvelope[i].upper : m_ExpandedEnvelope[i].lower;
    // Uses the opposite extreme of CalculateEnvelope, because this step undoes the widening. With
    // d = 1, a tolerance of 20 and edited upper values 140, 140, 100, 140, the dip at sample 2
    // sets the envelope's upper value to 80 at samples 1 to 3.
    const std::vector<BYTE> extreme = WindowExtreme(edited, d, mode == 0);
    for (DWORD s = begin; s < end; ++s) {
        SEnvelopeSample& sample = m_Envelope[s];
        if (mode == 0) {
            sample.upper = static_cast<BYTE>(std::clamp(extreme[s] - upperTolerance, 0, kFullScale));
            // The other curve gives way where the edited one would cross it, which keeps lower at
            // or below upper.
            sample.lower = std::min(sample.lower, sample.upper);
        } else {
            sample.lower = static_cast<BYTE>(std::min(extreme[s] + lowerTolerance, kFullScale));
            sample.upper = std::max(sample.upper, sample.lower);
        }
    }
    CalculateEnvelope();
    CheckEnvelope();
    m_EnvelopeChanged = 1;
    return 1;
}

void CEnvelopeContainer::CheckEnvelope()
{
    for (size_t i = 0; i < m_Envelope.size(); ++i) {
        if (m_Envelope[i].upper < m_Envelope[i].lower) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_ERROR, "Envelope LowerLimit is grater than UpperLimit (Sample: %d)",
                         static_cast<int>(i));
            // A crossed sample is replaced by the full range 0 to 200, so it no longer restricts
            // anything.
            m_Envelope[i] = SEnvelopeSample{0, static_cast<BYTE>(kFullScale)};
        }
    }
}

void CEnvelopeContainer::LogExpandedEnvelope(DWORD first, DWORD count) const
{
    const DWORD n = m_NumberSamples;
    // A count of 0 means everything from `first` to the end.
    if (count == 0)
        count = first <= n ? n - first : 0;
    // The level is tested before the loop, so a switched-off log costs no pass over the samples.
    if (first > n || count > n - first || !PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_ENVELOPE))
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_ENVELOPE, "Dumping ExpandedEnvelope [%u,%u] NumberSamples: %u\tTotalNumberSamples: %u",
                 first, first + count, count, n);
    for (DWORD i = first; i < first + count; ++i)
        PROTOCOL_LOG(PROTOCOL_LEVEL_ENVELOPE, "Sample[%u]\t\tLowerLimit=%d\t\tUpperLimit=%d", i,
                     m_ExpandedEnvelope[i].lower, m_ExpandedEnvelope[i].upper);
}

// --- Read access ---------------------------------------------------------------------------------

void CEnvelopeContainer::GetEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    if (samples != nullptr)
        *samples = m_Envelope.empty() ? nullptr : m_Envelope.data();
    if (count != nullptr)
        *count = m_NumberSamples;
}

void CEnvelopeContainer::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    if (samples != nullptr)
        *samples = m_ExpandedEnvelope.empty() ? nullptr : m_ExpandedEnvelope.data();
    if (count != nullptr)
        *count = static_cast<WORD>(m_ExpandedEnvelope.size());
}

const SEnvelopeSample& CEnvelopeContainer::GetSampleAt(DWORD sample) const
{
    return sample < m_Envelope.size() ? m_Envelope[sample] : kZeroSample;
}

const SEnvelopeSample& CEnvelopeContainer::GetExpandedSampleAt(DWORD sample) const
{
    return sample < m_ExpandedEnvelope.size() ? m_ExpandedEnvelope[sample] : kZeroSample;
}

// The set number kept here and byte 0 of the record are separate values. Encode sends byte 0, so
// without `alsoByte0` the record goes out with its former number.
void CEnvelopeContainer::SetSetNumber(BYTE set, int alsoByte0)
{
    m_SetNumber = set;
    if (alsoByte0 != 0)
        m_Byte0Set = set;
}

void CEnvelopeContainer::SetSetNumberFromByte0()
{
    m_SetNumber = m_Byte0Set;
    // The zero is stored all the same; the check just logs it.
    if (m_Byte0Set == 0)
        OSPREY_CHECK_LOG("m_nByte0Set", "Byte 0 must not be zero!");
}

int CEnvelopeContainer::GetMeasurementTime(int index) const
{
    return IsIndex(index) ? m_Params[index].measurementTime : 0;
}

DWORD CEnvelopeContainer::GetEnvelopeDuration(int index) const
{
    return IsIndex(index) ? m_Params[index].duration : 0;
}

const double& CEnvelopeContainer::GetHorizontalOffset(int index) const
{
    return IsIndex(index) ? m_Params[index].horizontalOffset : kZeroValue;
}

const double& CEnvelopeContainer::GetUpperLimit(int index) const
{
    return IsIndex(index) ? m_Params[index].upperLimit : kZeroValue;
}

const double& CEnvelopeContainer::GetLowerLimit(int index) const
{
    return IsIndex(index) ? m_Params[index].lowerLimit : kZeroValue;
}

// A limit of 0 is reported as 0 here, although CalculateEnvelope treats it as the full scale.
int CEnvelopeContainer::GetUpperLimitInSamples() const
{
    return UpperTolerance(false);
}

int CEnvelopeContainer::GetLowerLimitInSamples() const
{
    return LowerTolerance(false);
}

// True once the minimum, maximum and set records are all accepted; changing, encoding and
// replacing the envelope depend on it.
int CEnvelopeContainer::IsValid() const
{
    return m_Params[eMinimum].valid != 0 && m_Params[eMaximum].valid != 0 && m_Params[eSet].valid != 0 ? 1 : 0;
}

int CEnvelopeContainer::IsIndexValid(int index) const
{
    return IsIndex(index) && m_Params[index].valid != 0 ? 1 : 0;
}

}  // namespace Osprey
