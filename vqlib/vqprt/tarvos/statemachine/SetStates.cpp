#include "vqlib/vqprt/tarvos/statemachine/SetStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/tarvos/TarvosLog.h"

namespace Tarvos {

using namespace ModuleTelegram;

int CSetStates::QueryActiveSet()
{
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "QueryActiveSet() called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), 0};
    const int id = SendRequestToProtocol(kMatchSubCode, telegram, sizeof telegram, m_Timeout,
                                         static_cast<UINT>(m_Retries), nullptr);
    if (id == 0) {
        TARVOS_LOG(PROTOCOL_LEVEL_ERROR, GetLogID(), "SendRequestToProtocol failed");
        return 0;
    }
    m_TransactionID = id;
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "<-- Sending QuerySet (0x10)");
    ChangeState(eSet);
    return 1;
}

int CSetStates::IsCommandPossible()
{
    if (m_State == eSetIdle)
        return 1;
    TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Command only possible, if no other is in progress: %s",
               SetStatesToString(m_State));
    return 0;
}

void CSetStates::ChangeState(int state)
{
    if (state == m_State)
        return;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "NewState: %s (OldState: %s)", SetStatesToString(state),
               SetStatesToString(m_State));
    m_State = state;
}

int CSetStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    if (data == nullptr || length < 9 || data[kCommandOffset] != kSets || data[kSenderOffset] != GetModuleAddress() ||
        data[kSubCodeOffset] != 0)
        return 0;
    CSet set(GetLogID());
    set.Decode(data, length);
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetIndication (0x10)");
    OnSetRequest(eIndication, &set);
    return 1;
}

bool CSetStates::SetResponse(const BYTE* data, UINT length)
{
    const UINT size = length - kPayloadOffset;  // bytes from offset 4
    if (size == 2) {
        TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetFailure (Set: %d, Reason: %d (0x10))", data[4],
                   data[5]);
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        return false;
    }
    CSet set(GetLogID());
    if (size < 5 || !set.Decode(data, length))
        return false;
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetResponse (0x10)");
    set.Log();
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetRequest(Reason=eSuccess, pSet=%d)", 1);
    OnSetRequest(eSuccess, &set);
    return true;
}

int CSetStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CSetStates::PutResponseFromProtocol(TransactionID=%d) called",
               transactionID);
    if (transactionID == 0 || transactionID != m_TransactionID)
        return 0;
    const int state = m_State;
    ChangeState(eSetIdle);
    m_TransactionID = 0;
    if (data != nullptr && length >= 6) {
        if (state == eSet) {
            if (SetResponse(data, length))
                return 1;
        } else {
            TARVOS_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        }
    }
    if (data != nullptr && length == 4 && data[kCommandOffset] == kSets)
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Set Failure Code: 0x%02X", data[kSubCodeOffset]);
    else
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
    FailureHandler(eError, state);
    return 1;
}

void CSetStates::FailureHandler(int reason, int state)
{
    if (state == eSet) {
        TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetRequest(Reason=%s, pSet=NULL)",
                   ReasonToString(reason));
        OnSetRequest(reason, nullptr);
    } else if (state == eSetIdle) {
        TARVOS_CHECK_LOG(GetLogID(), "FALSE", "Failure in Idle state ?!?");
    } else {
        TARVOS_CHECK_BOX(GetLogID(), "FALSE", "invalid state");
    }
}

const char* CSetStates::SetStatesToString(int state)
{
    switch (state) {
    case eSetIdle:
        return "eSetIdle";
    case eSet:
        return "eSet";
    default:
        PROTOCOL_CHECK_FALSE("invalid state!");
        return "invalid state!";
    }
}

void CSetStates::OnSetRequest(int, const CSet*) {}

}  // namespace Tarvos
