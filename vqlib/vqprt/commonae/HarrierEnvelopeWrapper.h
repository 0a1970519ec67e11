// CommonAE::CHarrierEnvelopeWrapper: a Harrier envelope behind CIFToEnvelope: the set it belongs
// to (whose envelope supervision holds offset and limits), the envelope supervisions of the
// module's minimum and maximum set values, and the envelope data with samples, expanded
// envelope and synchronisation points. Encodes itself as [set length][set][block length][block]...
// A value; used by one thread at a time; owned by its CCommonEnvelope.
#pragma once

#include "vqlib/vqprt/commonae/IFToEnvelope.h"

#include "vqlib/vqprt/harrier/Envelope.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"
#include "vqlib/vqprt/harrier/Set.h"

namespace CommonAE {

class CHarrierEnvelopeWrapper : public CIFToEnvelope {
public:
    CHarrierEnvelopeWrapper();
    CHarrierEnvelopeWrapper(const CHarrierEnvelopeWrapper& other);
    // Copies valid flag, records, set and envelope data, clears the changed flags and computes
    // the expanded envelope.
    CHarrierEnvelopeWrapper& operator=(const CHarrierEnvelopeWrapper& other);
    ~CHarrierEnvelopeWrapper() override;

    // Valid flags, both envelope records, the sets and the envelope data.
    bool operator==(const CHarrierEnvelopeWrapper& other) const;

    BYTE Decode(BYTE set, int index, const BYTE* data, DWORD length) override;
    int DecodeXML(BYTE set, const BYTE* record, DWORD length) override;
    DWORD Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first) override;
    int SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count) override;
    const char* GetClipboardFormatID() const override { return "HarrierEnvelope"; }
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
    WORD GetSyncPointFactor() const override { return m_EnvelopeData.GetSyncPointFactor(); }
    int GetParamsChanged() const override { return m_ParamsChanged; }
    int GetEnvelopeChanged() const override { return m_EnvelopeChanged; }
    BYTE GetSetNumber() const override { return m_Set.GetSet(); }
    void SetSetNumber(BYTE set, int alsoByte0) override;
    void SetSetNumberFromByte0() override;
    int IsDisabled() const override { return FindEnvelope() == nullptr ? 1 : 0; }
    WORD GetNumberSamples() const override;
    DWORD GetNumberExpandedSamples() const override { return m_EnvelopeData.GetNumberExpandedSamples(); }
    int GetMeasurementTime(int index) const override;
    DWORD GetEnvelopeDuration(int index) const override;
    double GetHorizontalOffset(int index) const override;
    double GetUpperLimit(int index) const override;
    double GetLowerLimit(int index) const override;
    BYTE GetMaxSampleValue() const override { return Harrier::CEnvelopeData::GetMaxSampleValue(); }

    // Filled by the device wrapper from a module read.
    int GetValid() const { return m_Valid; }
    void SetValid(int valid) { m_Valid = valid; }
    Harrier::CSet& GetSet() { return m_Set; }
    const Harrier::CSet& GetSet() const { return m_Set; }
    Harrier::CEnvelopeData& GetEnvelopeData() { return m_EnvelopeData; }
    const Harrier::CEnvelopeData& GetEnvelopeData() const { return m_EnvelopeData; }
    Harrier::CEnvelope& GetMinimumEnvelope() { return m_MinimumEnvelope; }
    Harrier::CEnvelope& GetMaximumEnvelope() { return m_MaximumEnvelope; }
    // The envelope supervision of the set: that of the AE channel, else the voltage channel,
    // else the first Profibus channel that has one; null when none has.
    Harrier::CEnvelope* FindEnvelope() const;
    // Computes the expanded envelope from the supervision's offset and limits (nothing without).
    void CalculateExpandedEnvelope();

private:
    int ChangeParameter(double& value, int index, void (Harrier::CEnvelope::*setter)(double));

    int m_Valid = 0;
    int m_ParamsChanged = 0;
    int m_EnvelopeChanged = 0;
    Harrier::CEnvelope m_MinimumEnvelope;
    Harrier::CEnvelope m_MaximumEnvelope;
    Harrier::CSet m_Set;
    Harrier::CEnvelopeData m_EnvelopeData;
};

}  // namespace CommonAE
