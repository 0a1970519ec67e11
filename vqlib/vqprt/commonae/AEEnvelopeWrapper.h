// CommonAE::CAEEnvelopeWrapper: an Osprey envelope behind CIFToEnvelope: the envelope container
// itself (set record, minimum and maximum records, envelope and expanded envelope); Osprey
// envelopes have no synchronisation points.
// A value; used by one thread at a time; owned by its CCommonEnvelope or the Osprey device wrapper.
#pragma once

#include "vqlib/vqprt/commonae/IFToEnvelope.h"

#include "vqlib/vqprt/osprey/EnvelopeContainer.h"

#include <vector>

namespace CommonAE {

class CAEEnvelopeWrapper : public CIFToEnvelope, public Osprey::CEnvelopeContainer {
public:
    CAEEnvelopeWrapper() = default;
    CAEEnvelopeWrapper(const CAEEnvelopeWrapper& other) : CIFToEnvelope(), Osprey::CEnvelopeContainer(other) {}
    // The container's assignment (it clears the changed flags).
    CAEEnvelopeWrapper& operator=(const CAEEnvelopeWrapper& other);

    // Per index offset, limits, measurement time, duration and valid flag; set numbers, the
    // envelope switch, the envelope and the expanded envelope.
    bool operator==(const CAEEnvelopeWrapper& other) const;

    BYTE Decode(BYTE set, int index, const BYTE* data, DWORD length) override;
    int DecodeXML(BYTE set, const BYTE* record, DWORD length) override;
    DWORD Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first) override;
    int SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count) override;
    const char* GetClipboardFormatID() const override { return "OspreyEnvelope"; }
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
    DWORD GetNumberOfSynchronisationPoints() const override { return 0; }
    DWORD GetSynchronisationPointAt(DWORD) const override { return 0; }
    void GetSynchronisationPoints(const DWORD** points, DWORD* count) const override;
    void SetSynchronisationPoints(const DWORD* points, DWORD count) override;
    WORD GetSyncPointFactor() const override { return 0; }
    int GetParamsChanged() const override { return Osprey::CEnvelopeContainer::GetParamsChanged(); }
    int GetEnvelopeChanged() const override { return Osprey::CEnvelopeContainer::GetEnvelopeChanged(); }
    BYTE GetSetNumber() const override { return Osprey::CEnvelopeContainer::GetSetNumber(); }
    void SetSetNumber(BYTE set, int alsoByte0) override;
    void SetSetNumberFromByte0() override;
    int IsDisabled() const override { return Osprey::CEnvelopeContainer::IsDisabled(); }
    WORD GetNumberSamples() const override { return Osprey::CEnvelopeContainer::GetNumberSamples(); }
    DWORD GetNumberExpandedSamples() const override { return Osprey::CEnvelopeContainer::GetNumberSamples(); }
    int GetMeasurementTime(int index) const override;
    DWORD GetEnvelopeDuration(int index) const override;
    double GetHorizontalOffset(int index) const override;
    double GetUpperLimit(int index) const override;
    double GetLowerLimit(int index) const override;
    BYTE GetMaxSampleValue() const override { return Osprey::CEnvelopeContainer::GetMaxSampleValue(); }

private:
    // The container's curves in the neutral sample type, valid until the next call.
    mutable std::vector<SEnvelopeSample> m_EnvelopeView;
    mutable std::vector<SEnvelopeSample> m_ExpandedView;
};

}  // namespace CommonAE
