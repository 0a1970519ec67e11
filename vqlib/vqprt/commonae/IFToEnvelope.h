// CommonAE::CIFToEnvelope: the one envelope interface of both acoustic-emission families, behind
// CCommonEnvelope: decoding from blocks and files, encoding, the operator's edits of offset,
// limits and the expanded envelope, and read access to samples, synchronisation points and
// parameters. Implemented by CInvalidEnvelope, CHarrierEnvelopeWrapper and CAEEnvelopeWrapper.
// Used by one thread at a time; owned by its CCommonEnvelope.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"

namespace CommonAE {

// One envelope sample: the lower and the upper limit (0 to 200), a byte each, as both families
// store it.
using SEnvelopeSample = Harrier::SEnvelopeSample;

class CIFToEnvelope {
public:
    virtual ~CIFToEnvelope() = default;

    // A block or a whole encoded envelope: 0 complete, 255 failed, else the next block to ask for.
    virtual BYTE Decode(BYTE set, int index, const BYTE* data, DWORD length) = 0;
    // The record of an envelope file; 1/0.
    virtual int DecodeXML(BYTE set, const BYTE* record, DWORD length) = 0;
    // Bytes written into `destination` (0 on failure); *lastBlock 1 after the last part.
    virtual DWORD Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first) = 0;
    virtual int SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count) = 0;
    // The name of the clipboard format of the family.
    virtual const char* GetClipboardFormatID() const = 0;
    virtual int ChangeHorizontalOffset(double& value, int index) = 0;
    virtual int ChangeUpperLimit(double& value, int index) = 0;
    virtual int ChangeLowerLimit(double& value, int index) = 0;
    // mode 0 changes the upper, 1 the lower limits of the expanded envelope from sample `first`.
    virtual int ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count) = 0;
    virtual void Disable(int flag) = 0;
    virtual void ResetChangedFlags() = 0;
    virtual void GetEnvelope(const SEnvelopeSample** samples, WORD* count) const = 0;
    virtual SEnvelopeSample GetSampleAt(DWORD sample) const = 0;
    virtual void GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const = 0;
    virtual SEnvelopeSample GetExpandedSampleAt(DWORD sample) const = 0;
    virtual DWORD GetNumberOfSynchronisationPoints() const = 0;
    virtual DWORD GetSynchronisationPointAt(DWORD point) const = 0;
    virtual void GetSynchronisationPoints(const DWORD** points, DWORD* count) const = 0;
    virtual void SetSynchronisationPoints(const DWORD* points, DWORD count) = 0;
    virtual WORD GetSyncPointFactor() const = 0;
    virtual int GetParamsChanged() const = 0;
    virtual int GetEnvelopeChanged() const = 0;
    virtual BYTE GetSetNumber() const = 0;
    virtual void SetSetNumber(BYTE set, int alsoByte0) = 0;
    virtual void SetSetNumberFromByte0() = 0;
    virtual int IsDisabled() const = 0;
    virtual WORD GetNumberSamples() const = 0;
    virtual DWORD GetNumberExpandedSamples() const = 0;
    virtual int GetMeasurementTime(int index) const = 0;
    virtual DWORD GetEnvelopeDuration(int index) const = 0;
    // The parameter of a record index (CommonEnvelopeEnums); 0 when there is none.
    virtual double GetHorizontalOffset(int index) const = 0;
    virtual double GetUpperLimit(int index) const = 0;
    virtual double GetLowerLimit(int index) const = 0;
    virtual BYTE GetMaxSampleValue() const = 0;
};

}  // namespace CommonAE
