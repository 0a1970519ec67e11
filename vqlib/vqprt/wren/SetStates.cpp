/*
 * Sends set writes and routes the module's answers and active-set indications to the callbacks.
 * SetSet sends the telegram and then enters eSet; PutResponseFromProtocol ends the request and
 * picks a handler by the state it was in. A handler returns 1 only after it has called its
 * callback, so a 0 means the failure still has to be reported through FailureHandler. The decoded
 * sets are local objects, so a callback must copy what it wants to keep.
 */
#include "vqlib/vqprt/wren/SetStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

namespace MT = ModuleTelegram;

namespace {

// A set write fits one telegram of this many bytes: the 4-byte header, the set number, the
// set-parameter block and two plane blocks.
constexpr UINT kSetTelegramSize = 256;

}  // namespace

int CSetStates::SetSet(CSet& set)
{
    // Tested up front, so that missing parameters give a plain 0 without the "Encode failed" check
    // below.
    if (set.FindSetParams() == nullptr)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetSet(...) called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[kSetTelegramSize] = {MT::kSets, MT::kRequestSenderPlaceholder, GetModuleAddress(), MT::kSetWrite};
    UINT written = 0;
    // The largest set takes 1 + 39 + 12 + 12 = 64 bytes, so a failure here comes from the set's
    // values and not from lack of room. The plane IDs in the caller's set are changed even if the
    // sending fails later.
    if (set.Encode(telegram + MT::kPayloadOffset, kSetTelegramSize - MT::kPayloadOffset, &written) == 0) {
        WREN_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    // Sends the header and the bytes actually written, not the whole 256-byte buffer.
    if (SendMachineRequest(MT::kMatchSubCode, telegram, static_cast<UINT>(MT::kPayloadOffset) + written, GetTimeout(),
                           static_cast<UINT>(GetRetries()), "<-- Sending SetSet (0x10)") == 0)
        return 0;
    set.Log();
    // Entered only once the request has been sent; this state later leads the answer to
    // SetResponse.
    ChangeState(eSet);
    return 1;
}

int CSetStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    // The pointer and the length are tested first, so the header bytes are read only when they
    // exist.
    if (data == nullptr || length <= 7 || data[MT::kCommandOffset] != MT::kSets ||
        data[MT::kSenderOffset] != GetModuleAddress() || data[MT::kSubCodeOffset] != MT::kSetActive)
        return 0;
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data + MT::kPayloadOffset, length - MT::kPayloadOffset, &consumed) == 0)
        return 0;
    // The flag is updated before the callback runs. A set without parameters leaves the old flag
    // in place.
    if (const CSetParams* params = set.FindSetParams())
        SetSwap(params->GetSwap());
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetIndication (0x10)");
    OnSetRequest(eIndication, &set);
    return 1;
}

int CSetStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    // Zero is refused separately, so it cannot match a machine whose own transaction ID is 0.
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CSetStates::PutResponseFromProtocol(TransactionID=%d) called",
             transactionID);
    // Ends the request before any callback, so an override finds the machine idle. The former
    // state is kept because the dispatch and the failure report below depend on it.
    const int answered = EndRequest();

    int handled = 0;
    // A missing or short answer skips the handlers and, with handled still 0, is reported as an
    // error.
    if (data != nullptr && length > 5) {
        // The payload begins at the set number, where CSet::Decode starts. SetResponse also gets
        // the whole telegram, because it needs the sub-code from the header.
        const BYTE* payload = data + MT::kPayloadOffset;
        const UINT payloadLength = length - MT::kPayloadOffset;
        switch (answered) {
        case eSet:
            handled = SetResponse(data, payload, payloadLength);
            break;
        case eSetQueryMinValues:
        case eSetQueryMaxValues:
        case eQueryDefaultValues:
            handled = SetQueryValuesResponse(answered, payload, payloadLength);
            break;
        default:
            WREN_CHECK_LOG(GetLogID(), "FALSE", "impossible");
            break;
        }
    }
    if (handled != 0)
        return 1;
    LogUnreportedAnswer(data, length);
    FailureHandler(eError, answered);
    return 1;
}

int CSetStates::SetResponse(const BYTE* telegram, const BYTE* data, UINT length)
{
    // A 0 from here or from the decoding below reaches no callback; the caller then reports
    // eError.
    if (!CarriesSetRecord(data, length, kSetFailureText, true))
        return 0;
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data, length, &consumed) == 0)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetResponse (0x10)");
    set.Log();
    // The answer to a query or switch of the active set carries the swap flag the module now
    // works with; the answer to a set write does not change it.
    if (telegram[MT::kSubCodeOffset] == MT::kSetActive) {
        if (const CSetParams* params = set.FindSetParams())
            SetSwap(params->GetSwap());
    }
    OnSetRequest(eSuccess, &set);
    return 1;
}

int CSetStates::SetQueryValuesResponse(int state, const BYTE* data, UINT length)
{
    // The dispatcher passes only the three value states; a further one would also have to be known
    // to ValuesTexts and DeliverValues.
    const SValuesTexts* texts = ValuesTexts(state);
    if (!CarriesSetRecord(data, length, texts->failure, true))
        return 0;
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data, length, &consumed) == 0)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "%s", texts->answer);
    set.Log();
    DeliverValues(state, eSuccess, &set);
    return 1;
}

void CSetStates::DeliverValues(int state, int reason, const CSet* set)
{
    // The last branch takes any other state for a default-values query, so callers must pass one
    // of the three value states.
    if (state == eSetQueryMinValues)
        OnMinSetValues(reason, set);
    else if (state == eSetQueryMaxValues)
        OnMaxSetValues(reason, set);
    else
        OnDefaultSetValues(reason, set);
}

void CSetStates::FailureHandler(int reason, int state)
{
    switch (state) {
    case eSet:
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetRequest(Reason=%s, pSet=NULL)",
                 ReasonToString(reason));
        OnSetRequest(reason, nullptr);
        break;
    case eSetQueryMinValues:
    case eSetQueryMaxValues:
    case eQueryDefaultValues:
        // The format string comes from the table, so each failureCalling text has to take exactly
        // one string, the reason.
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), ValuesTexts(state)->failureCalling, ReasonToString(reason));
        DeliverValues(state, reason, nullptr);
        break;
    // With no request open there is no callback to inform, so this is only logged.
    case eSetIdle:
        WREN_CHECK_LOG(GetLogID(), "FALSE", "Failure in Idle state ?!?");
        break;
    default:
        WREN_CHECK_BOX(GetLogID(), "FALSE", "invalid state");
        break;
    }
}

// Empty rather than pure virtual, so an owner overrides just the results it wants.
void CSetStates::OnSetRequest(int, const CSet*) {}
void CSetStates::OnMinSetValues(int, const CSet*) {}
void CSetStates::OnMaxSetValues(int, const CSet*) {}
void CSetStates::OnDefaultSetValues(int, const CSet*) {}

}  // namespace Wren
