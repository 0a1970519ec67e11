/*
 * Answers the envelope interface for an envelope that has no content. Operations that would need
 * samples, parameters or a record pass their own name to one shared helper, which reports the
 * call, and then return zero or null. The two sample-array getters answer quietly with an empty
 * array instead. No function here reads or changes the object's state, so call order does not
 * matter.
 */
#include "vqlib/vqprt/commonae/InvalidEnvelope.h"

#include "vqlib/vqprt/commonae/CommonAELog.h"

namespace CommonAE {

namespace {

// The name is passed by hand because the report is raised here, not in the calling method.
// "Encode" gives "impossible (CommonAE::CInvalidEnvelope::Encode)", so a renamed method needs its
// string changed too.
void Impossible(const char* operation)
{
    COMMONAE_ASSERT("impossible (CommonAE::CInvalidEnvelope::%s)", operation);
}

}  // namespace

BYTE CInvalidEnvelope::Decode(BYTE, int, const BYTE*, DWORD)
{
    Impossible("Decode");
    return 0;
}

int CInvalidEnvelope::DecodeXML(BYTE, const BYTE*, DWORD)
{
    Impossible("DecodeXML");
    return 0;
}

// The last-block flag is not written. A loop that waits for it must also stop on a length of 0.
DWORD CInvalidEnvelope::Encode(int*, BYTE*, DWORD, int)
{
    Impossible("Encode");
    return 0;
}

// The set number passed in is not adopted; m_Set keeps its value.
int CInvalidEnvelope::SetEnvelope(BYTE, const SEnvelopeSample*, DWORD)
{
    Impossible("SetEnvelope");
    return 0;
}

// Callers must check for null before using the result as a string.
const char* CInvalidEnvelope::GetClipboardFormatID() const
{
    Impossible("GetClipboardFormatID");
    return nullptr;
}

// The value is left as the caller passed it, with 0 as the result; the two limit changes below
// behave the same way.
int CInvalidEnvelope::ChangeHorizontalOffset(double&, int)
{
    Impossible("ChangeHorizontalOffset");
    return 0;
}

int CInvalidEnvelope::ChangeUpperLimit(double&, int)
{
    Impossible("ChangeUpperLimit");
    return 0;
}

int CInvalidEnvelope::ChangeLowerLimit(double&, int)
{
    Impossible("ChangeLowerLimit");
    return 0;
}

int CInvalidEnvelope::ChangeEnvelope(int, DWORD, const BYTE*, DWORD)
{
    Impossible("ChangeEnvelope");
    return 0;
}

void CInvalidEnvelope::Disable(int)
{
    Impossible("Disable");
}

void CInvalidEnvelope::ResetChangedFlags()
{
    Impossible("ResetChangedFlags");
}

// An empty envelope is a normal answer here, so nothing is reported. Both pointers are written
// unchecked and must not be null; read the count before touching the samples.
void CInvalidEnvelope::GetEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    *samples = nullptr;
    *count = 0;
}

SEnvelopeSample CInvalidEnvelope::GetSampleAt(DWORD) const
{
    Impossible("GetSampleAt");
    return SEnvelopeSample{0, 0};
}

void CInvalidEnvelope::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    *samples = nullptr;
    *count = 0;
}

SEnvelopeSample CInvalidEnvelope::GetExpandedSampleAt(DWORD) const
{
    Impossible("GetExpandedSampleAt");
    return SEnvelopeSample{0, 0};
}

DWORD CInvalidEnvelope::GetNumberOfSynchronisationPoints() const
{
    Impossible("GetNumberOfSynchronisationPoints");
    return 0;
}

DWORD CInvalidEnvelope::GetSynchronisationPointAt(DWORD) const
{
    Impossible("GetSynchronisationPointAt");
    return 0;
}

// Reports the call but still sets both outputs, so a caller's loop over the points runs zero times
// instead of using uninitialised values.
void CInvalidEnvelope::GetSynchronisationPoints(const DWORD** points, DWORD* count) const
{
    Impossible("GetSynchronisationPoints");
    *points = nullptr;
    *count = 0;
}

void CInvalidEnvelope::SetSynchronisationPoints(const DWORD*, DWORD)
{
    Impossible("SetSynchronisationPoints");
}

WORD CInvalidEnvelope::GetSyncPointFactor() const
{
    Impossible("GetSyncPointFactor");
    return 0;
}

// There is no record to take a byte 0 from, so the set number stays as it was.
void CInvalidEnvelope::SetSetNumberFromByte0()
{
    Impossible("SetSetNumberFromByte0");
}

// Unlike GetEnvelope, which yields the same count of 0 quietly, this one reports the call.
WORD CInvalidEnvelope::GetNumberSamples() const
{
    Impossible("GetNumberSamples");
    return 0;
}

DWORD CInvalidEnvelope::GetNumberExpandedSamples() const
{
    Impossible("GetNumberExpandedSamples");
    return 0;
}

double CInvalidEnvelope::GetHorizontalOffset(int) const
{
    Impossible("GetHorizontalOffset");
    return 0.0;
}

double CInvalidEnvelope::GetUpperLimit(int) const
{
    Impossible("GetUpperLimit");
    return 0.0;
}

double CInvalidEnvelope::GetLowerLimit(int) const
{
    Impossible("GetLowerLimit");
    return 0.0;
}

BYTE CInvalidEnvelope::GetMaxSampleValue() const
{
    Impossible("GetMaxSampleValue");
    return 0;
}

}  // namespace CommonAE
