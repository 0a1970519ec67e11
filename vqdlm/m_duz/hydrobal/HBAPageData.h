// CHBAPageData: the records of the hydro-balancer settings page and their telegram codecs. It is
// the settings-grid library's page data (identification, diagnosis, module parameters) with the
// hydro balancer's stored set, current set and configuration added, their choice texts and
// units, the decoders and encoders of the set records (command 0x10: 24 data bytes), the
// configuration (0x11 sub-code 0..3: 10 bytes), the module parameters (sub-code 4..7: 6 bytes)
// and the identification (sub-code 8: 16 bytes), the group operations on a record, and the
// stepping rules of the rows the page shows.
//
// A decoder reads only the bytes it is given: a field whose bytes did not arrive keeps its value,
// so no stale byte of the receive slot is ever taken and later written back.
// Thread: the page's GUI thread. Owner: the page window (CHBAModuleCtl).
#pragma once

#include "platform/core/Types.h"
#include "vqdlm/m_duz/hydrobal/HBASet.h"
#include "vqlib/vqgui/gridctrl/ModulePageData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace HydroBal {

class CHBAPageData : public CModulePageData {
public:
    static constexpr size_t kSetBytes = 24;
    static constexpr size_t kConfigurationBytes = 10;
    static constexpr size_t kModuleParameterBytes = 6;
    static constexpr size_t kHydroIdentificationBytes = 16;

    // Builds the records and fills their choice texts.
    CHBAPageData();
    ~CHBAPageData() override;

    // Fills the language texts among the choice texts again (after a language change).
    void ReloadTexts();

    // 0: the current set; 1: the stored set.
    CHBASet& GetSet(int which) { return which == 0 ? *m_current : *m_stored; }
    CHBAConfiguration& GetConfiguration() { return *m_configuration; }
    CModuleConfigParams& GetModuleParameters() { return *GetModuleConfigParams(); }

    // --- Sets (command 0x10) -----------------------------------------------------------------------
    // Received values into the current (0) or stored (1) set; for the stored set 0 and nothing
    // decoded when data byte 0 is missing, 0 or above the current set's SET_NUMBER maximum.
    int DecodeSet(int which, const BYTE* data, size_t length);
    void DecodeSetMinimum(const BYTE* data, size_t length);
    void DecodeSetMaximum(const BYTE* data, size_t length);
    void DecodeSetDefault(const BYTE* data, size_t length);
    // The 24 data bytes of the set from its shown values.
    void EncodeSet(int which, BYTE* out);
    static void RevertSet(CHBASet& set);
    static void UndoSet(CHBASet& set);
    static void CommitSet(CHBASet& set);
    static bool IsSetUnchanged(CHBASet& set);

    // --- Configuration (command 0x11, sub-codes 0..3) ------------------------------------------------
    void DecodeConfiguration(const BYTE* data, size_t length);
    void DecodeConfigurationMinimum(const BYTE* data, size_t length);
    void DecodeConfigurationDefault(const BYTE* data, size_t length);
    void DecodeConfigurationMaximum(const BYTE* data, size_t length);
    void EncodeConfiguration(BYTE* out);
    void RevertConfiguration();
    void UndoConfiguration();
    void CommitConfiguration();
    void ClearConfigurationStored();
    bool IsConfigurationUnchanged();

    // --- Module parameters (command 0x11, sub-codes 4..7) --------------------------------------------
    void DecodeModuleParameters(const BYTE* data, size_t length);
    void DecodeModuleParametersMinimum(const BYTE* data, size_t length);
    void DecodeModuleParametersDefault(const BYTE* data, size_t length);
    void DecodeModuleParametersMaximum(const BYTE* data, size_t length);
    void EncodeModuleParameters(BYTE* out);
    void RevertModuleParameters();
    void UndoModuleParameters();
    void CommitModuleParameters();
    bool IsModuleParametersUnchanged();

    // --- Identification (command 0x11, sub-code 8) ------------------------------------------------------
    // The eight texts from data bytes 0..15; a text whose bytes did not arrive keeps its value.
    int DecodeIdentification(const BYTE* data, size_t length);

    // --- Stepping -------------------------------------------------------------------------------------
    // One step of row `row` (1..18) of the set views in the set (0 current, 1 stored); `step` the
    // step argument (its low byte for 8-bit parameters, low 16 bits for 16-bit ones). The speed
    // rows above 9999 move to multiples of 10; the turn-off threshold and the first unbalance
    // limit push each other; row 18 toggles. False for a row outside 1..18.
    bool StepSetRow(int which, int row, uint32_t step, bool up);
    // Row 1..16 of the configuration view: 1..4 toggle, 5..16 step with wrap-around.
    bool StepConfigurationRow(int row, uint32_t step, bool up);
    // Row 1..4 of the module-parameters view (baud rate, assigned slave, temperature threshold,
    // test flags); the baud rate skips index 18.
    bool StepModuleParameterRow(int row, uint32_t step, bool up);
    // The module parameter shown in row 1..4 of the module-parameters view.
    CByteParameter* ModuleParameterOfRow(int row);

    // Baud-rate index <-> module-parameter byte 0 (bit 7 two stop bits, bits 0..6 the rate code).
    static BYTE BaudIndexOf(BYTE byte0);
    static BYTE BaudByteOf(BYTE index);

private:
    using Limit = BalancerSet::Limit;
    void DecodeSetRecord(CHBASet& set, Limit which, const BYTE* data, size_t length);
    void DecodeConfigurationRecord(Limit which, const BYTE* data, size_t length);
    void DecodeModuleParameterRecord(Limit which, const BYTE* data, size_t length);
    void FillTexts(bool languageOnly);

    std::unique_ptr<CHBASet> m_stored;
    std::unique_ptr<CHBASet> m_current;
    std::unique_ptr<CHBAConfiguration> m_configuration;
    CString m_no, m_yes, m_pnp, m_npn;  // looked up once, at construction
};

}  // namespace HydroBal
