/*
 * Asks the module for its active set and reports the answer, a refusal or the module's own set
 * telegram through OnSetRequest. PutResponseFromProtocol accepts only the open transaction and
 * ends it before SetResponse decodes; whatever SetResponse turns down goes on to FailureHandler,
 * which reports it without a record.
 */
#include "vqlib/vqprt/tarvos/statemachine/SetStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/tarvos/TarvosLog.h"

namespace Tarvos {

namespace MT = ModuleTelegram;

int CSetStates::QueryActiveSet()
{
    BYTE telegram[] = {MT::kSets, MT::kRequestSenderPlaceholder, GetModuleAddress(), 0};
    return StartRequest("QueryActiveSet() called", MT::kMatchSubCode, telegram, sizeof telegram, eSet,
                        "<-- Sending QuerySet (0x10)");
}

int CSetStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    // The length is tested before the offsets are read. Nine bytes are also what Decode needs, so
    // its result can be ignored below.
    if (data == nullptr || length < 9 || data[MT::kCommandOffset] != MT::kSets ||
        data[MT::kSenderOffset] != GetModuleAddress() || data[MT::kSubCodeOffset] != 0)
        return 0;
    CSet set(GetLogID());
    set.Decode(data, length);
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetIndication (0x10)");
    OnSetRequest(eIndication, &set);
    return 1;
}

bool CSetStates::SetResponse(const BYTE* data, UINT length)
{
    // The subtraction is unsigned and would wrap below 4; the caller lets in only 6 bytes or more.
    // A 6-byte refusal gives 2, a 9-byte set gives 5.
    const UINT size = length - MT::kPayloadOffset;  // bytes from offset 4
    if (size == 2) {
        TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetFailure (Set: %d, Reason: %d (0x10))", data[4],
                   data[5]);
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        // False sends the refusal on to the caller's failure path, so the owner gets eError and no
        // record.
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
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    // Ends the request first, so the callback finds the machine idle and may ask again.
    const int state = EndRequest();
    if (data != nullptr && length >= 6) {
        if (state == eSet) {
            if (SetResponse(data, length))
                return 1;
        } else {
            TARVOS_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        }
    }
    // A 4-byte answer skipped the block above; its byte 3 is then logged as the failure code.
    if (data != nullptr && length == 4 && data[MT::kCommandOffset] == MT::kSets)
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Set Failure Code: 0x%02X", data[MT::kSubCodeOffset]);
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
        // No request was open, so there is no callback to make.
        TARVOS_CHECK_LOG(GetLogID(), "FALSE", "Failure in Idle state ?!?");
    } else {
        TARVOS_CHECK_BOX(GetLogID(), "FALSE", "invalid state");
    }
}

const char* CSetStates::SetStatesToString(int state)
{
    return MachineNames::StateName(state, {"eSetIdle", "eSet"}, "invalid state!");
}

void CSetStates::OnSetRequest(int, const CSet*) {}

}  // namespace Tarvos
