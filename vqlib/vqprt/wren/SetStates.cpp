#include "vqlib/vqprt/wren/SetStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

using namespace ModuleTelegram;

namespace {

// A set write fits one telegram of this many bytes: the 4-byte header, the set number, the
// set-parameter block and two plane blocks.
constexpr UINT kSetTelegramSize = 256;

// The answer text of a query-values state.
const char* ValuesAnswerText(int state)
{
    switch (state) {
    case CSetStates::eSetQueryMinValues:
        return "--> QueryMinValuesResponse (0x10)";
    case CSetStates::eSetQueryMaxValues:
        return "--> QueryMaxValuesResponse (0x10)";
    default:
        return "--> QueryDefaultValuesResponse (0x10)";
    }
}

}  // namespace

int CSetStates::QueryActiveSet()
{
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetActive};
    return StartRequest("QueryActiveSet(...) called", kMatchSubCode, telegram, sizeof telegram, eSet,
                        "<-- Sending ActiveSet (0x10)");
}

int CSetStates::SwitchActiveSet(BYTE setNumber)
{
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetActive, setNumber};
    return StartRequest("SwitchActiveSet(...) called", kMatchSubCode, telegram, sizeof telegram, eSet,
                        "<-- Sending SwitchActiveSet (0x10)");
}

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

int CSetStates::QueryMinSetValues()
{
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetMinimum};
    return StartRequest("QueryMinSetValues() called", kMatchSubCode, telegram, sizeof telegram, eSetQueryMinValues,
                        "<-- Sending QueryMinSetValues (0x10)");
}

int CSetStates::QueryMaxSetValues()
{
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetMaximum};
    return StartRequest("QueryMaxSetValues() called", kMatchSubCode, telegram, sizeof telegram, eSetQueryMaxValues,
                        "<-- Sending MaxSetValues (0x10)");
}

int CSetStates::QueryDefaultSetValues()
{
    BYTE telegram[] = {kSets, kRequestSenderPlaceholder, GetModuleAddress(), kSetDefault};
    return StartRequest("QueryDefaultSetValues() called", kMatchSubCode, telegram, sizeof telegram, eQueryDefaultValues,
                        "<-- Sending DefaultSetValues (0x10)");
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
    if (data != nullptr && length == kSetFailureAnswerLength && data[kCommandOffset] == kSets)
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Set Failure Code: 0x%02X", data[5]);
    else
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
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
    if (length == 2) {
        if (state == eSetQueryMinValues)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> QueryMinValues Failure (Set: %d, Reason: %d (0x10)",
                     data[0], data[1]);
        else if (state == eSetQueryMaxValues)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> QueryMaxValues Failure (Set: %d, Reason: %d (0x10)",
                     data[0], data[1]);
        else
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(),
                     "--> QueryDefaultValues Failure (Set: %d, Reason: %d (0x10)", data[0], data[1]);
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
    WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "%s", ValuesAnswerText(state));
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
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnMinSetValues(Reason=%s, pSet=NULL)",
                 ReasonToString(reason));
        OnMinSetValues(reason, nullptr);
        break;
    case eSetQueryMaxValues:
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnMaxSetValues(Reason=%s, pSet=NULL)",
                 ReasonToString(reason));
        OnMaxSetValues(reason, nullptr);
        break;
    case eQueryDefaultValues:
        WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnDefaultSetValues(Reason=%s, pSet=NULL)",
                 ReasonToString(reason));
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

const char* CSetStates::SetStatesToString(int state)
{
    return MachineNames::StateName(state,
                                   {"eSetIdle", "eSet", "eSetQueryMinValues", "eSetQueryMaxValues",
                                    "eQueryDefaultValues"},
                                   "invalid state!");
}

void CSetStates::OnSetRequest(int, const CSet*) {}
void CSetStates::OnMinSetValues(int, const CSet*) {}
void CSetStates::OnMaxSetValues(int, const CSet*) {}
void CSetStates::OnDefaultSetValues(int, const CSet*) {}

}  // namespace Wren
