/*
 * Gives the different device envelopes one value type: a type code together with an owned
 * implementation of the neutral interface. The type code decides which class is created and to
 * which class the pointer is cast for copying, comparing and direct access. The remaining methods
 * forward to the implementation, and if there is none they return a neutral value such as 0 or
 * null, in many cases after a report. Curve and point pointers come from the implementation and
 * remain its property.
 */
#include "vqlib/vqprt/commonae/CommonEnvelope.h"

#include "vqlib/vqprt/commonae/AEEnvelopeWrapper.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/CommonAELog.h"
#include "vqlib/vqprt/commonae/HarrierEnvelopeWrapper.h"
#include "vqlib/vqprt/commonae/InvalidEnvelope.h"

namespace CommonAE {

// Types 0 and 1 also get an object, so an invalid envelope can still be called like a real one.
// Null is returned just for codes outside 0 to 3, and the constructors report it.
std::unique_ptr<CIFToEnvelope> CCommonEnvelope::Create(int type)
{
    switch (type) {
    case CommonAEEnums::InvalidHarrier:
    case CommonAEEnums::InvalidAE:
        return std::make_unique<CInvalidEnvelope>();
    case CommonAEEnums::Harrier:
        return std::make_unique<CHarrierEnvelopeWrapper>();
    case CommonAEEnums::AE:
        return std::make_unique<CAEEnvelopeWrapper>();
    default:
        return nullptr;
    }
}

CCommonEnvelope::CCommonEnvelope(int type) : m_Type(type), m_pEnvelope(Create(type))
{
    if (!m_pEnvelope)
        COMMONAE_ASSERT("invalid type");
}

// Creates an object of the source's type first, so that the assignment finds a matching
// implementation and only has to copy the contents.
CCommonEnvelope::CCommonEnvelope(const CCommonEnvelope& other) : m_Type(other.m_Type), m_pEnvelope(Create(other.m_Type))
{
    if (!m_pEnvelope)
        COMMONAE_ASSERT("not implemented");
    *this = other;
}

CCommonEnvelope::~CCommonEnvelope() = default;

CCommonEnvelope& CCommonEnvelope::operator=(const CCommonEnvelope& other)
{
    // Self-assignment has nothing to copy and leaves the implementation as it is.
    if (&other == this)
        return *this;
    m_Error = other.m_Error;
    if (!other.m_pEnvelope) {
        if (other.m_Type == CommonAEEnums::Harrier || other.m_Type == CommonAEEnums::AE)
            COMMONAE_CHECK_FAILED(
                "right.m_Type == CommonAEEnums::InvalidAE || right.m_Type == CommonAEEnums::InvalidHarrier",
                "implement");
        m_pEnvelope = std::make_unique<CInvalidEnvelope>();
        m_Type = other.m_Type;
        return *this;
    }
    switch (other.m_Type) {
    case CommonAEEnums::InvalidHarrier:
    case CommonAEEnums::InvalidAE:
        // An implementation of the same type is reused, so pointers to it stay valid across the
        // assignment. A change of type destroys the old object and with it every pointer taken
        // from it.
        if (m_Type != other.m_Type || !m_pEnvelope) {
            m_pEnvelope = std::make_unique<CInvalidEnvelope>();
            m_Type = other.m_Type;
        }
        // Only the set number is carried over for an invalid envelope. The 0 is the alsoByte0
        // argument.
        m_pEnvelope->SetSetNumber(other.m_pEnvelope->GetSetNumber(), 0);
        break;
    case CommonAEEnums::Harrier:
        // The object has to be replaced before the cast below, which does not check the class at
        // run time and relies on the type code alone.
        if (m_Type != other.m_Type || !m_pEnvelope) {
            m_pEnvelope = std::make_unique<CHarrierEnvelopeWrapper>();
            m_Type = other.m_Type;
        }
        *static_cast<CHarrierEnvelopeWrapper*>(m_pEnvelope.get()) =
            *static_cast<const CHarrierEnvelopeWrapper*>(other.m_pEnvelope.get());
        break;
    case CommonAEEnums::AE:
        // The same rule as for Harrier: assigning a type 3 envelope to one of type 2 first creates
        // an empty Osprey wrapper and then fills it, while 3 to 3 copies straight into the present
        // one.
        if (m_Type != other.m_Type || !m_pEnvelope) {
            m_pEnvelope = std::make_unique<CAEEnvelopeWrapper>();
            m_Type = other.m_Type;
        }
        *static_cast<CAEEnvelopeWrapper*>(m_pEnvelope.get()) =
            *static_cast<const CAEEnvelopeWrapper*>(other.m_pEnvelope.get());
        break;
    default:
        COMMONAE_ASSERT("not implemented");
        break;
    }
    return *this;
}

bool CCommonEnvelope::operator==(const CCommonEnvelope& other) const
{
    // Envelopes of different types are unequal without a report, and so are two envelopes if
    // either lacks its implementation. This test also makes the casts below valid for both sides,
    // as one type code then stands for both.
    if (m_Type != other.m_Type || !m_pEnvelope || !other.m_pEnvelope)
        return false;
    switch (m_Type) {
    case CommonAEEnums::Harrier:
        return *static_cast<const CHarrierEnvelopeWrapper*>(m_pEnvelope.get()) ==
               *static_cast<const CHarrierEnvelopeWrapper*>(other.m_pEnvelope.get());
    case CommonAEEnums::AE:
        return *static_cast<const CAEEnvelopeWrapper*>(m_pEnvelope.get()) ==
               *static_cast<const CAEEnvelopeWrapper*>(other.m_pEnvelope.get());
    // Types 0 and 1 end here too: comparing is meant for Harrier and Osprey envelopes only.
    default:
        COMMONAE_ASSERT("not implemented");
        return false;
    }
}

// Null for another type, without a report, so callers can use it to test the family. The pointer
// is writable although the method is const, and changes made through it act on this envelope.
// Ownership stays here.
CHarrierEnvelopeWrapper* CCommonEnvelope::GetHarrierEnvelope() const
{
    return m_Type == CommonAEEnums::Harrier && m_pEnvelope ? static_cast<CHarrierEnvelopeWrapper*>(m_pEnvelope.get())
                                                           : nullptr;
}

// CAEWrapper uses this both to unwrap an envelope for sending and to reach the target of its
// transfers. The pointer ends with this object or with an assignment that changes the type.
CAEEnvelopeWrapper* CCommonEnvelope::GetAEEnvelope() const
{
    return m_Type == CommonAEEnums::AE && m_pEnvelope ? static_cast<CAEEnvelopeWrapper*>(m_pEnvelope.get()) : nullptr;
}

// Reports the missing implementation under the name of the operation and then returns null, so the
// caller must still test the pointer and choose its own neutral result.
CIFToEnvelope* CCommonEnvelope::Checked(const char* operation) const
{
    if (!m_pEnvelope)
        COMMONAE_ASSERT("impossible (CommonAE::CCommonEnvelope::%s)", operation);
    return m_pEnvelope.get();
}

BYTE CCommonEnvelope::Decode(BYTE set, int index, const BYTE* data, DWORD length)
{
    CIFToEnvelope* e = Checked("Decode");
    return e != nullptr ? e->Decode(set, index, data, length) : 0;
}

int CCommonEnvelope::DecodeXML(BYTE set, const BYTE* record, DWORD length)
{
    CIFToEnvelope* e = Checked("DecodeXML");
    return e != nullptr ? e->DecodeXML(set, record, length) : 0;
}

DWORD CCommonEnvelope::Encode(int* lastBlock, BYTE* destination, DWORD capacity)
{
    CIFToEnvelope* e = Checked("Encode");
    // The last argument is fixed at 1, so users of this class cannot choose the value of first.
    return e != nullptr ? e->Encode(lastBlock, destination, capacity, 1) : 0;
}

int CCommonEnvelope::SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count)
{
    CIFToEnvelope* e = Checked("SetEnvelope");
    return e != nullptr ? e->SetEnvelope(set, samples, count) : 0;
}

const char* CCommonEnvelope::GetClipboardFormatID() const
{
    CIFToEnvelope* e = Checked("GetClipboardFormatID");
    return e != nullptr ? e->GetClipboardFormatID() : nullptr;
}

// The value is passed by reference, so the implementation can alter it. Without an implementation
// it stays as the caller set it and the result is 0.
int CCommonEnvelope::ChangeHorizontalOffset(double& value, int index)
{
    CIFToEnvelope* e = Checked("ChangeHorizontalOffset");
    return e != nullptr ? e->ChangeHorizontalOffset(value, index) : 0;
}

int CCommonEnvelope::ChangeUpperLimit(double& value, int index)
{
    CIFToEnvelope* e = Checked("ChangeUpperLimit");
    return e != nullptr ? e->ChangeUpperLimit(value, index) : 0;
}

int CCommonEnvelope::ChangeLowerLimit(double& value, int index)
{
    CIFToEnvelope* e = Checked("ChangeLowerLimit");
    return e != nullptr ? e->ChangeLowerLimit(value, index) : 0;
}

int CCommonEnvelope::ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count)
{
    if (!m_pEnvelope) {
        // The freehand editor of the time graph reaches the device envelope only through here.
        ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__),
                                  "CommonAE::CCommonEnvelope::ChangeEnvelope", "FALSE", nullptr, true, "impossible");
        return 0;
    }
    // Only the low 16 bits of position and count are passed on, in line with the WORD sample
    // counts of this interface. A first of 0x10002 arrives as 2, and a count of 0x10000 arrives as
    // 0.
    return m_pEnvelope->ChangeEnvelope(mode, first & 0xFFFFu, values, count & 0xFFFFu);
}

void CCommonEnvelope::Disable(int flag)
{
    if (CIFToEnvelope* e = Checked("Disable"))
        e->Disable(flag);
}

void CCommonEnvelope::ResetChangedFlags()
{
    if (CIFToEnvelope* e = Checked("ResetChangedFlags"))
        e->ResetChangedFlags();
}

// The outputs are cleared before the check, so without an implementation the caller sees null and
// a count of 0 rather than its own uninitialised variables. For an Osprey envelope the samples lie
// in a buffer that the next call refills.
void CCommonEnvelope::GetEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    *samples = nullptr;
    *count = 0;
    if (CIFToEnvelope* e = Checked("GetEnvelope"))
        e->GetEnvelope(samples, count);
}

// The pair 0, 0 returned without an implementation cannot be told from a real sample with these
// values.
SEnvelopeSample CCommonEnvelope::GetSampleAt(DWORD sample) const
{
    CIFToEnvelope* e = Checked("GetSampleAt");
    return e != nullptr ? e->GetSampleAt(sample) : SEnvelopeSample{0, 0};
}

// Clears the outputs first, as GetEnvelope does. An Osprey envelope keeps the two curves in
// separate buffers, so this call leaves a pointer from GetEnvelope intact.
void CCommonEnvelope::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    *samples = nullptr;
    *count = 0;
    if (CIFToEnvelope* e = Checked("GetExpandedEnvelope"))
        e->GetExpandedEnvelope(samples, count);
}

SEnvelopeSample CCommonEnvelope::GetExpandedSampleAt(DWORD sample) const
{
    CIFToEnvelope* e = Checked("GetExpandedSampleAt");
    return e != nullptr ? e->GetExpandedSampleAt(sample) : SEnvelopeSample{0, 0};
}

DWORD CCommonEnvelope::GetNumberOfSynchronisationPoints() const
{
    CIFToEnvelope* e = Checked("GetNumberOfSynchronisationPoints");
    return e != nullptr ? e->GetNumberOfSynchronisationPoints() : 0;
}

DWORD CCommonEnvelope::GetSynchronisationPointAt(DWORD point) const
{
    CIFToEnvelope* e = Checked("GetSynchronisationPointAt");
    return e != nullptr ? e->GetSynchronisationPointAt(point) : 0;
}

// An Osprey envelope reports this call as one that must not happen, so ask
// GetNumberOfSynchronisationPoints first and call this only for a count above 0.
void CCommonEnvelope::GetSynchronisationPoints(const DWORD** points, DWORD* count) const
{
    *points = nullptr;
    *count = 0;
    if (CIFToEnvelope* e = Checked("GetSynchronisationPoints"))
        e->GetSynchronisationPoints(points, count);
}

// Meant for families that have such points; an Osprey envelope reports the call and stores
// nothing.
void CCommonEnvelope::SetSynchronisationPoints(const DWORD* points, DWORD count)
{
    if (CIFToEnvelope* e = Checked("SetSynchronisationPoints"))
        e->SetSynchronisationPoints(points, count);
}

// The factor is 0 for an Osprey envelope as well as without an implementation, so a caller must
// not divide by it untested.
WORD CCommonEnvelope::GetSyncPointFactor() const
{
    CIFToEnvelope* e = Checked("GetSyncPointFactor");
    return e != nullptr ? e->GetSyncPointFactor() : 0;
}

int CCommonEnvelope::GetParamsChanged() const
{
    CIFToEnvelope* e = Checked("GetParamsChanged");
    return e != nullptr ? e->GetParamsChanged() : 0;
}

int CCommonEnvelope::GetEnvelopeChanged() const
{
    CIFToEnvelope* e = Checked("GetEnvelopeChanged");
    return e != nullptr ? e->GetEnvelopeChanged() : 0;
}

// Answers 0 without a report if there is no implementation. CCommonAE::SendEnvelopeRequest reads
// the number here before anything else looks at the envelope.
BYTE CCommonEnvelope::GetSetNumber() const
{
    return m_pEnvelope ? m_pEnvelope->GetSetNumber() : 0;
}

void CCommonEnvelope::SetSetNumber(BYTE set, int alsoByte0)
{
    if (CIFToEnvelope* e = Checked("SetSetNumber"))
        e->SetSetNumber(set, alsoByte0);
}

void CCommonEnvelope::SetSetNumberFromByte0()
{
    if (CIFToEnvelope* e = Checked("SetSetNumberFromByte0"))
        e->SetSetNumberFromByte0();
}

// An envelope without an implementation counts as disabled, hence 1 and not the usual 0, and no
// report is made.
int CCommonEnvelope::IsDisabled() const
{
    return m_pEnvelope ? m_pEnvelope->IsDisabled() : 1;
}

WORD CCommonEnvelope::GetNumberSamples() const
{
    CIFToEnvelope* e = Checked("GetNumberSamples");
    return e != nullptr ? e->GetNumberSamples() : 0;
}

DWORD CCommonEnvelope::GetNumberExpandedSamples() const
{
    CIFToEnvelope* e = Checked("GetNumberExpandedSamples");
    return e != nullptr ? e->GetNumberExpandedSamples() : 0;
}

int CCommonEnvelope::GetMeasurementTime() const
{
    CIFToEnvelope* e = Checked("GetMeasurementTime");
    // Index 2 is CommonEnvelopeEnums::CurrentValue: this class offers only the current time, not
    // those of the minimum and maximum records.
    return e != nullptr ? e->GetMeasurementTime(2) : 0;
}

DWORD CCommonEnvelope::GetEnvelopeDuration() const
{
    // Also reads the current record (index 2), but a missing implementation gives 0 without a
    // report.
    return m_pEnvelope ? m_pEnvelope->GetEnvelopeDuration(2) : 0;
}

// The index picks the record: 0 minimum, 1 maximum, 2 current. It is passed on without a range
// check here, which also holds for the two limits below.
double CCommonEnvelope::GetHorizontalOffset(int index) const
{
    CIFToEnvelope* e = Checked("GetHorizontalOffset");
    return e != nullptr ? e->GetHorizontalOffset(index) : 0.0;
}

double CCommonEnvelope::GetUpperLimit(int index) const
{
    CIFToEnvelope* e = Checked("GetUpperLimit");
    return e != nullptr ? e->GetUpperLimit(index) : 0.0;
}

double CCommonEnvelope::GetLowerLimit(int index) const
{
    CIFToEnvelope* e = Checked("GetLowerLimit");
    return e != nullptr ? e->GetLowerLimit(index) : 0.0;
}

// Without an implementation the result is 0, so code that scales by this value has to allow for 0.
BYTE CCommonEnvelope::GetMaxSampleValue() const
{
    CIFToEnvelope* e = Checked("GetMaxSampleValue");
    return e != nullptr ? e->GetMaxSampleValue() : 0;
}

}  // namespace CommonAE
