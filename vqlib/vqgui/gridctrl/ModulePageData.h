// The module-page records that the identification and diagnosis replies decode into
// (CHBAIdentification, CHBADiagnose) and CModulePageData, the data object of the balancer's
// settings page as far as it decodes those replies and hands out its records. The
// acoustic-emission page decodes into its own records by the same rules.
// Threads: the page's GUI thread. Ownership: the page window owns its CModulePageData, which
// owns its records.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqgui/gridctrl/ModuleConfigParams.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cstddef>
#include <memory>

class CHBAIdentification {
public:
    static constexpr size_t kTrailingBytes = 28;

    virtual ~CHBAIdentification() = default;
    // Copies 28 bytes into the raw-byte store; null zeroes it.
    void SetTrailingBytes(const BYTE* bytes);

    BYTE m_trailing[kTrailingBytes] = {};
    CString m_moduleType;        // "MODULE_TYPE"
    CString m_productionYear;    // "PRODUCTION_YEAR"
    CString m_productionWeek;    // "PRODUCTION_WEEK"
    CString m_softwareVersion;   // "SOFTWARE_VERSION"
    CString m_buildNumber;       // "BUILD_NUMBER"
    CString m_articleNumber;     // "ARTICLE_NUMBER"
    CString m_moduleNumber;      // "MODULE_NUMBER"
    CString m_operationalHours;  // "OPERATIONAL_HOURS"
};

// Ten diagnosis values (the first two 0..200, default 200; the others 0..255, default 5) and
// one text.
class CHBADiagnose {
public:
    static constexpr int kValues = 10;

    virtual ~CHBADiagnose() = default;

    CByteParameter m_values[kValues] = {{0, 200, 200}, {0, 200, 200}, {0, 255, 5}, {0, 255, 5}, {0, 255, 5},
                                        {0, 255, 5},   {0, 255, 5},   {0, 255, 5}, {0, 255, 5}, {0, 255, 5}};
    CString m_text;
};

class CModulePageData {
public:
    static constexpr size_t kIdentificationLength = 44;  // bytes of the identification reply
    static constexpr size_t kDiagnosisLength = 16;       // bytes before the diagnosis text

    // Builds the records, adds the baud-rate texts and applies the diagnosis values' built-in
    // limits.
    CModulePageData();
    virtual ~CModulePageData();
    CModulePageData(const CModulePageData&) = delete;
    CModulePageData& operator=(const CModulePageData&) = delete;

    // Fills the identification record from the reply (command 0x11, sub-code 8) of `length`
    // bytes; 1, or 0 (nothing changed) for a reply shorter than 44 bytes.
    int DecodeIdentification(const BYTE* reply, size_t length);
    // Fills the diagnosis record from the reply (command 0x11, sub-code 9) of `length` bytes:
    // values through SetValue, the text from byte 16 up to its terminating zero or the end of
    // the reply; 1, or 0 (nothing changed) for a reply shorter than 16 bytes.
    int DecodeDiagnosis(const BYTE* reply, size_t length);

    CModuleConfigParams* GetModuleConfigParams() { return m_config.get(); }
    CHBADiagnose* GetDiagnosis() { return m_diagnosis.get(); }
    CHBAIdentification* GetIdentification() { return m_identification.get(); }
    // The article number's form: "%02X%02X%02X" of the three bytes in the order given.
    static CString FormatHex3(const BYTE* bytes);

private:
    std::unique_ptr<CHBAIdentification> m_identification;
    std::unique_ptr<CHBADiagnose> m_diagnosis;
    std::unique_ptr<CModuleConfigParams> m_config;
};
