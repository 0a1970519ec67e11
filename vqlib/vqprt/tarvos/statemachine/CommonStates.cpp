/*
 * Sends the identification, speed and unbalance queries and turns both their answers and the
 * module's own telegrams into callbacks, which tell the two apart by their reason. A query passes
 * its telegram and its state to StartRequest; PutResponseFromProtocol later recognises the answer
 * by transaction ID, ends the request and decodes by the state that was open. An answer that
 * cannot be decoded goes to FailureHandler, which calls the same callback with null data. The
 * pointers given to callbacks refer to local variables, so an owner must copy what it wants to
 * keep.
 */
#include "vqlib/vqprt/tarvos/statemachine/CommonStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/tarvos/TarvosLog.h"

namespace Tarvos {

namespace MT = ModuleTelegram;

namespace {

// Reads two bytes, low byte first: 0xAE 0x0B gives 0x0BAE, which is 2990. The caller must have
// checked that both bytes exist.
WORD Word(const BYTE* bytes)
{
    return static_cast<WORD>(bytes[0] | bytes[1] << 8);
}

}  // namespace

int CCommonStates::QueryModuleIdentification()
{
    // Byte 1 is only a placeholder here; on the bus it carries the PC's address. The fourth byte
    // is the sub-code, on which the answer is matched as well, whereas the speed and vector
    // queries have none and match on the header.
    BYTE telegram[] = {MT::kConfiguration, MT::kRequestSenderPlaceholder, GetModuleAddress(), MT::kIdentification};
    return StartRequest(nullptr, MT::kMatchSubCode, telegram, sizeof telegram, eQueryModuleIdentification,
                        "<-- Sending QueryModuleIdentification (0x11-8)");
}

int CCommonStates::QueryRPMData()
{
    BYTE telegram[] = {ModuleTelegram::kDataBlock1, MT::kRequestSenderPlaceholder, GetModuleAddress()};
    return StartRequest("QueryRPMData called", MT::kMatchHeader, telegram, sizeof telegram, eQueryRPMData,
                        "<-- Sending QueryRPMData (0x1C)");
}

int CCommonStates::QueryUnbalanceXYValues()
{
    BYTE telegram[] = {ModuleTelegram::kDataBlock3, MT::kRequestSenderPlaceholder, GetModuleAddress()};
    return StartRequest("QueryUnbalanceXYValues called", MT::kMatchHeader, telegram, sizeof telegram,
                        eQueryUnbalanceCoordinates, "<-- Sending QueryUnbalanceXYValues (0x1E)");
}

// The result of the first call is dropped, so a module-state telegram can be reported and this
// method still return 0.
int CCommonStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    ModuleStateIndication(data, length);  // never takes the telegram
    if (SetIndication(data, length) != 0)
        return 1;
    return CommonIndication(data, length);
}

int CCommonStates::CommonIndication(const BYTE* data, UINT length)
{
    // The bus also carries telegrams of other modules, so the sender is compared before a value is
    // used.
    if (data == nullptr || length < 4 || data[MT::kSenderOffset] != GetModuleAddress())
        return 0;
    // The value starts at byte 3: one word needs 5 bytes, the two words of the vector below need
    // 7. Shorter telegrams are left untaken.
    if (data[MT::kCommandOffset] == ModuleTelegram::kDataBlock1 && length >= 5) {
        const WORD rpm = Word(data + 3);
        OnRPMData(eIndication, &rpm);
        return 1;
    }
    if (data[MT::kCommandOffset] == ModuleTelegram::kDataBlock3 && length >= 7) {
        // The cast restores the sign: the bytes 0xFD 0xFF form 65533, which becomes -3.
        const short x = static_cast<short>(Word(data + 3));
        const short y = static_cast<short>(Word(data + 5));
        OnUnbalanceXYValues(eIndication, &x, &y);
        return 1;
    }
    return 0;
}

// Here data starts at byte 3 of the telegram, so sizes are three less than telegram lengths. A
// 47-byte telegram (44) gets its own warning, one of 48 bytes (45) fails without it, and 49 bytes
// (46) are decoded.
bool CCommonStates::ModuleIdentificationResponse(const BYTE* data, UINT size)
{
    if (size < 45) {
        TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "not enough data");
        return false;
    }
    if (data[0] != MT::kIdentification) {
        TARVOS_CHECK_LOG(GetLogID(), "FALSE", "invalid request type");
        return false;
    }
    if (size < 46)
        return false;
    CModuleIdentification identification(GetLogID());
    // Decode counts from the command byte, hence the step back by three, which is valid only
    // because the caller passed its telegram plus three. With at least 49 bytes the length check
    // in Decode cannot fail.
    identification.Decode(data - 3, size + 3);
    TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> ModuleIdentificationResponse(0x11-8)");
    identification.Log();
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(),
               "calling OnQueryModuleIdentification(Reason=eSuccess, pModuleConfiguration=%d)", 1);
    OnQueryModuleIdentification(eSuccess, &identification);
    return true;
}

int CCommonStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CCommonStates::PutResponseFromProtocol(TransactionID=%d) called",
               transactionID);
    // Returning 0 says that the answer does not belong to this machine. A zero ID is refused
    // separately, so it cannot match even if the machine's own ID is zero.
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    // Must come before the callbacks: it returns the state that was open, which selects the
    // decoding below, and frees the machine so that a callback can start the next query.
    const int state = EndRequest();
    // Three header bytes plus the two of the shortest answer, the speed.
    if (data != nullptr && length >= 5) {
        const BYTE* const payload = data + 3;
        const UINT size = length - 3;
        switch (state) {
        case eQueryModuleIdentification:
            if (ModuleIdentificationResponse(payload, size))
                return 1;
            break;
        case eQueryRPMData:
            if (size >= 2) {
                TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> RPMDataResponse received(0x1C)...");
                const WORD rpm = Word(payload);
                OnRPMData(eSuccess, &rpm);
                return 1;
            }
            break;
        case eQueryUnbalanceCoordinates:
            if (size >= 4) {
                TARVOS_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> UnbalanceCoordonatesResponse received(0x1E)...");
                const short x = static_cast<short>(Word(payload));
                const short y = static_cast<short>(Word(payload + 2));
                OnUnbalanceXYValues(eSuccess, &x, &y);
                return 1;
            }
            break;
        default:
            TARVOS_CHECK_LOG(GetLogID(), "FALSE", "impossible");
            break;
        }
    }
    TARVOS_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
    // Reached by answers that were too short or failed to decode. The ID did match, so the
    // telegram counts as taken, and the owner still learns that its query ended.
    FailureHandler(eError, state);
    return 1;
}

// The caller passes the state that was open, because the machine may already be idle and could no
// longer tell which callback is due.
void CCommonStates::FailureHandler(int reason, int state)
{
    switch (state) {
    case eQueryModuleIdentification:
        TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnQueryModuleIdentification(%s, NULL)",
                   ReasonToString(reason));
        OnQueryModuleIdentification(reason, nullptr);
        break;
    case eQueryRPMData:
        TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnRPMData(%s, NULL, NULL)", ReasonToString(reason));
        OnRPMData(reason, nullptr);
        break;
    case eQueryUnbalanceCoordinates:
        TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnUnbalanceXYValues(%s, NULL, NULL, NULL)",
                   ReasonToString(reason));
        OnUnbalanceXYValues(reason, nullptr, nullptr);
        break;
    default:
        TARVOS_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        break;
    }
}

const char* CCommonStates::StateToString(int state)
{
    return MachineNames::StateName(
        state, {"eIdle", "eQueryModuleIdentification", "eQueryRPMData", "eQueryUnbalanceCoordinates"}, "invalid state");
}

// Empty defaults, so an owner overrides only the callbacks it needs.
void CCommonStates::OnQueryModuleIdentification(int, const CModuleIdentification*) {}
void CCommonStates::OnRPMData(int, const WORD*) {}
void CCommonStates::OnUnbalanceXYValues(int, const short*, const short*) {}

}  // namespace Tarvos
