/*
 * Writes and reads the two-byte module state request and holds the state check that the response
 * record uses as well. Encode copies the fields as they stand, while Decode accepts a single state
 * value.
 */
#include "vqlib/vqprt/wren/ModuleStateRequest.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

CModuleStateRequest::CModuleStateRequest(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleStateRequest::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    if (written != nullptr)
        *written = 0;
    if (buffer == nullptr || bufferSize < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "not enough data");
        return 0;
    }
    // The state is not checked here, so the caller sets it first; a newly built record holds 255
    // in both fields.
    buffer[0] = static_cast<BYTE>(m_State);
    buffer[1] = m_Parameter;
    if (written != nullptr)
        *written = kSize;
    return 1;
}

int CModuleStateRequest::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data for decode");
        return 0;
    }
    // DecodeState writes straight into m_State, so a refused byte leaves 255 there while
    // m_Parameter keeps its earlier value and *consumed stays 0.
    if (!DecodeState(m_LogID, data[0], m_State))
        return 0;
    m_Parameter = data[1];
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

bool CModuleStateRequest::DecodeState(const char* logID, BYTE value, int& state)
{
    // A received 2 is stored as 255, not as 2, so the refused value cannot be read back from the
    // record.
    if (value != eSupervisionMode) {
        state = eInvalidState;
        WREN_LOG(PROTOCOL_LEVEL_WARNING, logID, "unknown ModuleState received");
        return false;
    }
    state = eSupervisionMode;
    return true;
}

const char* CModuleStateRequest::StateToString(int state)
{
    return state == eSupervisionMode ? "SupervisionMode" : "InvalidState";
}

void CModuleStateRequest::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ModuleStateRequest");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "State = %s", StateToString(m_State));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Parameter= 0x%02X", m_Parameter);
}

}  // namespace Wren
