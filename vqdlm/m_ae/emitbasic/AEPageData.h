// CAEPageData: everything the acoustic-emission module page knows about its Osprey module as
// typed descriptors: the current set (index 0) and a stored set (index 1), the configuration
// (CAEConfiguration, 19 parameters), the module's own settings (CModuleConfigParams), the
// identification and the diagnosis; and the codecs between them and the module's records. A
// decoder reads only the bytes it is given: fields past a short record keep their values.
// Thread: the page's GUI thread. Owner: the page window (CAEModuleCtl).
#pragma once

#include "platform/core/Types.h"
#include "vqdlm/m_ae/emitbasic/AESet.h"
#include "vqlib/vqgui/gridctrl/ModulePageData.h"

#include <cstddef>
#include <memory>

namespace EmitBasic {

class CAEConfiguration {
public:
    static constexpr int kParams = 19;
    static constexpr size_t kRecordSize = 11;

    CAEConfiguration();
    virtual ~CAEConfiguration() = default;
    // Parameter n (1..19).
    CByteParameter& Param(int n) { return *m_params[n - 1]; }
    static const char* CaptionKey(int n);

private:
    std::unique_ptr<CByteParameter> m_params[kParams];
};

using CAEIdentification = CHBAIdentification;
using CAEDiagnose = CHBADiagnose;

class CAEPageData {
public:
    static constexpr size_t kParametersRecordSize = 6;

    CAEPageData();
    ~CAEPageData();
    CAEPageData(const CAEPageData&) = delete;
    CAEPageData& operator=(const CAEPageData&) = delete;

    // (Re)fills the language-dependent choice texts and the scales.
    void LoadTexts();

    // 0: the current set; 1: the stored set; any other: null.
    CAESet* GetSet(int index);
    CAEConfiguration* GetConfiguration() { return m_configuration.get(); }
    CModuleConfigParams* GetParameters() { return m_records.GetModuleConfigParams(); }
    CAEIdentification* GetIdentification() { return m_records.GetIdentification(); }
    CAEDiagnose* GetDiagnosis() { return m_records.GetDiagnosis(); }

    // --- Sets --------------------------------------------------------------------------------
    // Received values into the target set (0 current, 1 stored) from `length` record bytes;
    // whether the set number or the supervision mode changed. A stored-set record with number 0
    // or above the module's maximum is refused (false, no change).
    bool DecodeSetValues(int target, const BYTE* record, size_t length);
    void DecodeSetMinima(const BYTE* record, size_t length);
    void DecodeSetMaxima(const BYTE* record, size_t length);
    void DecodeSetDefaults(const BYTE* record, size_t length);
    // The set's values as a 41-byte record (byte 19 0xFF).
    void EncodeSet(int index, BYTE* record);
    bool IsSetUnchanged(CAESet& set);
    void UndoSet(CAESet& set);
    void CommitSet(CAESet& set);
    void RevertSet(CAESet& set);
    // The maxima of the AE and voltage offsets by their ranges; a value above is lowered.
    static void LimitOffsets(CAESet& set);
    static void LimitVoltageOffset(CAESet& set);

    // --- Configuration and module settings ------------------------------------------------------
    enum Limit { kValues, kMinima, kMaxima, kDefaults };
    void DecodeConfiguration(Limit which, const BYTE* record, size_t length);
    void EncodeConfiguration(BYTE* record);
    bool IsConfigurationUnchanged();
    void UndoConfiguration();
    void CommitConfiguration();
    void RevertConfiguration();
    void ClearConfigurationStored();
    void DecodeParameters(Limit which, const BYTE* record, size_t length);
    // Bytes 0 and 2..5 of the module-settings record; byte 1 is not written.
    void EncodeParameters(BYTE* record);
    bool IsParametersUnchanged();
    void UndoParameters();
    void CommitParameters();
    void RevertParameters();

    int DecodeIdentification(const BYTE* reply, size_t length) { return m_records.DecodeIdentification(reply, length); }
    int DecodeDiagnosis(const BYTE* reply, size_t length) { return m_records.DecodeDiagnosis(reply, length); }

private:
    void DecodeSetLimits(CAESet& set, Limit which, const BYTE* record, size_t length);

    std::unique_ptr<CAESet> m_stored;
    std::unique_ptr<CAESet> m_current;
    CModulePageData m_records;  // identification, diagnosis, module settings
    std::unique_ptr<CAEConfiguration> m_configuration;
};

}  // namespace EmitBasic
