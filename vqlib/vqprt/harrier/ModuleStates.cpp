#include "vqlib/vqprt/harrier/ModuleStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

using namespace ModuleTelegram;

int CModuleStates::QueryModuleState()
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "QueryModuleState called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[] = {kModuleState, kRequestSenderPlaceholder, GetModuleAddress()};
    if (SendMachineRequest(kMatchHeader, telegram, sizeof telegram, m_Timeout, static_cast<UINT>(m_Retries),
                           &m_TransactionID, "<-- Sending QueryModuleState (0x08)") == 0)
        return 0;
    ChangeState(eQueryModuleState);
    return 1;
}

int CModuleStates::SetModuleState(const CModuleStateRequest& request)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CModuleStateRequest called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[kHeaderLength + CModuleStateRequest::kSize] = {kModuleState, kRequestSenderPlaceholder,
                                                                 GetModuleAddress()};
    UINT length = 0;
    if (request.Encode(telegram + kHeaderLength, &length) == 0) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    // No retries: a repeated start or stop is not what the operator asked for.
    if (SendMachineRequest(kMatchHeader, telegram, sizeof telegram, m_Timeout, 0, &m_TransactionID,
                           "<-- Sending SetModuleState (0x08)") == 0)
        return 0;
    request.Log();
    ChangeState(eSetModuleState);
    return 1;
}

int CModuleStates::SetModuleStateAndCorrectEnvelope(const CChangeEnvelopeRange& request)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetModuleStateAndCorrectEnvelope called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[kHeaderLength + CChangeEnvelopeRange::eMinMessageLength] = {kModuleState, kRequestSenderPlaceholder,
                                                                              GetModuleAddress()};
    UINT length = 0;
    if (request.Encode(telegram + kHeaderLength, &length) == 0) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    if (length != CChangeEnvelopeRange::eMinMessageLength)
        HARRIER_CHECK_LOG(GetLogID(), "BytesEncoded == CChangeEnvelopeRange::eMinMessageLength", "invalid length");
    if (SendMachineRequest(kMatchHeader, telegram, static_cast<UINT>(kHeaderLength) + length, kCorrectTimeout, 0,
                           &m_TransactionID, "<-- Sending ModuleStateAndCorrectEnvelope (0x08)") == 0)
        return 0;
    request.Log();
    ChangeState(eSetModuleStateAndCorrect);
    return 1;
}

int CModuleStates::IsCommandPossible()
{
    return m_State == eModuleStateIdle ? 1 : RefuseCommand(ModuleStateToString(m_State));
}

void CModuleStates::ChangeState(int state)
{
    if (state == m_State)
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "NewState: %s (OldState: %s)", ModuleStateToString(state),
                ModuleStateToString(m_State));
    m_State = state;
}

const char* CModuleStates::ModuleStateToString(int state)
{
    switch (state) {
    case eModuleStateIdle:
        return "eModuleStateIdle";
    case eQueryModuleState:
        return "eQueryModuleState";
    case eSetModuleState:
        return "eSetModuleState";
    case eSetModuleStateAndCorrect:
        return "eSetModuleStateAndCorrect";
    default:
        PROTOCOL_CHECK_FALSE("invalid module state!!");
        return "invalid module state!!";
    }
}

int CModuleStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    const CView telegram(data, length);
    if (length < kHeaderLength + 1 || telegram.Command() != kModuleState || !telegram.IsFrom(GetModuleAddress()))
        return 0;
    CModuleStateResponse response(GetLogID());
    UINT used = 0;
    if (response.Decode(data + kSubCodeOffset, length - static_cast<UINT>(kSubCodeOffset), &used) == 0)
        return 0;
    if (m_State != eModuleStateIdle)
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Indication in invalid state received");
    HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponseIndication received (0x08)");
    response.Log();
    OnModuleState(eIndication, &response);
    return 0;
}

int CModuleStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    if (transactionID == 0 || transactionID != m_TransactionID)
        return 0;
    if (m_State != eQueryModuleState && m_State != eSetModuleState && m_State != eSetModuleStateAndCorrect) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid state");
        return 1;
    }
    CModuleStateResponse response(GetLogID());
    UINT used = 0;
    const bool decoded = length > kSubCodeOffset &&
                         response.Decode(data + kSubCodeOffset, length - static_cast<UINT>(kSubCodeOffset), &used) != 0;
    m_TransactionID = 0;
    ChangeState(eModuleStateIdle);
    if (decoded) {
        HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponse (0x08)");
        response.Log();
        OnModuleState(eSuccess, &response);
    } else {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "--> ModuleStateResponse failure(0x08)");
        OnModuleState(eError, nullptr);
    }
    return 1;
}

int CModuleStates::PutRequestTimeoutProtocol(int transactionID)
{
    if (transactionID == 0 || transactionID != m_TransactionID)
        return 0;
    HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleStateResponse NoChange(0x08))");
    m_TransactionID = 0;
    switch (m_State) {
    case eQueryModuleState:
    case eSetModuleState:
        ChangeState(eModuleStateIdle);
        OnModuleState(eTimeout, nullptr);
        break;
    case eSetModuleStateAndCorrect:
        // The module need not answer the correction: silence is success.
        ChangeState(eModuleStateIdle);
        OnModuleState(eSuccess, nullptr);
        break;
    default:
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "invalid state");
        break;
    }
    return 1;
}

void CModuleStates::OnModuleState(int /*reason*/, const CModuleStateResponse* /*moduleState*/) {}

}  // namespace Harrier
