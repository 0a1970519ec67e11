/*
 * Accepts an identification record only at its full length, then leaves the decoding and the
 * logging of the fields to the base class.
 */
#include "vqlib/vqprt/wren/ModuleIdentification.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CModuleIdentification::CModuleIdentification(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleIdentification::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kSize)
        return 0;
    // DecodeFields gets no length, so the check above is what guarantees that the bytes it reads
    // exist.
    DecodeFields(data);
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleIdentification");
    CLogBlockScope block(Base::g_pLogProtocols);
    // The field lines carry no ID.
    LogFields(nullptr, Counts::Signed);
}

}  // namespace Wren
