// CommonAE::CInvalidEnvelope: the empty envelope of either family (device types 0 and 1): it
// knows only its set number; every operation without a neutral answer logs "impossible".
// A plain value; used by one thread at a time; owned by its CCommonEnvelope.
#pragma once

#include "vqlib/vqprt/commonae/IFToEnvelope.h"

namespace CommonAE {

// Stands in where an envelope object is needed but there is no envelope data, so callers can use
// the common interface without a null check. Its single piece of state is the set number, written
// by construction or SetSetNumber and read by GetSetNumber. The queries answered inline are valid
// on an empty envelope and give constant results; the remaining ones are defined in the source
// file.
class CInvalidEnvelope : public CIFToEnvelope {
public:
    CInvalidEnvelope() = default;
    // Explicit, so that a plain BYTE is not silently converted into an envelope.
    explicit CInvalidEnvelope(BYTE set) : m_Set(set) {}

    BYTE Decode(BYTE set, int index, const BYTE* data, DWORD length) override;
    int DecodeXML(BYTE set, const BYTE* record, DWORD length) override;
    DWORD Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first) override;
    int SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count) override;
    const char* GetClipboardFormatID() const override;
    int ChangeHorizontalOffset(double& value, int index) override;
    int ChangeUpperLimit(double& value, int index) override;
    int ChangeLowerLimit(double& value, int index) override;
    int ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count) override;
    void Disable(int flag) override;
    void ResetChangedFlags() override;
    void GetEnvelope(const SEnvelopeSample** samples, WORD* count) const override;
    SEnvelopeSample GetSampleAt(DWORD sample) const override;
    void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const override;
    SEnvelopeSample GetExpandedSampleAt(DWORD sample) const override;
    DWORD GetNumberOfSynchronisationPoints() const override;
    DWORD GetSynchronisationPointAt(DWORD point) const override;
    void GetSynchronisationPoints(const DWORD** points, DWORD* count) const override;
    void SetSynchronisationPoints(const DWORD* points, DWORD count) override;
    WORD GetSyncPointFactor() const override;
    // Both change flags are constant 0 because no edit is ever stored; renumbering through
    // SetSetNumber does not count as a change either.
    int GetParamsChanged() const override { return 0; }
    int GetEnvelopeChanged() const override { return 0; }
    BYTE GetSetNumber() const override { return m_Set; }
    // The second argument is ignored, as there is no record whose byte 0 could be updated along
    // with the number.
    void SetSetNumber(BYTE set, int) override { m_Set = set; }
    void SetSetNumberFromByte0() override;
    // Constant as well: Disable stores nothing, so a call to it does not alter this answer.
    int IsDisabled() const override { return 0; }
    WORD GetNumberSamples() const override;
    DWORD GetNumberExpandedSamples() const override;
    int GetMeasurementTime(int) const override { return 0; }
    DWORD GetEnvelopeDuration(int) const override { return 0; }
    double GetHorizontalOffset(int index) const override;
    double GetUpperLimit(int index) const override;
    double GetLowerLimit(int index) const override;
    BYTE GetMaxSampleValue() const override;

private:
    // A default-constructed object reports set 0, which cannot be told apart from one built
    // explicitly for set 0.
    BYTE m_Set = 0;
};

}  // namespace CommonAE
