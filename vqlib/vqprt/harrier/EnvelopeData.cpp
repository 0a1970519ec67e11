/*
 * Holds an envelope as pairs of lower and upper sample values with synchronisation points, moves
 * it block by block, and stretches it into a finer curve for display and editing. Encode and
 * Decode share one transfer buffer, so a transfer in one direction must end before the other
 * starts; both begin with block 0. The stretched curve is derived data: GetExpandedEnvelope with
 * tolerances computes it from the samples, and the functions that read or modify expanded points
 * need that call first. The modify functions carry an edit back into the samples and then
 * recompute the curve.
 */
#include "vqlib/vqprt/harrier/EnvelopeData.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <limits>
#include <string>

namespace Harrier {

namespace {

// Samples and synchronisation points each fill a whole number of these blocks in the image.
constexpr UINT kImageBlock = 64;
constexpr DWORD kNoSyncPoint = 0xFAFAFAFA;
// Top of the sample scale: 100 percent corresponds to 200, so one step is half a percent.
constexpr int kMaxValue = 200;

UINT BlockCount(UINT bytes)
{
    // Rounds up: 130 bytes need 3 blocks, 128 need 2, and 0 need none.
    return bytes / kImageBlock + (bytes % kImageBlock != 0 ? 1 : 0);
}

void PutWord(BYTE* out, unsigned value)
{
    // Low byte first; bits above 16 are dropped, so the range must be ensured beforehand.
    out[0] = static_cast<BYTE>(value & 0xFF);
    out[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

unsigned Word(const BYTE* in)
{
    return static_cast<unsigned>(in[0] | (in[1] << 8));
}

// A tolerance in sample values for a limit in percent of the full scale (0 counts as 100 %).
int Tolerance(double percent)
{
    // 10 percent gives 20. As 0 counts as 100 percent, it yields 200, which opens the band over
    // the whole scale.
    const double value = (percent == 0 ? 100.0 : percent) / 100.0 * kMaxValue + 0.5;
    return value > 0 ? static_cast<int>(std::min(value, static_cast<double>(kMaxValue))) : 0;
}

// A tolerance of the edit functions: percent × 2, rounded, within 0..200.
int EditTolerance(double percent)
{
    // Unlike in Tolerance, 0 percent stays 0 here.
    const double value = percent * 2 + 0.5;
    return value > 0 ? static_cast<int>(std::min(value, static_cast<double>(kMaxValue))) : 0;
}

}  // namespace

// All buffers get their full size once; the other methods write by index and never resize them,
// which is why counts are checked against the maximum first.
CEnvelopeData::CEnvelopeData(const char* logID)
    : m_LogID(LogIDOrDefault(logID)), m_Samples(kMaxSamples, SEnvelopeSample{kNoValue, kNoValue}),
      m_Expanded(m_ExpandedSampleBufferSize, SEnvelopeSample{0, 0}),
      m_SyncPoints(kMaxSynchronisationPoints, kNoSyncPoint), m_Transfer(kBufferSize, kNoValue)
{
}

// Delegating first gives the expanded and transfer buffers their size, since the assignment does
// not copy them.
CEnvelopeData::CEnvelopeData(const CEnvelopeData& other) : CEnvelopeData(other.m_LogID)
{
    *this = other;
}

CEnvelopeData& CEnvelopeData::operator=(const CEnvelopeData& other)
{
    if (&other == this)
        return *this;
    m_LogID = other.m_LogID;
    m_Set = other.m_Set;
    m_ID = other.m_ID;
    m_EnvelopeDuration = other.m_EnvelopeDuration;
    m_NumberSamples = other.m_NumberSamples;
    m_NumberSynchronisationPoints = other.m_NumberSynchronisationPoints;
    m_Samples = other.m_Samples;
    m_SyncPoints = other.m_SyncPoints;
    // The old curve belonged to the replaced samples; it has to be computed again before use.
    m_nNumberExpandedSamples = 0;
    return *this;
}

CEnvelopeData::~CEnvelopeData() = default;

// Set and ID stay untouched. Decode relies on this, as it stores them before it clears.
void CEnvelopeData::Clear()
{
    m_EnvelopeDuration = 0;
    m_NumberSamples = 0;
    m_nNumberExpandedSamples = 0;
    m_NumberSynchronisationPoints = 0;
    m_RawLength = 0;
    m_ImageBuilt = false;
    std::fill(m_Samples.begin(), m_Samples.end(), SEnvelopeSample{kNoValue, kNoValue});
    std::fill(m_SyncPoints.begin(), m_SyncPoints.end(), kNoSyncPoint);
    std::fill(m_Transfer.begin(), m_Transfer.end(), kNoValue);
}

// The smallest power of two that is not below duration / 4096. A duration of 10000 needs 2.44 and
// gets 4, so a point at 10000 is sent as 2500; durations up to 4096 get 1. Both directions derive
// the factor from m_EnvelopeDuration, so that must be set first.
WORD CEnvelopeData::GetSyncPointFactor() const
{
    // Kept within 16 bits: the largest factor is 0x8000 (never 0).
    const double needed = m_EnvelopeDuration * 0.000244140625;
    unsigned factor = 1;
    while (factor < needed && factor < 0x8000)
        factor *= 2;
    return static_cast<WORD>(factor);
}

UINT CEnvelopeData::ImageLength(DWORD samples, DWORD points) const
{
    // 100 samples and 3 points take 200 and 6 bytes, hence 4 + 1 blocks or 320 bytes.
    return kImageBlock * (BlockCount(2 * samples) + BlockCount(2 * points));
}

// Call with block 0, 1, 2 and so on until *lastBlock is 1. Block 0 takes a snapshot of the
// envelope into the transfer buffer and the later calls only cut pieces from it, so changes to the
// samples in between do not reach a running transfer.
int CEnvelopeData::Encode(UINT block, BYTE* buffer, UINT bufferSize, UINT* written, int* lastBlock)
{
    *written = 0;
    *lastBlock = 0;
    if (buffer == nullptr || bufferSize < kMaxBlockSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "buffer to small");
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        return 0;
    }
    UINT header = kHeaderSize;
    if (block == 0) {
        // If block 0 is refused, the following blocks must fail too instead of sending an older
        // image.
        m_ImageBuilt = false;
        const UINT length = ImageLength(m_NumberSamples, m_NumberSynchronisationPoints);
        // Without samples there is no interval; an interval beyond 16 bits would come back as
        // a different number of samples.
        if (m_NumberSamples == 0 || m_NumberSamples > kMaxSamples ||
            m_NumberSynchronisationPoints > kMaxSynchronisationPoints || length > kBufferSize ||
            m_EnvelopeDuration / m_NumberSamples > 0xFFFF) {
            HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
            return 0;
        }
        // The padding behind the samples and behind the points thus carries kNoValue rather than
        // remains of an earlier transfer.
        std::fill(m_Transfer.begin(), m_Transfer.end(), kNoValue);
        m_RawLength = length;
        for (DWORD i = 0; i < m_NumberSamples; ++i) {
            m_Transfer[2 * i] = m_Samples[i].lower;
            m_Transfer[2 * i + 1] = m_Samples[i].upper;
        }
        // The division drops the remainder: with factor 4 a point at 1003 is sent as 250 and comes
        // back as 1000.
        const WORD factor = GetSyncPointFactor();
        // The points start on the next full 64-byte block after the samples; TakeImage computes
        // the same position.
        const UINT syncStart = kImageBlock * BlockCount(2 * m_NumberSamples);
        for (DWORD i = 0; i < m_NumberSynchronisationPoints; ++i)
            PutWord(&m_Transfer[syncStart + 2 * i], m_SyncPoints[i] / factor);
        buffer[3] = static_cast<BYTE>(m_EnvelopeDuration & 0xFF);
        buffer[4] = static_cast<BYTE>((m_EnvelopeDuration >> 8) & 0xFF);
        buffer[5] = static_cast<BYTE>((m_EnvelopeDuration >> 16) & 0xFF);
        buffer[6] = static_cast<BYTE>((m_EnvelopeDuration >> 24) & 0xFF);
        // The number of samples is not sent. The receiver gets it from duration / interval: 200
        // samples over 10000 give an interval of 50, and 10000 / 50 is 200 again.
        PutWord(buffer + 7, m_EnvelopeDuration / m_NumberSamples);
        PutWord(buffer + 9, m_NumberSynchronisationPoints);
        PutWord(buffer + 11, factor);
        header = kFirstHeaderSize;
        m_ImageBuilt = true;
    }
    // Every block before this one carried kBlockDataSize image bytes; the longer header of block 0
    // comes on top and does not shift the offset.
    const UINT offset = kBlockDataSize * block;
    // The block number has only four bits in the header, which limits it to 15.
    if (!m_ImageBuilt || block > 0x0F || offset >= m_RawLength) {
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        return 0;
    }
    UINT n = m_RawLength - offset;
    buffer[0] = m_Set;
    buffer[1] = m_ID;
    // The number sits in the low four bits next to the fixed mark 0x50, and 0x80 flags the end:
    // block 2 as the last one is 0xD2.
    buffer[2] = static_cast<BYTE>(block | 0x50);
    if (n <= kBlockDataSize) {
        buffer[2] |= 0x80;
        *lastBlock = 1;
    } else {
        n = kBlockDataSize;
    }
    std::copy_n(m_Transfer.begin() + offset, n, buffer + header);
    *written = header + n;
    return 1;
}

// Blocks must be passed in sending order, since their data is appended as it arrives and the block
// number is only reported. The samples and points become available with the last block; until then
// just the header values are set.
int CEnvelopeData::Decode(const BYTE* data, UINT size, UINT* consumed, int* lastBlock, UINT* block)
{
    *consumed = 0;
    *lastBlock = 0;
    *block = 0;
    if (data == nullptr || size < 7 || (data[2] & 0x50) == 0) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid size or invalid data");
        return 0;
    }
    // A refused block ends the transfer: what it announced is dropped, so that the counts never
    // describe more than the envelope holds.
    auto fail = [this]() {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid size or invalid data");
        Clear();
        return 0;
    };
    m_Set = data[0];
    m_ID = data[1];
    *block = data[2] & 0x0F;
    *lastBlock = (data[2] & 0x80) != 0 ? 1 : 0;
    UINT header = kHeaderSize;
    if (*block == 0) {
        // The previous envelope is given up as soon as a new transfer starts, even if that
        // transfer later fails.
        Clear();
        // The whole header must be there, and an interval of 0 gives no number of samples.
        if (size < kFirstHeaderSize || Word(data + 7) == 0)
            return fail();
        m_EnvelopeDuration = static_cast<DWORD>(data[3]) | (static_cast<DWORD>(data[4]) << 8) |
                             (static_cast<DWORD>(data[5]) << 16) | (static_cast<DWORD>(data[6]) << 24);
        m_NumberSamples = m_EnvelopeDuration / Word(data + 7);
        m_NumberSynchronisationPoints = Word(data + 9);
        if (m_NumberSamples > kMaxSamples || m_NumberSynchronisationPoints > kMaxSynchronisationPoints)
            return fail();
        // The received factor is only compared and logged; TakeImage scales with the factor
        // computed from the duration.
        const unsigned factor = Word(data + 11);
        if (m_NumberSynchronisationPoints != 0 && factor != GetSyncPointFactor())
            HARRIER_CHECK_LOG(m_LogID,
                              "m_NumberSynchronisationPoints == 0 || "
                              "ReduktionsfaktorDerSynchronisationspunkte == GetSyncPointFactor()",
                              "wrong plan");
        HARRIER_LOG(PROTOCOL_LEVEL_INFORMATION, m_LogID, "ReduktionsfaktorDerSynchronisationspunkte = %d",
                    static_cast<int>(factor));
        header = kFirstHeaderSize;
    }
    const UINT n = size - header;
    // The image holds at most 4096 bytes; data beyond that is refused.
    if (m_RawLength + n > kBufferSize)
        return fail();
    std::copy_n(data + header, n, m_Transfer.begin() + m_RawLength);
    m_RawLength += n;
    *consumed = size;
    // Only the last block completes the image. If its contents are refused, the block counts as
    // not consumed and the envelope is emptied.
    if (*lastBlock != 0 && !TakeImage()) {
        *consumed = 0;
        return fail();
    }
    return 1;
}

// Turns the collected image into samples and points. On false some samples may already be
// overwritten, so the caller has to clear the envelope, as Decode does.
bool CEnvelopeData::TakeImage()
{
    // The length must match exactly, including padding. After a refused block the counts are 0 and
    // the expected length is 0, so leftover data of that transfer cannot pass here.
    if (m_NumberSamples > kMaxSamples || m_NumberSynchronisationPoints > kMaxSynchronisationPoints ||
        m_RawLength != ImageLength(m_NumberSamples, m_NumberSynchronisationPoints)) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "inconsistent envelope data received (size don't match)");
        return false;
    }
    for (DWORD i = 0; i < m_NumberSamples; ++i) {
        m_Samples[i] = SEnvelopeSample{m_Transfer[2 * i], m_Transfer[2 * i + 1]};
        // An upper value below its lower one makes the whole envelope invalid.
        if (m_Samples[i].upper < m_Samples[i].lower)
            return false;
    }
    const DWORD factor = GetSyncPointFactor();
    const UINT syncStart = kImageBlock * BlockCount(2 * m_NumberSamples);
    for (DWORD i = 0; i < m_NumberSynchronisationPoints; ++i) {
        m_SyncPoints[i] = Word(&m_Transfer[syncStart + 2 * i]) * factor;
        // A point behind the end is reported but kept, and the transfer still succeeds.
        if (m_SyncPoints[i] > m_EnvelopeDuration)
            HARRIER_CHECK_LOG(m_LogID, "SyncPoint * SyncPointFactor <= m_EnvelopeDuration",
                              "Syncpoint after envelope!");
    }
    return true;
}

void CEnvelopeData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CEnvelopeData");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Set = %d", m_Set);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "NumberSamples = %d", static_cast<int>(m_NumberSamples));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "NumberSynchronisationPoints = %d",
                 static_cast<int>(m_NumberSynchronisationPoints));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "EnvelopeDuration = %d", static_cast<int>(m_EnvelopeDuration));
    // The points are gathered in one string so that they appear as a single log entry; the samples
    // themselves are not logged.
    std::string line = "SynchronisationPoints: ";
    for (DWORD i = 0; i < m_NumberSynchronisationPoints; ++i)
        line += std::to_string(static_cast<int>(m_SyncPoints[i])) + " ";
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%s", line.c_str());
}

// The pointer refers to the object's own buffer, so later changes to the envelope show through it;
// it is null when there are no samples.
void CEnvelopeData::GetEnvelope(const SEnvelopeSample** samples, DWORD* count) const
{
    *count = m_NumberSamples;
    *samples = m_NumberSamples != 0 ? m_Samples.data() : nullptr;
}

// Only the samples change: duration and points stay, and the expanded curve remains the old one
// until it is recomputed. The order of lower and upper is not checked here; CheckSamples does
// that.
int CEnvelopeData::SetEnvelope(const SEnvelopeSample* samples, DWORD count)
{
    if (count > kMaxSamples || (samples == nullptr && count != 0)) {
        HARRIER_CHECK_LOG(m_LogID, "nCount <= 2048", "impossible");
        return 0;
    }
    m_NumberSamples = count;
    std::copy_n(samples, count, m_Samples.begin());
    return 1;
}

SEnvelopeSample CEnvelopeData::GetSampleAt(DWORD index) const
{
    // An index out of range gives a zero pair without a log entry, unlike the expanded getters.
    return index < m_NumberSamples ? m_Samples[index] : SEnvelopeSample{0, 0};
}

int CEnvelopeData::CheckSamples(DWORD count) const
{
    // The count is limited by the buffer and not by the samples in use; entries still filled with
    // kNoValue have equal limits and pass.
    for (DWORD i = 0; i < std::min(count, kMaxSamples); ++i) {
        if (m_Samples[i].upper < m_Samples[i].lower)
            return 0;
    }
    return 1;
}

// Returns the curve of the last computation without renewing it.
void CEnvelopeData::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    *samples = m_Expanded.data();
    *count = static_cast<WORD>(std::min<DWORD>(m_nNumberExpandedSamples, 0xFFFF));
}

// Maps a point of the curve to the sample it comes from: with 1000 points for 100 samples, point
// 257 belongs to sample 25. Both counts must be nonzero, as they are divisors. The result can
// still need a check against the number of samples, which the callers make.
DWORD CEnvelopeData::ScaledIndex(DWORD expandedIndex) const
{
    const double perSample = static_cast<double>(m_nNumberExpandedSamples) / m_NumberSamples;
    const double index = expandedIndex / perSample;
    return static_cast<WORD>(static_cast<DWORD>(std::min(index, 65535.0)));
}

SEnvelopeSample CEnvelopeData::GetScaledSampleAt(DWORD expandedIndex) const
{
    const DWORD index = m_NumberSamples != 0 && m_nNumberExpandedSamples != 0 ? ScaledIndex(expandedIndex) : 0;
    if (index >= m_NumberSamples) {
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        return SEnvelopeSample{0, 0};
    }
    return m_Samples[index];
}

// Converts the horizontal offset into a number of points on each side. With one point per unit of
// duration, an offset of 0.2 gives 100 * 0.2 + 0.5 = 20.5, hence 20. The result is at least 1, so
// even an offset of 0 includes the direct neighbours. A duration of 0 yields NaN, which fails the
// comparison and also gives 1.
DWORD CEnvelopeData::WindowHalfWidth(double horizontalOffset) const
{
    const double width = m_nNumberExpandedSamples / (m_EnvelopeDuration / 100.0) * horizontalOffset + 0.5;
    return width >= 1 ? static_cast<DWORD>(std::min(width, static_cast<double>(m_ExpandedSampleBufferSize))) : 1;
}

void CEnvelopeData::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count, double horizontalOffset,
                                        double lowerLimit, double upperLimit)
{
    // One point per unit of duration as long as the buffer holds them; longer envelopes are
    // compressed to the buffer size.
    const double divisor = m_EnvelopeDuration <= m_ExpandedSampleBufferSize
                               ? 1.0
                               : m_EnvelopeDuration / static_cast<double>(m_ExpandedSampleBufferSize);
    m_nNumberExpandedSamples = static_cast<DWORD>(m_EnvelopeDuration / divisor);
    if (m_nNumberExpandedSamples > m_ExpandedSampleBufferSize) {
        HARRIER_CHECK_LOG(m_LogID, "m_nNumberExpandedSamples <= m_ExpandedSampleBufferSize", "impossible");
        m_nNumberExpandedSamples = m_ExpandedSampleBufferSize;
    }
    // Without samples there is nothing to stretch.
    if (m_NumberSamples == 0) {
        m_nNumberExpandedSamples = 0;
        GetExpandedEnvelope(samples, count);
        return;
    }
    // Must follow the setting of the expanded count above, since the width depends on it.
    const long w = static_cast<long>(WindowHalfWidth(horizontalOffset));
    const int lowerTolerance = Tolerance(lowerLimit);
    const int upperTolerance = Tolerance(upperLimit);
    // With a duration of 0 this is -1: the work arrays are empty, the loops do not run and the
    // result has no points.
    const long last = static_cast<long>(m_nNumberExpandedSamples) - 1;
    // Point i takes the lowest lower and the highest upper value of the scaled samples in
    // [i - w, i + w]. The window slides: two queues of candidate indices (lowest lower values,
    // highest upper values), each index entering and leaving once, keep it linear in the points.
    std::vector<SEnvelopeSample> scaled(static_cast<size_t>(last + 1));
    for (long j = 0; j <= last; ++j)
        scaled[static_cast<size_t>(j)] = GetScaledSampleAt(static_cast<DWORD>(j));
    std::vector<long> lows(scaled.size());
    std::vector<long> highs(scaled.size());
    size_t lowHead = 0, lowTail = 0, highHead = 0, highTail = 0;
    long next = 0;
    for (long i = 0; i <= last; ++i) {
        // The right edge only moves forward, so each point is taken in once over the whole run.
        for (; next <= std::min(last, i + w); ++next) {
            const SEnvelopeSample& s = scaled[static_cast<size_t>(next)];
            // An earlier index with an equal or higher value can no longer be the minimum, because
            // the new one stays in the window longer. For the lower values 50, 40, 45 the queue
            // holds 40 and 45, with the minimum at its head.
            while (lowTail > lowHead && scaled[static_cast<size_t>(lows[lowTail - 1])].lower >= s.lower)
                --lowTail;
            lows[lowTail++] = next;
            while (highTail > highHead && scaled[static_cast<size_t>(highs[highTail - 1])].upper <= s.upper)
                --highTail;
            highs[highTail++] = next;
        }
        // No test for an empty queue is needed: the index added last is never left of i and
        // therefore stops the loop.
        while (lows[lowHead] < i - w)
            ++lowHead;
        while (highs[highHead] < i - w)
            ++highHead;
        // A lower value above the scale counts as 200 before the tolerance is taken off.
        const int low = std::min<int>(scaled[static_cast<size_t>(lows[lowHead])].lower, kMaxValue);
        const int high = scaled[static_cast<size_t>(highs[highHead])].upper;
        // With tolerances of 20, a low of 80 becomes 60, and a high of 190 is limited to 200
        // instead of 210.
        m_Expanded[static_cast<size_t>(i)] =
            SEnvelopeSample{static_cast<BYTE>(std::max(low - lowerTolerance, 0)),
                            static_cast<BYTE>(std::min(high + upperTolerance, kMaxValue))};
    }
    GetExpandedEnvelope(samples, count);
}

SEnvelopeSample CEnvelopeData::GetExpandedSampleAt(DWORD index) const
{
    if (index >= m_nNumberExpandedSamples) {
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        return SEnvelopeSample{0, 0};
    }
    return m_Expanded[index];
}

// Replaces the upper limits of count points and works back to samples that produce such a curve.
// The upper limit comes before the lower one in the parameters, the reverse of
// GetExpandedEnvelope.
void CEnvelopeData::ModifyUpperExpandedEnvelope(DWORD first, const BYTE* values, DWORD count, double horizontalOffset,
                                                double upperLimit, double lowerLimit)
{
    // The second comparison catches a wrapped sum. An unusable range is ignored silently, as is
    // any edit before the curve has been computed.
    if (values == nullptr || m_NumberSamples == 0 || first + count > m_nNumberExpandedSamples || first + count < first)
        return;
    const long w = static_cast<long>(WindowHalfWidth(horizontalOffset));
    const int upperTolerance = EditTolerance(upperLimit);
    const int lowerTolerance = EditTolerance(lowerLimit);
    for (DWORD i = 0; i < count; ++i) {
        if (values[i] > GetMaxSampleValue())
            HARRIER_CHECK_LOG(m_LogID, "pChangedSamples[i] <= GetMaxSampleValue()", "impossible");
        // The new limit is kept at or above both tolerances together: with 20 and 10 a value of 5
        // becomes 30, so that after removing the upper tolerance there is still room for the lower
        // one.
        m_Expanded[first + i].upper =
            static_cast<BYTE>(std::max<int>(values[i], std::min(upperTolerance + lowerTolerance, kMaxValue)));
        // The samples under the edit start from 0, because the loop below can only raise upper
        // values; without this an edit could never lower them.
        const DWORD s = ScaledIndex(first + i);
        if (s < m_NumberSamples)
            m_Samples[s].upper = 0;
    }
    const long n = static_cast<long>(m_nNumberExpandedSamples);
    // Points up to w beside the edit are included, as their windows reach into the edited range.
    for (long i = std::max(0L, static_cast<long>(first) - w); i < std::min(static_cast<long>(first + count) + w, n);
         ++i) {
        // When the curve is computed, a sample spreads over w points to each side, so it must not
        // exceed the smallest limit found there.
        int m = kMaxValue;
        for (long j = std::max(0L, i - w); j <= std::min(n - 1, i + w); ++j)
            m = std::min<int>(m, m_Expanded[static_cast<size_t>(j)].upper);
        const int t = std::clamp(m - upperTolerance, 0, kMaxValue);
        const DWORD index = ScaledIndex(static_cast<DWORD>(i));
        if (index >= m_NumberSamples)
            continue;
        SEnvelopeSample& s = m_Samples[index];
        // Several points can fall on the same sample; the highest result is kept.
        s.upper = static_cast<BYTE>(std::max<int>(s.upper, t));
        // Pulls the lower value down with the upper one, so that the pair stays in order.
        if (t < s.lower)
            s.lower = std::min(s.lower, s.upper);
    }
    // The curve is computed anew from the changed samples, so it may differ from the values passed
    // in; the returned pointer and count are not needed.
    const SEnvelopeSample* samples = nullptr;
    WORD expanded = 0;
    GetExpandedEnvelope(&samples, &expanded, horizontalOffset, lowerLimit, upperLimit);
}

// The mirror image of ModifyUpperExpandedEnvelope, with minimum and maximum exchanged and the same
// parameter order.
void CEnvelopeData::ModifyLowerExpandedEnvelope(DWORD first, const BYTE* values, DWORD count, double horizontalOffset,
                                                double upperLimit, double lowerLimit)
{
    if (values == nullptr || m_NumberSamples == 0 || first + count > m_nNumberExpandedSamples || first + count < first)
        return;
    const long w = static_cast<long>(WindowHalfWidth(horizontalOffset));
    const int upperTolerance = EditTolerance(upperLimit);
    const int lowerTolerance = EditTolerance(lowerLimit);
    // Leaves room for both tolerances below the top of the scale: with 20 and 10 an edited lower
    // limit is at most 170.
    const int ceiling = std::max(kMaxValue - lowerTolerance - upperTolerance, 0);
    for (DWORD i = 0; i < count; ++i) {
        if (values[i] > GetMaxSampleValue())
            HARRIER_CHECK_LOG(m_LogID, "pChangedSamples[i] <= GetMaxSampleValue()", "impossible");
        m_Expanded[first + i].lower = static_cast<BYTE>(std::min<int>(values[i], ceiling));
        // Here the samples start from the maximum, since the loop below can only reduce lower
        // values.
        const DWORD s = ScaledIndex(first + i);
        if (s < m_NumberSamples)
            m_Samples[s].lower = static_cast<BYTE>(kMaxValue);
    }
    const long n = static_cast<long>(m_nNumberExpandedSamples);
    for (long i = std::max(0L, static_cast<long>(first) - w); i < std::min(static_cast<long>(first + count) + w, n);
         ++i) {
        // The largest lower limit in the window counts, because the sample would otherwise drag
        // one of those points below its limit.
        int m = 0;
        for (long j = std::max(0L, i - w); j <= std::min(n - 1, i + w); ++j)
            m = std::max<int>(m, m_Expanded[static_cast<size_t>(j)].lower);
        const int t = std::min(m + lowerTolerance, kMaxValue);
        const DWORD index = ScaledIndex(static_cast<DWORD>(i));
        if (index >= m_NumberSamples)
            continue;
        SEnvelopeSample& s = m_Samples[index];
        s.lower = static_cast<BYTE>(std::min<int>(s.lower, t));
        // Lifts the upper value to the lower one where needed, so that the pair stays in order.
        if (s.upper < t)
            s.upper = std::max(s.lower, s.upper);
    }
    const SEnvelopeSample* samples = nullptr;
    WORD expanded = 0;
    GetExpandedEnvelope(&samples, &expanded, horizontalOffset, lowerLimit, upperLimit);
}

void CEnvelopeData::GetSynchronisationPoints(const DWORD** points, DWORD* count) const
{
    *count = m_NumberSynchronisationPoints;
    *points = m_NumberSynchronisationPoints != 0 ? m_SyncPoints.data() : nullptr;
}

DWORD CEnvelopeData::GetSynchronisationPointAt(DWORD index) const
{
    if (index >= m_NumberSynchronisationPoints) {
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        // Marks an index out of range, as 0 would be a possible position.
        return 0xFFFFFFFF;
    }
    return m_SyncPoints[index];
}

// Takes positions in full resolution. Too large a count changes nothing, and with a null pointer
// only the count is set while the stored positions stay.
void CEnvelopeData::SetSynchronisationPoints(const DWORD* positions, DWORD count)
{
    if (count > kMaxSynchronisationPoints)
        return;
    m_NumberSynchronisationPoints = count;
    if (positions != nullptr)
        std::copy_n(positions, count, m_SyncPoints.begin());
}

// Takes positions in the reduced form used in the transfer and scales them up. The duration must
// already be set, because the factor comes from it: at 10000 the factor is 4 and a value of 250 is
// stored as 1000.
void CEnvelopeData::SetSynchronisationPoints(const WORD* reduced, DWORD count)
{
    if (count > kMaxSynchronisationPoints || reduced == nullptr) {
        HARRIER_CHECK_BOX(m_LogID, "FALSE", "impossible");
        if (reduced == nullptr && count <= kMaxSynchronisationPoints)
            m_NumberSynchronisationPoints = count;
        return;
    }
    m_NumberSynchronisationPoints = count;
    const DWORD factor = GetSyncPointFactor();
    for (DWORD i = 0; i < count; ++i)
        m_SyncPoints[i] = reduced[i] * factor;
}

}  // namespace Harrier
