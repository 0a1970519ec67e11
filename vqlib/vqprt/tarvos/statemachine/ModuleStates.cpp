#include "vqlib/vqprt/tarvos/statemachine/ModuleStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/tarvos/TarvosLog.h"

namespace Tarvos {

using namespace ModuleTelegram;

int CModuleStates::QueryModuleState()
{
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "QueryModuleState called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[] = {kModuleState, kRequestSenderPlaceholder, GetModuleAddress()};
    const int id = SendRequestToProtocol(kMatchHeader, telegram, sizeof telegram, m_Timeout,
                                         static_cast<UINT>(m_Retries), nullptr);
    if (id == 0) {
        TARVOS_LOG(PROTOCOL_LEVEL_ERROR, GetLogID(), "SendRequestToProtocol failed");
        return 0;
    }
    m_TransactionID = id;
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "<-- Sending QueryModuleState (0x08)");
    ChangeState(eQueryModuleState);
    return 1;
}

int CModuleStates::IsCommandPossible()
{
    if (m_State == eModuleStateIdle)
        return 1;
    TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Command only possible, if no other is in progress: %s",
               ModuleStateToString(m_State));
    return 0;
}

void CModuleStates::ChangeState(int state)
{
    if (state == m_State)
        return;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "NewState: %s (OldState: %s)", ModuleStateToString(state),
               ModuleStateToString(m_State));
    m_State = state;
}

int CModuleStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    if (data == nullptr || length < 8 || data[kCommandOffset] != kModuleState ||
        data[kSenderOffset] != GetModuleAddress())
        return 0;
    CModuleStateResponse response(GetLogID());
    response.Decode(data, length);
    if (m_State != eModuleStateIdle)
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Indication in invalid state received");
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponseIndication received (0x08)");
    response.Log();
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "OnModuleState(eIndication, ...)");
    OnModuleState(eIndication, &response);
    return 0;
}

int CModuleStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    if (transactionID == 0 || transactionID != m_TransactionID)
        return 0;
    if (m_State != eQueryModuleState) {
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid state");
        return 1;
    }
    CModuleStateResponse response(GetLogID());
    if (!response.Decode(data, length)) {
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "--> ModuleStateResponse failure(0x08)");
        ChangeState(eModuleStateIdle);
        m_TransactionID = 0;
        OnModuleState(eError, nullptr);
        return 1;
    }
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponse (0x08)");
    response.Log();
    ChangeState(eModuleStateIdle);
    m_TransactionID = 0;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "OnModuleState(eSuccess, ...)");
    OnModuleState(eSuccess, &response);
    return 1;
}

int CModuleStates::PutRequestTimeoutProtocol(int transactionID)
{
    if (transactionID == 0 || transactionID != m_TransactionID)
        return 0;
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponse NoChange(0x08))");
    m_TransactionID = 0;
    if (m_State == eQueryModuleState) {
        ChangeState(eModuleStateIdle);
        OnModuleState(eTimeout, nullptr);
    } else {
        TARVOS_CHECK_LOG(GetLogID(), "FALSE", "invalid state");
    }
    return 1;
}

const char* CModuleStates::ModuleStateToString(int state)
{
    switch (state) {
    case eModuleStateIdle:
        return "eModuleStateIdle";
    case eQueryModuleState:
        return "eQueryModuleState";
    default:
        PROTOCOL_CHECK_FALSE("invalid module state!!");
        return "invalid module state!!";
    }
}

void CModuleStates::OnModuleState(int, const CModuleStateResponse*) {}

}  // namespace Tarvos
