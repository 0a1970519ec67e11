#include "vqlib/vqprt/harrier/SetStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RecordAnswer.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

namespace MT = ModuleTelegram;

namespace {

// A set record of a request is at most this long.
constexpr UINT kMaxSetRecord = 252;

}  // namespace

// --- requests ------------------------------------------------------------------------------------

int CSetStates::QuerySet(BYTE setNumber)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "QuerySet(%d) called", setNumber);
    BYTE telegram[] = {MT::kSets, MT::kRequestSenderPlaceholder, GetModuleAddress(), MT::kSetWrite, setNumber};
    return StartRequest(nullptr, MT::kMatchSubCode, telegram, sizeof telegram, eSet, "<-- Sending QuerySet (0x10)");
}

int CSetStates::SetSet(const CSet& set)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetSet(...) called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[MT::kPayloadOffset + kMaxSetRecord] = {MT::kSets, MT::kRequestSenderPlaceholder, GetModuleAddress(),
                                                         MT::kSetWrite};
    UINT written = 0;
    if (set.Encode(telegram + MT::kPayloadOffset, kMaxSetRecord, &written) == 0) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    if (SendAndEnter(MT::kMatchSubCode, telegram, static_cast<UINT>(MT::kPayloadOffset) + written, eSet,
                     "<-- Sending SetSet (0x10)") == 0)
        return 0;
    set.Log();
    return 1;
}

// --- answers, indications and failures ----------------------------------------------------------

int CSetStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    const MT::CView telegram(data, length);
    if (length < 8 || telegram.Command() != MT::kSets || !telegram.IsFrom(GetModuleAddress()) ||
        telegram.SubCode() != MT::kSetActive)
        return 0;
    CSet set(GetLogID());
    UINT used = 0;
    if (set.Decode(data + MT::kPayloadOffset, length - static_cast<UINT>(MT::kPayloadOffset), &used) == 0)
        return 0;
    HARRIER_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> SetIndication (0x10)");
    CLogBlockScope block(Base::g_pLogProtocols);
    OnSetRequest(eIndication, &set);
    return 1;
}

int CSetStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    const int answered = EndRequest();
    if (data != nullptr && length >= MT::kSetFailureAnswerLength) {
        const BYTE* d = data + MT::kPayloadOffset;
        const UINT n = length - static_cast<UINT>(MT::kPayloadOffset);
        int handled = 0;
        if (answered == eSet)
            handled = SetResponse(d, n);
        else if (ValuesTexts(answered) != nullptr)
            handled = RangeResponse(answered, d, n);
        else
            HARRIER_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        if (handled != 0)
            return 1;
    }
    LogUnreportedAnswer(data, length);
    FailureHandler(eError, answered);
    return 1;
}

int CSetStates::SetResponse(const BYTE* d, UINT n)
{
    if (!CarriesSetRecord(d, n, kSetFailureText, false))
        return 0;
    CSet set(GetLogID());
    UINT used = 0;
    if (set.Decode(d, n, &used) == 0)
        return 0;
    RecordAnswer::LogAnswer(GetLogID(), "--> SetResponse (0x10)", set,
                            "calling OnSetRequest(Reason=eSuccess, pSet=%d)");
    OnSetRequest(eSuccess, &set);
    return 1;
}

int CSetStates::RangeResponse(int state, const BYTE* d, UINT n)
{
    const SValuesTexts* answer = ValuesTexts(state);
    if (!CarriesSetRecord(d, n, answer->failure, false))
        return 0;
    CSetRange range(GetLogID());
    UINT used = 0;
    if (range.Decode(d, n, &used) == 0)
        return 0;
    RecordAnswer::LogAnswer(GetLogID(), answer->answer, range, answer->calling);
    DeliverValues(state, eSuccess, &range);
    return 1;
}

void CSetStates::DeliverValues(int state, int reason, const CSetRange* range)
{
    if (state == eSetQueryMinValues)
        OnMinSetValues(reason, range);
    else if (state == eSetQueryMaxValues)
        OnMaxSetValues(reason, range);
    else
        OnDefaultSetValues(reason, range);
}

void CSetStates::FailureHandler(int reason, int state)
{
    CLogBlockScope block(Base::g_pLogProtocols);
    if (state == eSetIdle) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Failure in Idle state ?!?");
        return;
    }
    if (state == eSet) {
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetRequest(Reason=%s, pSet=NULL)",
                    ReasonToString(reason));
        OnSetRequest(reason, nullptr);
        return;
    }
    const SValuesTexts* answer = ValuesTexts(state);
    if (answer == nullptr) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "invalid state");
        return;
    }
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), answer->failureCalling, ReasonToString(reason));
    DeliverValues(state, reason, nullptr);
}

void CSetStates::OnSetRequest(int /*reason*/, const CSet* /*set*/) {}
void CSetStates::OnMinSetValues(int /*reason*/, const CSetRange* /*range*/) {}
void CSetStates::OnMaxSetValues(int /*reason*/, const CSetRange* /*range*/) {}
void CSetStates::OnDefaultSetValues(int /*reason*/, const CSetRange* /*range*/) {}

}  // namespace Harrier
