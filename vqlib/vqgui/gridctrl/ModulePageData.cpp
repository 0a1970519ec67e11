// CModulePageData: the identification and diagnosis decoders.
#include "vqlib/vqgui/gridctrl/ModulePageData.h"

#include <cinttypes>
#include <cstring>

// Decodes raw reply bytes into the records of the settings page. The constructor creates the
// records and puts the diagnosis limits in force; after that each decoder checks the reply length
// before it touches its record. Identification fields become display texts, while diagnosis values
// pass through the parameters' own range check.
void CHBAIdentification::SetTrailingBytes(const BYTE* bytes)
{
    if (bytes)
        std::memcpy(m_trailing, bytes, kTrailingBytes);
    else
        std::memset(m_trailing, 0, kTrailingBytes);
}

CModulePageData::CModulePageData()
    : m_identification(std::make_unique<CHBAIdentification>()), m_diagnosis(std::make_unique<CHBADiagnose>()),
      m_config(std::make_unique<CModuleConfigParams>())
{
    m_config->AddBaudRateTexts();
    // Limits start out as unknown, and SetValue would then refuse nearly every decoded byte.
    for (CByteParameter& value : m_diagnosis->m_values) {
        value.ResetMax();
        value.ResetMin();
    }
}

CModulePageData::~CModulePageData() = default;

namespace {

// Least significant byte first: 10 27 00 00 gives 0x2710, shown as 10000.
uint32_t LittleEndian32(const BYTE* b)
{
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

CString CModulePageData::FormatHex3(const BYTE* bytes)
{
    CString text;
    text.Format("%02X%02X%02X", bytes[0], bytes[1], bytes[2]);
    return text;
}

int CModulePageData::DecodeIdentification(const BYTE* b, size_t length)
{
    if (!b || length < kIdentificationLength)
        return 0;
    CHBAIdentification& id = *m_identification;
    id.m_moduleType.Format("%d", b[0]);
    id.m_productionYear.Format("%02d", b[1]);
    id.m_productionWeek.Format("%02d", b[2]);
    id.m_softwareVersion.Format("%.1f", b[3] / 10.0);
    id.m_buildNumber.Format("%.2f", static_cast<double>(static_cast<float>(b[4]) / 100.0f));
    id.m_articleNumber = FormatHex3(b + 5);
    id.m_moduleNumber.Format("%" PRIu32, LittleEndian32(b + 8));
    id.m_operationalHours.Format("%" PRIu32, LittleEndian32(b + 12));
    id.SetTrailingBytes(b + 16);
    return 1;
}

int CModulePageData::DecodeDiagnosis(const BYTE* b, size_t length)
{
    if (!b || length < kDiagnosisLength)
        return 0;
    // Bytes 5, 7, 9, 11, 13 and 15 are skipped.
    static constexpr int kByteOf[CHBADiagnose::kValues] = {0, 1, 2, 3, 4, 6, 8, 10, 12, 14};
    // A byte outside its limits leaves the earlier value standing, and the result is still 1.
    for (int i = 0; i < CHBADiagnose::kValues; ++i)
        m_diagnosis->m_values[i].SetValue(b[kByteOf[i]]);
    const char* text = reinterpret_cast<const char*>(b + kDiagnosisLength);
    // Zero for a 16-byte reply, which gives an empty text. strnlen keeps the read inside a reply
    // without a terminator.
    const size_t room = length - kDiagnosisLength;
    m_diagnosis->m_text = CString(text, static_cast<int>(strnlen(text, room)));
    return 1;
}
