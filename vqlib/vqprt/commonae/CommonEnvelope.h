// CommonAE::CCommonEnvelope: one envelope of either acoustic-emission family, the only envelope
// type that crosses the device-neutral layer, the communication window and the envelope files.
// Its device type (CommonAEEnums) chooses the implementation it owns: an empty envelope for types
// 0 and 1, the Harrier wrapper for 2, the Osprey wrapper for 3. Every operation of CIFToEnvelope
// is forwarded; without an implementation it logs "impossible" and answers neutrally.
// A value (assignment takes the other's type and contents); used by one thread at a time.
#pragma once

#include "vqlib/vqprt/commonae/IFToEnvelope.h"

#include <memory>

namespace CommonAE {

class CHarrierEnvelopeWrapper;
class CAEEnvelopeWrapper;

class CCommonEnvelope {
public:
    explicit CCommonEnvelope(int type);
    CCommonEnvelope(const CCommonEnvelope& other);
    CCommonEnvelope& operator=(const CCommonEnvelope& other);
    ~CCommonEnvelope();

    // Equal when both have the same type 2 or 3, both an implementation and equal contents.
    bool operator==(const CCommonEnvelope& other) const;
    bool operator!=(const CCommonEnvelope& other) const { return !(*this == other); }

    int GetType() const { return m_Type; }
    // True for the Harrier and Osprey kinds (an implementation with data), false for the empty
    // kinds 0 and 1.
    bool HasImplementation() const { return m_Type == 2 || m_Type == 3; }
    // Set by the envelope editor when the query of this envelope failed; copied by assignment.
    int GetError() const { return m_Error; }
    void SetError(int error) { m_Error = error; }
    // The implementation of type 2 or 3, for the device wrappers that fill it; null otherwise.
    CHarrierEnvelopeWrapper* GetHarrierEnvelope() const;
    CAEEnvelopeWrapper* GetAEEnvelope() const;

    BYTE Decode(BYTE set, int index, const BYTE* data, DWORD length);
    int DecodeXML(BYTE set, const BYTE* record, DWORD length);
    // Always the first part (the whole envelope for Harrier).
    DWORD Encode(int* lastBlock, BYTE* destination, DWORD capacity);
    int SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count);
    const char* GetClipboardFormatID() const;
    int ChangeHorizontalOffset(double& value, int index);
    int ChangeUpperLimit(double& value, int index);
    int ChangeLowerLimit(double& value, int index);
    // A freehand edit of the time graph: `count` samples of curve `mode` from `first` (both taken
    // as 16-bit). Without an implementation: the failed check "impossible" and 0.
    int ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count);
    void Disable(int flag);
    void ResetChangedFlags();
    void GetEnvelope(const SEnvelopeSample** samples, WORD* count) const;
    SEnvelopeSample GetSampleAt(DWORD sample) const;
    void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const;
    SEnvelopeSample GetExpandedSampleAt(DWORD sample) const;
    DWORD GetNumberOfSynchronisationPoints() const;
    DWORD GetSynchronisationPointAt(DWORD point) const;
    void GetSynchronisationPoints(const DWORD** points, DWORD* count) const;
    void SetSynchronisationPoints(const DWORD* points, DWORD count);
    WORD GetSyncPointFactor() const;
    int GetParamsChanged() const;
    int GetEnvelopeChanged() const;
    BYTE GetSetNumber() const;
    void SetSetNumber(BYTE set, int alsoByte0 = 0);
    void SetSetNumberFromByte0();
    int IsDisabled() const;
    WORD GetNumberSamples() const;
    DWORD GetNumberExpandedSamples() const;
    // Of the set itself (index 2).
    int GetMeasurementTime() const;
    DWORD GetEnvelopeDuration() const;
    double GetHorizontalOffset(int index) const;
    double GetUpperLimit(int index) const;
    double GetLowerLimit(int index) const;
    BYTE GetMaxSampleValue() const;

private:
    static std::unique_ptr<CIFToEnvelope> Create(int type);
    // The implementation, or null after logging "impossible" with the operation's name.
    CIFToEnvelope* Checked(const char* operation) const;

    int m_Type;
    std::unique_ptr<CIFToEnvelope> m_pEnvelope;
    int m_Error = 0;  // 1: the last query of this envelope failed
};

}  // namespace CommonAE
