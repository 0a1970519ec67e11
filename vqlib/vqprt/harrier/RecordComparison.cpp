// Comparisons of the Harrier set records (see the record headers and QuickMenu.h). Quick-menu
// flags and log IDs take no part.
#include "vqlib/vqprt/harrier/HarrierLog.h"
#include "vqlib/vqprt/harrier/QuickMenu.h"
#include "vqlib/vqprt/harrier/Set.h"

#include <cmath>
#include <cstring>

namespace Harrier {

namespace {

// Limits and times of two envelopes agree below this difference.
constexpr double kEnvelopeTolerance = 0.0001;

// The bound is exclusive and absolute: 1.0 and 1.00005 agree, 1.0 and 1.001 do not. A NaN agrees
// with nothing, not even with another NaN. Closeness does not carry over: a may agree with b and b
// with c while a and c differ.
bool Close(double a, double b)
{
    return std::fabs(a - b) < kEnvelopeTolerance;
}

// Both absent, or both present and equal.
template <class Record>
bool SameOptional(const Record* a, const Record* b)
{
    // With at least one pointer null, comparing the pointers gives true only when both are null.
    // This also keeps the dereference below from meeting a null pointer.
    if (!a || !b)
        return a == b;
    return a->IsEqual(*b);
}

}  // namespace

bool CSetParams::IsEqual(const CSetParams& other) const
{
    // The values are compared exactly, without a tolerance. A new field of the record must be
    // added here, or a change in it goes unnoticed.
    return m_ID == other.m_ID && m_ContinuousMeasurement == other.m_ContinuousMeasurement &&
           m_MeasurementTime == other.m_MeasurementTime && m_SetName == other.m_SetName;
}

bool CAE::IsEqual(const CAE& other) const
{
    // The channel's own fields come first, so the supervisions are walked through only when these
    // all agree.
    return m_ID == other.m_ID && m_AEOffsetRange == other.m_AEOffsetRange && m_AEAutoOffset == other.m_AEAutoOffset &&
           m_AEInput == other.m_AEInput && m_AESignalSmoothing == other.m_AESignalSmoothing &&
           m_FrequencyRange == other.m_FrequencyRange && m_AEAmplification == other.m_AEAmplification &&
           m_AEOffset == other.m_AEOffset && m_CrashAmplification == other.m_CrashAmplification &&
           m_CrashOffset == other.m_CrashOffset && m_CrashLimit == other.m_CrashLimit &&
           CSignalSource::operator==(other);
}

bool CVoltage::IsEqual(const CVoltage& other) const
{
    return m_OffsetRange == other.m_OffsetRange && m_AutoOffset == other.m_AutoOffset &&
           m_Amplification == other.m_Amplification && m_Offset == other.m_Offset && CSignalSource::operator==(other) &&
           m_ID == other.m_ID;
}

bool CProfibus::IsEqual(const CProfibus& other) const
{
    // Covers the fields that Encode sends, and the supervisions through the base class.
    return m_ID == other.m_ID && m_OffsetRange == other.m_OffsetRange && m_AutoOffset == other.m_AutoOffset &&
           m_Amplification == other.m_Amplification && m_Offset == other.m_Offset &&
           m_SignalSource == other.m_SignalSource && m_FilterType == other.m_FilterType &&
           m_msFilterTimeConstant == other.m_msFilterTimeConstant && m_SignalSourceType == other.m_SignalSourceType &&
           m_EmergencyStopOutputPort == other.m_EmergencyStopOutputPort && CSignalSource::operator==(other);
}

bool CEnvelope::IsEqual(const CEnvelope& other) const
{
    // Only the two limits, the offset and the response time have a tolerance; the other fields
    // must match exactly.
    return m_ID == other.m_ID && m_NumberOfNodes == other.m_NumberOfNodes &&
           m_LearnAfterEachWorkpiece == other.m_LearnAfterEachWorkpiece &&
           m_LearnNextWorkpiece == other.m_LearnNextWorkpiece && m_EnvelopeDuration == other.m_EnvelopeDuration &&
           Close(m_UpperLimit, other.m_UpperLimit) && Close(m_LowerLimit, other.m_LowerLimit) &&
           Close(m_HorizontalOffset, other.m_HorizontalOffset) &&
           Close(m_ErrorResponseTime, other.m_ErrorResponseTime) &&
           m_SegmentSynchronisation == other.m_SegmentSynchronisation;
}

// Compares the extended supervision first and the limits last. The type decides which pointer must
// be set, and two objects of the same type with a missing pointer count as different, even if it
// is missing on both sides.
bool CSignalSource::operator==(const CSignalSource& other) const
{
    if (m_ExtendedType != other.m_ExtendedType)
        return false;
    if (m_ExtendedType == eEnvelopeSupervision) {
        if (!m_Envelope || !other.m_Envelope) {
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "No valid envelope pointer!");
            return false;
        }
        if (!m_Envelope->IsEqual(*other.m_Envelope))
            return false;
    } else if (m_ExtendedType == eUnknownExtendedSupervisionType) {
        if (!m_Unknown || !other.m_Unknown) {
            HARRIER_CHECK_LOG(m_SourceLogID, "FALSE", "Invalid pointer!");
            return false;
        }
        // The byte counts must match, but of the contents only the first 3 bytes are compared: two
        // records of 10 bytes that differ from the fourth byte on are equal here. Below 3 bytes
        // the count alone decides.
        const UINT used = m_Unknown->GetUsed();
        if (used != other.m_Unknown->GetUsed())
            return false;
        if (used >= 3 && std::memcmp(m_Unknown->GetData(), other.m_Unknown->GetData(), 3) != 0)
            return false;
    }
    // Reached for every extended type, so equal envelopes do not hide different limits.
    return Harrier::IsEqual(m_Limits, other.m_Limits);
}

// Limits are compared by ID and limit value only. The same limits in another order are unequal,
// because position i is compared with position i.
bool IsEqual(const Base::CAKArray<CLimit>& a, const Base::CAKArray<CLimit>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        if (a[i].GetID() != b[i].GetID() || a[i].GetLimit() != b[i].GetLimit())
            return false;
    }
    return true;
}

bool IsEqual(const Base::CAKArray<CProfibus>& a, const Base::CAKArray<CProfibus>& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        // Uses the full record comparison, so a difference in a channel's limits or envelope makes
        // the arrays unequal too.
        if (!a[i].IsEqual(b[i]))
            return false;
    }
    return true;
}

bool CSet::IsEqual(const CSet& other) const
{
    // A record that only one of the sets has makes them unequal. The array comparison needs its
    // namespace in front because the member IsEqual hides the free functions of that name.
    return m_Set == other.m_Set && SameOptional(m_SetParams.get(), other.m_SetParams.get()) &&
           SameOptional(m_AE.get(), other.m_AE.get()) && SameOptional(m_Voltage.get(), other.m_Voltage.get()) &&
           Harrier::IsEqual(m_Profibus, other.m_Profibus);
}

}  // namespace Harrier
