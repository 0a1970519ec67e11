/*
 * Checks that a diagnosis record has its fixed part, leaves the decoding and field logging to the
 * base class, and reports how many bytes were used.
 */
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CModuleDiagnosisData::CModuleDiagnosisData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleDiagnosisData::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kMinimumSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid message length");
        return 0;
    }
    // The full length is passed because the text has no length field: 20 bytes without a zero in
    // the text give 20 consumed.
    const UINT read = DecodeFields(data, length);
    if (consumed != nullptr)
        *consumed = read;
    return 1;
}

void CModuleDiagnosisData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleDiagnosisData");
    CLogBlockScope block(Base::g_pLogProtocols);
    // The field lines carry no ID, and the status byte has none.
    LogFields(nullptr, [] {});
}

}  // namespace Wren
