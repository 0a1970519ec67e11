/*
 * Reads the module's two state flags from a 5-byte record and logs them; a refused Decode leaves
 * both flags as they were.
 */
#include "vqlib/vqprt/palomir/PalomirModuleState.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

namespace Palomir {

int CModuleState::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kRecordSize)
        return 0;
    // Normalised to TRUE or FALSE because operator== compares the stored values; bytes 00 00 80 00
    // 01 set both flags.
    m_LockUI = (data[2] & 0x80) != 0 ? TRUE : FALSE;
    m_AESensorFailure = (data[4] & 0x01) != 0 ? TRUE : FALSE;
    if (consumed != nullptr)
        *consumed = kRecordSize;
    return 1;
}

void CModuleState::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ModuleState");
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "LockUI: %d", m_LockUI);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "m_AESensorFailure: %d", m_AESensorFailure);
}

}  // namespace Palomir
