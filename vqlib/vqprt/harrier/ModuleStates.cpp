/*
 * Sends the two requests that change a module's state and decodes the state record for the shared
 * state machine. Both writes follow the same order: check that a command is possible, encode
 * behind the telegram header, send, log, and only then change state. Answers and time-outs are
 * handled by the base class, which calls back into DecodeModuleState.
 */
#include "vqlib/vqprt/harrier/ModuleStates.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

namespace MT = ModuleTelegram;

int CModuleStates::SetModuleState(const CModuleStateRequest& request)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CModuleStateRequest called");
    if (!IsCommandPossible())
        return 0;
    // The array is sized for header and record together; Encode gets no size and relies on that
    // room.
    BYTE telegram[MT::kHeaderLength + CModuleStateRequest::kSize] = {MT::kModuleState, MT::kRequestSenderPlaceholder,
                                                                     GetModuleAddress()};
    UINT length = 0;
    if (request.Encode(telegram + MT::kHeaderLength, &length) == 0) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    // No retries: a repeated start or stop is not what the operator asked for.
    if (SendMachineRequest(MT::kMatchHeader, telegram, sizeof telegram, GetTimeout(), 0,
                           "<-- Sending SetModuleState (0x08)") == 0)
        return 0;
    request.Log();
    // Changed only after a successful send, so a failed one does not leave the machine waiting for
    // an answer.
    ChangeState(eSetModuleState);
    return 1;
}

int CModuleStates::SetModuleStateAndCorrectEnvelope(const CChangeEnvelopeRange& request)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "SetModuleStateAndCorrectEnvelope called");
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[MT::kHeaderLength + CChangeEnvelopeRange::eMinMessageLength] = {
        MT::kModuleState, MT::kRequestSenderPlaceholder, GetModuleAddress()};
    UINT length = 0;
    if (request.Encode(telegram + MT::kHeaderLength, &length) == 0) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "Encode failed");
        return 0;
    }
    if (length != CChangeEnvelopeRange::eMinMessageLength)
        HARRIER_CHECK_LOG(GetLogID(), "BytesEncoded == CChangeEnvelopeRange::eMinMessageLength", "invalid length");
    // Sent once with its own short time-out; when that runs out, TimeoutReason reports eSuccess
    // for this state.
    if (SendMachineRequest(MT::kMatchHeader, telegram, static_cast<UINT>(MT::kHeaderLength) + length, kCorrectTimeout,
                           0, "<-- Sending ModuleStateAndCorrectEnvelope (0x08)") == 0)
        return 0;
    request.Log();
    ChangeState(eSetModuleStateAndCorrect);
    return 1;
}

const char* CModuleStates::ModuleStateToString(int state)
{
    // The names stand in the order of the State values 0 to 3; a new state needs its name at the
    // matching place.
    return StateNameOf(state,
                       {"eModuleStateIdle", "eQueryModuleState", "eSetModuleState", "eSetModuleStateAndCorrect"});
}

bool CModuleStates::DecodeModuleState(CModuleStateResponse& record, const BYTE* data, UINT length, bool /*indication*/)
{
    UINT used = 0;
    // The length test comes first because the subtraction is unsigned and would wrap for a shorter
    // telegram. The count in used is dropped, so a single left-over byte does not matter.
    return data != nullptr && length > MT::kSubCodeOffset &&
           record.Decode(data + MT::kSubCodeOffset, length - static_cast<UINT>(MT::kSubCodeOffset), &used) != 0;
}

}  // namespace Harrier
