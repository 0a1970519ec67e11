/*
 * Converts the requested module state to and from its two-byte form and names it for the log. Only
 * stopped and started pass in either direction; eUnknown marks a state not yet set or not
 * understood, so SetModuleState must come before Encode on a new object.
 */
#include "vqlib/vqprt/harrier/ModuleStateRequest.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

CModuleStateRequest::CModuleStateRequest(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleStateRequest::Encode(BYTE* buffer, UINT* length) const
{
    *length = 0;
    // No buffer size is passed in, so the caller must provide at least kSize bytes.
    if (buffer == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data");
        return 0;
    }
    if (m_ModuleState != eAEStopped && m_ModuleState != eAEStarted) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "unknown ModuleState");
        return 0;
    }
    buffer[0] = static_cast<BYTE>(m_ModuleState);
    buffer[1] = 1;
    *length = kSize;
    return 1;
}

int CModuleStateRequest::Decode(const BYTE* data, UINT size, UINT* length)
{
    *length = 0;
    if (data == nullptr || size < kSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data for decode");
        return 0;
    }
    // An unknown value resets the state, while data that is too short leaves the old one in place.
    // Byte 1 is not looked at.
    if (data[0] != eAEStopped && data[0] != eAEStarted) {
        m_ModuleState = eUnknown;
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "unknown ModuleState received");
        return 0;
    }
    m_ModuleState = data[0];
    *length = kSize;
    return 1;
}

const char* CModuleStateRequest::AEStateToString(int state)
{
    switch (state) {
    case eUnknown:
        return "eUnknown";
    case eAEStopped:
        return "eAEStopped";
    case eAEStarted:
        return "eAEStarted";
    default:
        // Reached for values set through SetModuleState, which does not check its argument.
        PROTOCOL_CHECK_FALSE("undefined AEState");
        return "undefined";
    }
}

void CModuleStateRequest::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleStateRequest");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ModuleState = %s", AEStateToString(m_ModuleState));
}

}  // namespace Harrier
