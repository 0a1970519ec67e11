// CGagingRecords: the record set of the gauging settings page: one measuring channel, calibration
// data, limit set, sequence, basic settings, identification, digital-sensor mask and versions.
// Constructing it looks up the choice texts and puts every parameter's limits to its built-in
// range; the page hands each received record to it by sub-code.
// Thread: the page's user-interface thread. Owned by the page window.
#pragma once

#include "vqdlm/m_gaging/gaging/records/IndexedRecords.h"
#include "vqdlm/m_gaging/gaging/records/ModuleRecords.h"

#include <memory>

namespace Gaging {

class CGagingRecords {
public:
    // Record kinds (sub-codes of command 0x10); + kMinimum / + kMaximum the limit records.
    enum Kind { kChannel = 1, kCalibration = 2, kLimits = 3, kSequence = 4, kBasic = 5 };
    static constexpr BYTE kMinimum = 0x20;
    static constexpr BYTE kMaximum = 0x40;
    static constexpr UINT kLargestRecord = CCalibData::kSize;

    CGagingRecords();
    ~CGagingRecords();
    CGagingRecords(const CGagingRecords&) = delete;
    CGagingRecords& operator=(const CGagingRecords&) = delete;

    // The current record of the kind (1-5): decoded as far as received; 1.
    int Decode(int kind, const BYTE* payload, UINT length);
    int DecodeMin(int kind, const BYTE* payload, UINT length);
    int DecodeMax(int kind, const BYTE* payload, UINT length);
    // The record's payload (without the sub-code); its size, 0 for an unknown kind.
    UINT Encode(int kind, BYTE* out) const;
    int Undo(int kind);
    int Revert(int kind);
    int MarkUnchanged(int kind);
    int DecodeIdentification(const BYTE* payload, UINT length);
    int DecodeVersions(const BYTE* payload, UINT length);
    // The larger of the channel number's module minimum and the first configured channel.
    BYTE GetStartIndex() const;

    CMsrChannel& Channel() { return *m_pChannel; }
    CCalibData& Calibration() { return *m_pCalibration; }
    CFeedTolerance& Limits() { return *m_pLimits; }
    CSequence& Sequence() { return *m_pSequence; }
    CBasicSettings& Basic() { return *m_pBasic; }
    CModuleIdentification& Identification() { return *m_pIdentification; }
    CDigitalSensor& DigitalSensor() { return *m_pDigitalSensor; }
    CVersions& Versions() { return *m_pVersions; }
    char GetModelLetter() const { return m_pIdentification->m_ModelLetter; }

private:
    // Bytes 6-13 of a basic-settings record to the four masks: 0 received, else min or max.
    void TakeMasks(const BYTE* payload, UINT length, BYTE limit);
    void ResetAllLimits();

    std::unique_ptr<CMsrChannel> m_pChannel;
    std::unique_ptr<CCalibData> m_pCalibration;
    std::unique_ptr<CFeedTolerance> m_pLimits;
    std::unique_ptr<CSequence> m_pSequence;
    std::unique_ptr<CBasicSettings> m_pBasic;
    std::unique_ptr<CModuleIdentification> m_pIdentification;
    std::unique_ptr<CDigitalSensor> m_pDigitalSensor;
    std::unique_ptr<CVersions> m_pVersions;
};

}  // namespace Gaging
