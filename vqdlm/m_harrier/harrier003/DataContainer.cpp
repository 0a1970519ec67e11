/*
 * Bytes from AddDMSamples and time-stamped positions from AddOPCData wait in two queues. Each
 * arrival runs UpdateReceivedSamples, which moves a cursor (position and time) forward one sample
 * period at a time, giving each sample the position interpolated for it. The results go through
 * AddSampleToData into m_Data, a list of passes split where the axis turns. GetNewSamples then
 * hands out what came since its last call, and Get cuts a position range out of the passes by
 * bisection. Start must come first, because it sets the sample period and clears the cursor, the
 * queues and the passes.
 */
#include "vqdlm/m_harrier/harrier003/DataContainer.h"

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqprt/harrier/DataBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Joins the two halves of the FILETIME into one count of 100-ns ticks, the same unit as
// m_SamplePeriod, so times can be subtracted and divided by the period directly.
ULONGLONG DistanceStoreTicks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Both bounds belong to the range. The index is not checked here, so callers must pass one inside
// the array.
bool DistanceStoreInRange(const CDSampleArray& samples, INT_PTR index, double minimum, double maximum)
{
    const double position = samples[index].m_Position;
    return position >= minimum && position <= maximum;
}

}  // namespace

CDataContainer::CDataContainer(CLogComponent* log) : m_Log(log) {}

// Only the upper four bits choose the period. For example 0xA3 gives 10, thus 20000 ticks of 100
// ns or 2 ms a sample. Codes 0, 1 and 12 to 15 fall to the default of 2 s.
int CDataContainer::SamplePeriodOfDataRate(BYTE dataRate)
{
    switch (dataRate >> 4) {
    case 2:
        return 10000000;
    case 3:
        return 5000000;
    case 4:
        return 2000000;
    case 5:
        return 1000000;
    case 6:
        return 500000;
    case 7:
        return 200000;
    case 8:
        return 100000;
    case 9:
        return 50000;
    case 10:
        return 20000;
    case 11:
        return 10000;
    default:
        return 20000000;  // half a sample a second
    }
}

// A running measurement is left untouched, so a caller that wants other settings must call Stop
// first. Everything except the toggle tolerance starts afresh.
int CDataContainer::Start(BYTE dataRate, int dataBlockType, BYTE dataBlockID, int changeOnNewDirection)
{
    if (m_Started != 0) {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "Start failed (already started)");
        return 0;
    }
    m_Started = 1;
    m_DataBlockType = dataBlockType;
    m_DataBlockID = dataBlockID;
    m_SamplePeriod = SamplePeriodOfDataRate(dataRate);
    m_NewSamples = 0;
    m_Data.RemoveAll();
    m_DMSamples.RemoveAll();
    m_OPCData.RemoveAll();
    // Clearing both counters also arms the queue warning in NoteDropped again.
    m_DroppedSamples = 0;
    m_DroppedPositions = 0;
    // A cursor time of 0 means "no anchor yet": the next position value that meets a waiting
    // sample sets the cursor.
    m_CursorPosition = 0.0;
    m_CursorTime = 0;
    m_ChangeOnNewDirection = changeOnNewDirection;
    LOG_MSG(m_Log, LOGLEVEL_INFO, "StartDistanceMeasurement(Datarate:%ld, Type:%s, ID:%d, ChangeOnNewDirection:%d)",
            static_cast<long>(m_SamplePeriod), Harrier::CDataBlock::DataBlockTypeToString(dataBlockType).GetString(),
            static_cast<int>(dataBlockID), changeOnNewDirection);
    return 1;
}

// Only the flag changes, so the graph can still read the finished passes. From here on AddOPCData
// refuses values, which is why a closing position has to be added before this call.
void CDataContainer::Stop()
{
    m_Started = 0;
    LOG_MSG(m_Log, LOGLEVEL_INFO, "StopDistanceMeasurement()");
    LOG_MSG(m_Log, LOGLEVEL_INFO, "NumberValues: %d, DMSamples: %d, OPCData: %d", GetNumberValues(),
            static_cast<int>(m_DMSamples.GetSize()), static_cast<int>(m_OPCData.GetSize()));
}

// The warning is written only while both counters are still 0, thus once per measurement, however
// many entries go afterwards. The test must therefore stand before the additions.
void CDataContainer::NoteDropped(INT_PTR samples, INT_PTR positions)
{
    // Without position values (no NC) the samples would wait without end, and positions wait
    // while no data block comes: the queues keep the newest kCapacity entries each.
    if (m_DroppedSamples == 0 && m_DroppedPositions == 0)
        LOG_MSG(m_Log, LOGLEVEL_WARNING, "Waiting queue full (%d entries) ==> dropping the oldest %s",
                static_cast<int>(kCapacity), samples > 0 ? "AE samples" : "position values");
    m_DroppedSamples += samples;
    m_DroppedPositions += positions;
}

// Does not look at m_Started; the caller decides whether a block belongs to the measurement.
// Before the first Start the bytes would just wait, as the period is still -1 and nothing is
// paired.
void CDataContainer::AddDMSamples(const BYTE* samples, INT_PTR count)
{
    if (samples == nullptr || count <= 0)
        return;
    // The old size is taken before the queue grows, as it is the offset at which the new bytes are
    // appended.
    const INT_PTR old = m_DMSamples.GetSize();
    m_DMSamples.SetSize(old + count);
    std::memcpy(m_DMSamples.GetData() + old, samples, static_cast<size_t>(count));
    // With 999990 bytes waiting and a block of 20, the 10 oldest are removed and the queue stands
    // at its bound again.
    if (m_DMSamples.GetSize() > kCapacity) {
        const INT_PTR excess = m_DMSamples.GetSize() - kCapacity;
        m_DMSamples.RemoveAt(0, excess);
        NoteDropped(excess, 0);
    }
    UpdateReceivedSamples();
}

int CDataContainer::AddOPCData(double position, const FILETIME& timeStamp)
{
    if (m_Started == 0)
        return 0;
    COPCData data;
    data.m_Position = position;
    data.m_TimeStamp = timeStamp;
    m_OPCData.Add(data);
    // Values come one at a time, so the queue can be at most one entry over its bound.
    if (m_OPCData.GetSize() > kCapacity) {
        m_OPCData.RemoveAt(0, 1);
        NoteDropped(0, 1);
    }
    UpdateReceivedSamples();
    return 1;
}

// Runs until either queue has nothing left to read. Each turn uses up a position value or at least
// one sample, so the loop ends. A value is not released when its samples are placed: the next turn
// finds it less than one period ahead of the cursor and releases it then. If the samples run out
// first, the value stays queued and the rest of its interval is filled when more samples arrive.
void CDataContainer::UpdateReceivedSamples()
{
    if (m_SamplePeriod <= 0)
        return;
    // The queues are read from the front through two marks and cut once at the end, so a call
    // costs what it pairs, not what waits.
    INT_PTR taken = 0;
    INT_PTR used = 0;
    const auto period = static_cast<ULONGLONG>(m_SamplePeriod);
    while (taken < m_DMSamples.GetSize() && used < m_OPCData.GetSize()) {
        COPCData& value = m_OPCData[used];
        const ULONGLONG time = DistanceStoreTicks(value.m_TimeStamp);
        // The first value only anchors the cursor: it says where the axis is, but there is no
        // earlier point to interpolate from.
        if (m_CursorTime == 0) {
            m_CursorPosition = value.m_Position;
            m_CursorTime = time;
            LOG_MSG(m_Log, LOGLEVEL_INFO, "start measurement at %llu / %lf",
                    static_cast<unsigned long long>(m_CursorTime), m_CursorPosition);
            ++used;
            continue;
        }
        // Must stand before the subtraction below: the ticks are unsigned, and a value older than
        // the cursor would give a huge interval instead of a negative one.
        if (time < m_CursorTime) {
            LOG_MSG(m_Log, LOGLEVEL_ERROR, "impossible");
            ++used;
            continue;
        }
        // Movement smaller than the tolerance counts as none, which keeps jitter from opening new
        // passes. The value is a reference into the queue, so the correction remains if it is read
        // again in a later call. With a tolerance of 0 nothing is changed.
        if (std::fabs(m_CursorPosition - value.m_Position) < m_ToggleTolerance)
            value.m_Position = m_CursorPosition;  // standing still
        const ULONGLONG dt = time - m_CursorTime;
        // Less than one period ahead, no sample falls into the interval. The cursor stays, so the
        // time is not lost but counts towards the next value.
        if (dt < period) {
            ++used;
            continue;
        }
        // Example: period 20000, cursor at 10.0, value 10.5 stamped 100000 ticks later. That is 5
        // periods with a step of 0.1, so five samples land at 10.0, 10.1, 10.2, 10.3 and 10.4 and
        // the cursor ends at 10.5. With 2.5 periods two samples are placed and the half period is
        // left to the next value.
        const double periods = static_cast<double>(dt) / static_cast<double>(period);
        const double step = (value.m_Position - m_CursorPosition) / periods;
        const auto whole = static_cast<INT_PTR>(periods);
        if (step == 0.0 && periods > 2.0) {
            // Standing still for longer than two periods: the interval collapses to its minimum
            // and its maximum, in that order, at the cursor.
            BYTE lowest = 255;
            BYTE highest = 0;
            // The cursor time advances for every sample read although only two are stored;
            // otherwise later samples would be paired with positions from the past. At least one
            // sample is read, so both extremes hold real values.
            for (INT_PTR k = 0; k < whole && taken < m_DMSamples.GetSize(); ++k) {
                const BYTE sample = m_DMSamples[taken++];
                lowest = std::min(lowest, sample);
                highest = std::max(highest, sample);
                m_CursorTime += period;
            }
            AddSampleToData(CDSample(m_CursorPosition, lowest));
            AddSampleToData(CDSample(m_CursorPosition, highest));
            continue;
        }
        for (INT_PTR k = 0; k < whole && taken < m_DMSamples.GetSize(); ++k) {
            AddSampleToData(CDSample(m_CursorPosition, m_DMSamples[taken++]));
            m_CursorTime += period;
            m_CursorPosition += step;
        }
    }
    // The marks are applied after the loop, since removing entries inside it would shift the
    // indexes and invalidate the reference to the current value.
    if (taken > 0)
        m_DMSamples.RemoveAt(0, taken);
    if (used > 0)
        m_OPCData.RemoveAt(0, used);
}

// Appends to the current pass or opens a new one when the position moves against that pass's
// direction. Samples at an unchanged position never open a pass.
void CDataContainer::AddSampleToData(const CDSample& sample)
{
    if (m_Data.IsEmpty()) {
        m_Data.Add(CDSamplesContainer());
        LOG_MSG(m_Log, LOGLEVEL_DEBUG, "Adding first array");
    }
    // The first two samples are stored without a look at their direction. The first later sample
    // that moves fixes it in the branch below.
    if (m_Data[0].GetConstSamples().GetSize() < 2) {
        m_Data[0].GetSamples().Add(sample);
    } else {
        const INT_PTR count = m_Data.GetSize();
        const int a = GetArrayDirection(count - 1);
        const CDSampleArray& last = GetLastDataArray();
        // Uses the codes of the pass direction: 1 up, 2 down, and 0 when the position is unchanged
        // or there is nothing to compare with.
        int e = 1;
        if (last.IsEmpty()) {
            e = 0;
        } else {
            const double lastPosition = last[last.GetUpperBound()].m_Position;
            if (lastPosition == sample.m_Position)
                e = 0;
            else if (lastPosition > sample.m_Position)
                e = 2;
        }
        if (a != 0 && e != 0 && a != e) {
            CDSamplesContainer pass;
            pass.SetDirection(a == 1 ? 2 : 1);
            // When set, each pass has its own number and the colours alternate: 1, 2, 3 with flags
            // 1, 0, 1.
            if (m_ChangeOnNewDirection != 0) {
                pass.SetPassNumber(static_cast<int>(count) + 1);
                pass.SetColorFlag((static_cast<int>(count) + 1) % 2);
            } else {
                // Otherwise a forward and a return pass share number and colour: the second pass
                // gives 1.5, cut to 1, the third 2.0 and the fourth 2.5, cut to 2. The numbers run
                // 1, 1, 2, 2.
                pass.SetPassNumber(static_cast<int>(static_cast<double>(count + 1) * 0.5 + 0.5));
                pass.SetColorFlag(pass.GetPassNumber() % 2);
            }
            pass.GetSamples().Add(sample);
            m_Data.Add(pass);
            LOG_MSG(m_Log, LOGLEVEL_DEBUG, "Changing Direction");
        } else {
            CDSamplesContainer& pass = m_Data[count - 1];
            pass.GetSamples().Add(sample);
            // Only the first pass can lack a direction, as later ones receive theirs when they are
            // opened.
            if (count == 1 && e != 0 && pass.GetDirection() == 0) {
                pass.SetDirection(e);
                pass.SetPassNumber(1);
                pass.SetColorFlag(1);
            }
        }
    }
    LOG_ASSERT(m_Log, !m_Data[m_Data.GetCount() - 1].GetConstSamples().IsEmpty(), "impossible");
    ++m_NewSamples;
}

// The output is replaced, not extended, and the count of new samples goes back to 0, so the same
// samples are not reported as new twice. A pass that is only partly new is copied from the first
// needed sample on, with its direction, number and colour.
void CDataContainer::GetNewSamples(CDSamplesContainerArray& output)
{
    output.RemoveAll();
    if (m_NewSamples == 0)
        return;
    const INT_PTR sum = GetNumberValues();
    // At the bound the stored passes are given up and the output stays empty. The waiting queues
    // are kept, and the cleared cursor is anchored again by the next position value.
    if (sum >= kCapacity) {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "Maximum data memory reached (%d samples) ==> resetting AE-Distance values",
                static_cast<int>(kCapacity));
        m_Data.RemoveAll();
        m_CursorPosition = 0.0;
        m_CursorTime = 0;
        m_NewSamples = 0;
        return;
    }
    // One sample before the new ones is included so that a drawn line joins on. With 100 stored
    // and 10 new, first is 89 and 11 samples go out. The lower limit of 0 covers the first call
    // and a store shortened by ShrinkToLastDirection.
    const INT_PTR first = std::max<INT_PTR>(sum - m_NewSamples - 1, 0);
    INT_PTR passStart = 0;
    for (INT_PTR i = 0; i < m_Data.GetSize(); ++i) {
        const CDSamplesContainer& pass = m_Data[i];
        const CDSampleArray& samples = pass.GetConstSamples();
        LOG_ASSERT(m_Log, !m_Data[i].GetConstSamples().IsEmpty(), "impossible");
        const INT_PTR passEnd = passStart + samples.GetSize();
        if (passEnd <= first) {
            passStart = passEnd;
            continue;
        }
        if (passStart >= first) {
            output.Add(pass);
        } else {
            CDSamplesContainer part;
            part.SetDirection(pass.GetDirection());
            part.SetColorFlag(pass.GetColorFlag());
            part.SetPassNumber(pass.GetPassNumber());
            for (INT_PTR k = first - passStart; k < samples.GetSize(); ++k)
                part.GetSamples().Add(samples[k]);
            output.Add(part);
            const CDSamplesContainerArray& rSampleContainerArray = output;
            LOG_ASSERT(m_Log, !rSampleContainerArray[rSampleContainerArray.GetCount() - 1].GetConstSamples().IsEmpty(),
                       "nothing added");
        }
        passStart = passEnd;
    }
    m_NewSamples = 0;
}

// The bounds may come in either order. Passes with a single sample are left out, as are those with
// no sample inside the range.
void CDataContainer::Get(double from, double to, CDSamplesContainerArray& output) const
{
    output.RemoveAll();
    const double minimum = std::min(from, to);
    const double maximum = std::max(from, to);
    for (INT_PTR i = 0; i < m_Data.GetSize(); ++i) {
        const CDSamplesContainer& pass = m_Data[i];
        const CDSampleArray& samples = pass.GetConstSamples();
        const INT_PTR c = samples.GetSize();
        if (c <= 1)
            continue;
        const double first = samples[0].m_Position;
        const double last = samples[c - 1].m_Position;
        INT_PTR low = 0;
        INT_PTR high = c - 1;
        // With equal ends there is no ordering to bisect by, so the pass is taken whole or not at
        // all.
        if (first == last) {
            if (first < minimum || first > maximum)
                continue;
        } else {
            const int ordering = first < last ? 1 : 2;
            if (RecursiveGetMinIndex(samples, minimum, maximum, ordering, 0, c - 1, &low) == 0 ||
                RecursiveGetMaxIndex(samples, minimum, maximum, ordering, 0, c - 1, &high) == 0)
                continue;
            LOG_ASSERT(m_Log, low <= high, "invalid range");
        }
        CDSamplesContainer part;
        part.SetDirection(pass.GetDirection());
        part.SetColorFlag(pass.GetColorFlag());
        part.SetPassNumber(pass.GetPassNumber());
        CDSampleArray& out = part.GetSamples();
        // One neighbour outside the range is added on each side so that the curve reaches the
        // edge. Positions 0 to 5 with a range of 2.5 to 4.2 give low 3 and high 4, and samples 2
        // to 5 go out. At the start of a pass the last sample of the pass before serves as
        // neighbour.
        if (low > 0) {
            out.Add(samples[low - 1]);
        } else if (i > 0 && !m_Data[i - 1].GetConstSamples().IsEmpty()) {
            const CDSampleArray& before = m_Data[i - 1].GetConstSamples();
            out.Add(before[before.GetUpperBound()]);
        }
        for (INT_PTR k = low; k <= high; ++k)
            out.Add(samples[k]);
        if (high < c - 1)
            out.Add(samples[high + 1]);
        output.Add(part);
    }
}

int CDataContainer::HasRangePossibleValues(const CDSampleArray& samples, double minimum, double maximum, int ordering,
                                           INT_PTR start, INT_PTR end) const
{
    // Compares only the two ends, which is enough as long as the positions between them run in one
    // direction. When decreasing, the smallest position is at the end, so the comparisons swap.
    const double atStart = samples[start].m_Position;
    const double atEnd = samples[end].m_Position;
    if (ordering == 1)
        return atStart <= maximum && atEnd >= minimum ? 1 : 0;
    if (ordering == 2)
        return atEnd <= maximum && atStart >= minimum ? 1 : 0;
    LOG_MSG(m_Log, LOGLEVEL_ERROR, "impossible");
    return 0;
}

int CDataContainer::RecursiveGetMinIndex(const CDSampleArray& samples, double minimum, double maximum, int ordering,
                                         INT_PTR start, INT_PTR end, INT_PTR* index) const
{
    LOG_ASSERT(m_Log, start <= end, "impossible");
    if (start > end)
        return 0;
    // Two neighbours must be tested directly: halving them would give the middle equal to start,
    // and the second half would be the same interval again. Testing start first yields the lower
    // index.
    if (end - start <= 1) {
        for (const INT_PTR k : {start, end}) {
            if (DistanceStoreInRange(samples, k, minimum, maximum)) {
                *index = k;
                return 1;
            }
        }
        return 0;
    }
    if (DistanceStoreInRange(samples, start, minimum, maximum)) {
        *index = start;
        return 1;
    }
    if (HasRangePossibleValues(samples, minimum, maximum, ordering, start, end) == 0)
        return 0;
    const INT_PTR middle = start + (end - start) / 2;
    // The lower half goes first, so the upper half is searched only when the lower one has no hit.
    // Both halves share the middle sample, so none is skipped.
    if (RecursiveGetMinIndex(samples, minimum, maximum, ordering, start, middle, index) != 0)
        return 1;
    return RecursiveGetMinIndex(samples, minimum, maximum, ordering, middle, end, index);
}

// Mirror image of RecursiveGetMinIndex: the end is tested first and the upper half is searched
// first, so the first hit is the highest index.
int CDataContainer::RecursiveGetMaxIndex(const CDSampleArray& samples, double minimum, double maximum, int ordering,
                                         INT_PTR start, INT_PTR end, INT_PTR* index) const
{
    LOG_ASSERT(m_Log, start <= end, "impossible");
    if (start > end)
        return 0;
    if (end - start <= 1) {
        for (const INT_PTR k : {end, start}) {
            if (DistanceStoreInRange(samples, k, minimum, maximum)) {
                *index = k;
                return 1;
            }
        }
        return 0;
    }
    if (DistanceStoreInRange(samples, end, minimum, maximum)) {
        *index = end;
        return 1;
    }
    if (HasRangePossibleValues(samples, minimum, maximum, ordering, start, end) == 0)
        return 0;
    const INT_PTR middle = start + (end - start) / 2;
    if (RecursiveGetMaxIndex(samples, minimum, maximum, ordering, middle, end, index) != 0)
        return 1;
    return RecursiveGetMaxIndex(samples, minimum, maximum, ordering, start, middle, index);
}

void CDataContainer::ShrinkToLastDirection()
{
    LOG_MSG(m_Log, LOGLEVEL_DEBUG, "Shrinking");
    if (m_Data.GetSize() > 1)
        m_Data.RemoveAt(0, m_Data.GetSize() - 1);
    // AddSampleToData derives pass numbers from the count of passes, so the remaining one must
    // become number 1 for the next to follow on. Its direction stays, and a turn is still noticed.
    if (!m_Data.IsEmpty()) {
        m_Data[0].SetPassNumber(1);
        m_Data[0].SetColorFlag(1);
    }
}

void CDataContainer::SetToggleTolerance(double tolerance)
{
    m_ToggleTolerance = tolerance;
    LOG_MSG(m_Log, LOGLEVEL_DEBUG, "SetToggleTolerance( %f)", tolerance);
}

CDSampleArray& CDataContainer::GetLastDataArray()
{
    if (m_Data.IsEmpty()) {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "no data arrays available");
        static CDSampleArray none;
        none.RemoveAll();
        return none;
    }
    return m_Data[m_Data.GetUpperBound()].GetSamples();
}

int CDataContainer::GetArrayDirection(INT_PTR index) const
{
    if (index < 0 || index >= m_Data.GetSize()) {
        LOG_MSG(m_Log, LOGLEVEL_ERROR, "impossible");
        // The same value as for a direction not yet known, so a caller sees no turn.
        return 0;
    }
    return m_Data[index].GetDirection();
}

// Counts the stored samples, so a standstill counts as two, however many bytes it covered. It
// walks all passes at each call.
int CDataContainer::GetNumberValues() const
{
    INT_PTR sum = 0;
    for (const CDSamplesContainer& pass : m_Data)
        sum += pass.GetConstSamples().GetSize();
    return static_cast<int>(sum);
}
