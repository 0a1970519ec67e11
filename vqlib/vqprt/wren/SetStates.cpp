#include "vqlib/vqprt/wren/SetStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

using namespace ModuleTelegram;

namespace {

// A set write fits one telegram of this many bytes: the 4-byte header, the set number, the
// set-parameter block and two plane blocks.
constexpr UINT kSetTelegramSize = 256;

}  // namespace

int CSetStates::SetSet(CSet& set)
{
    if (set.FindSetParams() == nullptr)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetSet(...) called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[kSetTelegramSize] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetWrite};
    UINT written = 0;
    if (set.Encode(telegram + kPayloadOffset, kSetTelegramSize - kPayloadOffset, &written) == 0) {
        WREN_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    if (SendMachineRequest(kMatchSubCode, telegram, static_cast<UINT>(kPayloadOffset) + written, GetTimeout(),
                           static_cast<UINT>(GetRetries()), "<-- Sending SetSet (0x10)") == 0)
        return 0;
    set.Log();
    ChangeState(eSet);
    return 1;
}

int CSetStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    if (data == nullptr || length <= 7 || data[kCommandOffset] != kSets || data[kSenderOffset] != GetModuleAddress() ||
        data[kSubCodeOffset] != kSetActive)
        return 0;
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data + kPayloadOffset, length - kPayloadOffset, &consumed) == 0)
        return 0;
    if (const CSetParams* params = set.FindSetParams())
        SetSwap(params->GetSwap());
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetIndication (0x10)");
    OnSetRequest(eIndication, &set);
    return 1;
}

int CSetStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CSetStates::PutResponseFromProtocol(TransactionID=%d) called",
             transactionID);
    const int answered = EndRequest();

    int handled = 0;
    if (data != nullptr && length > 5) {
        const BYTE* payload = data + kPayloadOffset;
        const UINT payloadLength = length - kPayloadOffset;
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
    if (length == 2) {
        WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetFailure (Set: %d, Reason: %d (0x10))", data[0], data[1]);
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        return 0;
    }
    if (length < 2) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        return 0;
    }
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data, length, &consumed) == 0)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetResponse (0x10)");
    set.Log();
    // The answer to a query or switch of the active set carries the swap flag the module now
    // works with; the answer to a set write does not change it.
    if (telegram[kSubCodeOffset] == kSetActive) {
        if (const CSetParams* params = set.FindSetParams())
            SetSwap(params->GetSwap());
    }
    OnSetRequest(eSuccess, &set);
    return 1;
}

int CSetStates::SetQueryValuesResponse(int state, const BYTE* data, UINT length)
{
    const SValuesTexts* texts = ValuesTexts(state);
    if (length == 2) {
        WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), texts->failure, data[0], data[1]);
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        return 0;
    }
    if (length < 2) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data to decode");
        return 0;
    }
    CSet set(GetLogID());
    UINT consumed = 0;
    if (set.Decode(data, length, &consumed) == 0)
        return 0;
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "%s", texts->answer);
    set.Log();
    if (state == eSetQueryMinValues)
        OnMinSetValues(eSuccess, &set);
    else if (state == eSetQueryMaxValues)
        OnMaxSetValues(eSuccess, &set);
    else
        OnDefaultSetValues(eSuccess, &set);
    return 1;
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
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), ValuesTexts(state)->failureCalling, ReasonToString(reason));
        if (state == eSetQueryMinValues)
            OnMinSetValues(reason, nullptr);
        else if (state == eSetQueryMaxValues)
            OnMaxSetValues(reason, nullptr);
        else
            OnDefaultSetValues(reason, nullptr);
        break;
    case eSetIdle:
        WREN_CHECK_LOG(GetLogID(), "FALSE", "Failure in Idle state ?!?");
        break;
    default:
        WREN_CHECK_BOX(GetLogID(), "FALSE", "invalid state");
        break;
    }
}

void CSetStates::OnSetRequest(int, const CSet*) {}
void CSetStates::OnMinSetValues(int, const CSet*) {}
void CSetStates::OnMaxSetValues(int, const CSet*) {}
void CSetStates::OnDefaultSetValues(int, const CSet*) {}

}  // namespace Wren
