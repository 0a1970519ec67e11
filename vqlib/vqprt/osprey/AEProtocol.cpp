/*
 * Runs the set commands of one attached module as a state machine with one request pending at a
 * time. A public operation takes m_Lock, requires AESet_Idle, builds its telegram in
 * m_AESetSendBuffer and keeps the transaction number. Answers and timeouts are matched by that
 * number; the state then picks the handler, which sends a follow-up telegram or goes back to idle
 * and reports through a callback. Reading and sending an envelope go block by block, a read may
 * have to learn the valid set range first, and deleting reads the set and writes it back altered.
 */
#include "vqlib/vqprt/osprey/AEProtocol.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/osprey/OspreyLog.h"

#include <cstdint>
#include <cstring>

namespace Osprey {

namespace {

using ModuleTelegram::kMatchSubCode;
using ModuleTelegram::kRequestSenderPlaceholder;

constexpr UINT kPayload = 4;               // telegram offset of the set record
constexpr UINT kRecordAnswerMinimum = 45;  // header of 4 and the record bytes 0..40
// Added to the block number in the fifth byte of a read request: block 0 is asked for with 0x40.
constexpr BYTE kBlockRequestFlag = 0x40;
// The delete telegram: the set as read, envelope off, duration 0, one last block 0.
constexpr UINT kDeleteLength = 46;
// Telegram offsets are record offsets plus the header of 4: the flag byte is 4 + 18 = 22 and the
// duration starts at 4 + 28 = 32.
constexpr UINT kEnvelopeFlagByte = kPayload + 18;
constexpr UINT kDurationByte = kPayload + 28;
constexpr UINT kTransferFlagsByte = kPayload + CEnvelopeContainer::kTransferFlagsOffset;
constexpr BYTE kDeleteTransferFlags = 0xC0;
// Payload bytes a write confirmation is compared in; payload bytes 18 and 19 are not compared.
constexpr UINT kComparedBytes = 40;
// First of the two telegram bytes, 22 and 23, that the comparison of a write confirmation leaves
// out.
constexpr UINT kUncomparedByte = kPayload + 18;

}  // namespace

CAEProtocol::CAEProtocol() = default;

CAEProtocol::~CAEProtocol() = default;

// --- Attachment and state ------------------------------------------------------------------------

int CAEProtocol::AttachToAEModule(HWND hTimerWindow, BYTE moduleAddress)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "AttachToModule(hTimerWindow=%d, ModuleAddress=%d) called",
                 static_cast<int>(reinterpret_cast<intptr_t>(hTimerWindow)), moduleAddress);
    // The window goes along with each later request for its timer. Passing kInvalidAddress as the
    // module address amounts to detaching, since IsAESetCommandPossible then refuses new commands.
    m_hTimerWindow = hTimerWindow;
    m_ModuleAddress = moduleAddress;
    return 1;
}

BYTE CAEProtocol::GetAttachedModuleAddress()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_ModuleAddress;
}

int CAEProtocol::IsAttachedToModule()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_ModuleAddress != kInvalidAddress ? 1 : 0;
}

int CAEProtocol::GetAESetState()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_AESetState;
}

BYTE CAEProtocol::GetMinimumSet()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_MinimumSet;
}

// 0 means that the range is not known; EnvelopeRequest then asks for it before it reads.
BYTE CAEProtocol::GetMaximumSet()
{
    CSingleLock lock(&m_Lock, TRUE);
    return m_MaximumSet;
}

int CAEProtocol::IsAESetCommandPossible()
{
    // The public operations call this while they already hold the lock, so m_Lock has to be one
    // that the same thread can take again.
    CSingleLock lock(&m_Lock, TRUE);
    if (m_ModuleAddress == kInvalidAddress) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "Command not possible due invalid ModuleAddress");
        return 0;
    }
    if (m_AESetState != AESet_Idle) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "Command not possible due another command is in progress");
        return 0;
    }
    return 1;
}

void CAEProtocol::ChangeState(int state)
{
    // Logged before the assignment, while m_AESetState still holds the old state.
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "NewState: %s (OldState: %s)", LogGetAEState(state),
                 LogGetAEState(m_AESetState));
    m_AESetState = state;
}

// The state is the index into the table, so names and enumeration must keep the same order. A new
// state needs an entry here and, if it comes last, a new upper bound in the check.
const char* CAEProtocol::LogGetAEState(int state)
{
    static const char* const kNames[] = {"AESet_Idle",
                                         "AESet_MinimumRequest",
                                         "AESet_MaximumRequest",
                                         "AESet_GetEnvelopeRequest",
                                         "AESet_SetEnvelopeRequest",
                                         "AESet_ActiveSetRequest",
                                         "AESet_DeleteEnvelopeRequest_GetSet",
                                         "AESet_DeleteEnvelopeRequest_Delete"};
    if (state < AESet_Idle || state > AESet_DeleteEnvelopeRequest_Delete) {
        OSPREY_CHECK_LOG("FALSE", "InvalidState");
        return "Invalid AESetState !!!!!";
    }
    return kNames[state];
}

const char* CAEProtocol::LogGetReason(int reason)
{
    static const char* const kNames[] = {"AESuccess", "AETimeout", "AEError", "AEIndication",
                                         "AESuccessButValuesChanged"};
    // Checked before the table is indexed; as with the states, the order of the names has to
    // follow the values.
    if (reason < AESuccess || reason > AESuccessButValuesChanged) {
        OSPREY_CHECK_LOG("FALSE", "Invalid Reason");
        return "Invalid Reason!!!";
    }
    return kNames[reason];
}

// --- Sending -------------------------------------------------------------------------------------

UINT CAEProtocol::BuildRequest(BYTE selector)
{
    // The header is command, sender, receiver and selector. The selector is a set number or one of
    // the special values for minimum, maximum and active set. The returned length of 4 is where a
    // caller may append payload.
    m_AESetSendBuffer[0] = ModuleTelegram::kSets;
    m_AESetSendBuffer[1] = kRequestSenderPlaceholder;
    m_AESetSendBuffer[2] = m_ModuleAddress;
    m_AESetSendBuffer[3] = selector;
    return kPayload;
}

// Sends what is in m_AESetSendBuffer; callers set the state beforehand. A transaction number of 0
// or less means the request did not go out: the state returns to idle here, since no answer or
// timeout will do it, and the caller has to report the failure.
bool CAEProtocol::SendAESetRequest(UINT length, UINT retries, const char* failText)
{
    m_SendLength = length;
    m_AESetTransactionID =
        SendRequest(kMatchSubCode, m_AESetSendBuffer, length, m_RequestTimeout, retries, m_hTimerWindow);
    if (m_AESetTransactionID > 0)
        return true;
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s", failText);
    ChangeState(AESet_Idle);
    return false;
}

int CAEProtocol::SendSelectorRequest(BYTE selector, int state, UINT retries, const char* sendingText,
                                     const char* failText)
{
    // The buffer, the transaction number and the state exist once, so a second request would
    // overwrite what the pending answer is checked against.
    if (m_AESetState != AESet_Idle) {
        OSPREY_CHECK_LOG("GetAESetState() == AESet_Idle", "another command is in progress");
        return 0;
    }
    ChangeState(state);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", sendingText);
    return SendAESetRequest(BuildRequest(selector), retries, failText) ? 1 : 0;
}

int CAEProtocol::AESet_SendMinimumRequest()
{
    return SendSelectorRequest(kMinimumSet, AESet_MinimumRequest, m_RetryCount, "<-- Sending AESetMinimum request",
                               "Send AESetMinimum request failed");
}

int CAEProtocol::AESet_SendMaximumRequest()
{
    return SendSelectorRequest(kMaximumSet, AESet_MaximumRequest, m_RetryCount, "<-- Sending AESetMaximum request",
                               "Send AESetMaximum request failed");
}

int CAEProtocol::AESet_SendGetEnvelopeRequest(BYTE set, BYTE block)
{
    // The read state itself is allowed too, because after a timeout RepeatBlockRequest asks again
    // without going through idle.
    if (m_AESetState != AESet_Idle && m_AESetState != AESet_GetEnvelopeRequest) {
        OSPREY_CHECK_LOG("GetAESetState() == AESet_Idle", "another command is in progress");
        return 0;
    }
    // Kept so that the answer handler can tell a demand for the same block from one for the next,
    // and so that a lost block can be asked for again.
    m_RequestedBlock = block;
    ChangeState(AESet_GetEnvelopeRequest);
    UINT length = BuildRequest(set);
    m_AESetSendBuffer[length++] =
        static_cast<BYTE>(kBlockRequestFlag + (block & CEnvelopeContainer::kTransferFlagsBlockMask));
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending AESetEnvelope request (Set=%d, Block=%d)", set, block);
    // No retries from the base class: lost blocks are repeated by RepeatBlockRequest, which has
    // its own limit.
    return SendAESetRequest(length, 0, "Send AESetEnvelope request failed") ? 1 : 0;
}

// Sends one block of an envelope. The first call passes the envelope; for the following blocks the
// answer handler calls with first = 0 and null, and the data comes from m_SendContainer.
int CAEProtocol::AESet_SendSetEnvelopeRequest(int first, const CEnvelopeContainer* envelope)
{
    if (m_AESetState != AESet_Idle) {
        OSPREY_CHECK_LOG("GetAESetState() == AESet_Idle", "AESetSendSetEnvelopeRequest only possible in Idle state");
        return 0;
    }
    ChangeState(AESet_SetEnvelopeRequest);
    if (first != 0 && envelope != nullptr) {
        // The copy has to last over several answers, so the caller's envelope is not needed after
        // this call.
        m_SendContainer = *envelope;
        m_LastBlock = 0;
    }
    int lastBlock = 0;
    // Encode writes behind the header and reports through lastBlock whether more blocks follow. A
    // length of 0 means nothing could be encoded, and the command ends before anything is sent.
    UINT length = m_SendContainer.Encode(&lastBlock, m_AESetSendBuffer + kPayload, kBlockCapacity, first);
    if (length == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "AESet_SendSetEnvelopeRequest failed");
        ChangeState(AESet_Idle);
        return 0;
    }
    m_LastBlock = lastBlock;
    // Only the four header bytes are written here, so the record encoded behind them stays intact.
    BuildRequest(m_SendContainer.GetSetNumber());
    if (m_SendContainer.GetSetNumber() == kActiveSet && length > 40) {
        // The active set takes the record header only.
        length = CEnvelopeContainer::kShortRecordSize;
        // Marks the shortened telegram as the last block; otherwise the answer handler would go on
        // and send another one.
        m_LastBlock = 1;
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "SendEnvelopeRequest(CurrentSet)");
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending AESetSendEnvelopeRequest");
    return SendAESetRequest(length + kPayload, 0, "AESet_SendSetEnvelopeRequest failed") ? 1 : 0;
}

int CAEProtocol::AESet_SendActiveSetRequest()
{
    return SendSelectorRequest(kActiveSet, AESet_ActiveSetRequest, m_RetryCount, "<-- Sending AESetCurrentSet request",
                               "AESet_SendActiveRequest failed");
}

int CAEProtocol::AESet_SendDeleteEnvelopeRequest(BYTE set)
{
    // This sends just the first half of the delete, a read of the set. The telegram that alters it
    // is built from the answer in AESet_DeleteEnvelopeResponseReceived_GetSet.
    return SendSelectorRequest(set, AESet_DeleteEnvelopeRequest_GetSet, 0,
                               "<-- Sending DeleteEnvelopeRequest_GetSet request",
                               "Send AESet_SendDeleteEnvelopeRequest request failed");
}

// --- Public operations ---------------------------------------------------------------------------

int CAEProtocol::SetRangeRequest()
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CAEProtocol::SetRangeRequest() called");
    m_RequestedSet = 0;
    m_RangeFirst = 0;
    // Just the minimum is asked for here; its answer triggers the request for the maximum, and
    // OnSetRange is called after both.
    const int result = IsAESetCommandPossible() != 0 ? AESet_SendMinimumRequest() : 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAEProtocol::SetRangeRequest() returns: %d", result);
    return result;
}

int CAEProtocol::ActiveSetRequest()
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CAEProtocol::ActiveSetRequest() called");
    const int result = IsAESetCommandPossible() != 0 ? AESet_SendActiveSetRequest() : 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAEProtocol::ActiveSetRequest() returns: %d", result);
    return result;
}

int CAEProtocol::EnvelopeRequest(BYTE set)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CAEProtocol::EnvelopeRequest(Set=%d) called", set);
    if (set == 0)
        OSPREY_CHECK_LOG("Set != 0", "Set==0 is invalid");
    m_RequestedSet = set;
    int result = 0;
    if (IsAESetCommandPossible() != 0) {
        // With an unknown range the read starts with minimum and maximum. m_RangeFirst tells the
        // handlers to go on with block 0 of the requested set and to report failures through
        // OnEnvelopeReceived instead of OnSetRange.
        if (m_MaximumSet == 0) {
            m_RangeFirst = 1;
            m_MinimumSet = 0;
            m_MaximumSet = 0;
            result = AESet_SendMinimumRequest();
        } else if (m_MinimumSet <= set && set <= m_MaximumSet) {
            // A new read starts with the full number of repeats for its first block.
            m_BlockRepeats = 0;
            result = AESet_SendGetEnvelopeRequest(set, 0);
        } else {
            OSPREY_CHECK_LOG("(Set >= m_MinimumSet) && (Set <= m_MaximumSet)", "The requestet set in invalid");
        }
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAEProtocol::EnvelopeRequest(Set=%d) returns: %d", set, result);
    return result;
}

int CAEProtocol::SendEnvelopeRequest(const CEnvelopeContainer& envelope)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CAEProtocol::SendEnvelopeRequest(Set=%d) called", envelope.GetSetNumber());
    m_LastBlock = 0;
    const int result = IsAESetCommandPossible() != 0 ? AESet_SendSetEnvelopeRequest(1, &envelope) : 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAEProtocol::SendEnvelopeRequest() returns: %d", result);
    return result;
}

int CAEProtocol::DeleteEnvelopeRequest(BYTE set)
{
    CSingleLock lock(&m_Lock, TRUE);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CAEProtocol::DeleteEnvelopeRequest(Set=%d) called", set);
    const int result = IsAESetCommandPossible() != 0 ? AESet_SendDeleteEnvelopeRequest(set) : 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAEProtocol::DeleteEnvelopeRequest(Set=%d) returns: %d", set, result);
    return result;
}

// --- Receiving -----------------------------------------------------------------------------------

int CAEProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    {
        // The lock covers the base class call and ends with this scope, so this method no longer
        // holds it when an indication is reported below.
        CSingleLock lock(&m_Lock, TRUE);
        if (CProtocol::PutReceivedModuleData(data, length) != 0)
            return 1;
    }
    return PostIndicationHandler(data, length);
}

// Recognises the module's own message about its active set: at least five bytes, sent by the
// attached module to all receivers. It is no answer to a request, so state and transaction stay as
// they are. Returns 1 if the telegram was such a message, otherwise 0.
int CAEProtocol::PostIndicationHandler(const BYTE* data, UINT length)
{
    const BYTE module = GetAttachedModuleAddress();
    if (data == nullptr || length < 5 || data[0] != ModuleTelegram::kSets || data[1] != module ||
        data[2] != ModuleTelegram::kReceiverAll || data[3] != kActiveSet)
        return 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "--> ActiveSet indication (Set=%d)", data[4]);
    OnActiveSetRequest(AEIndication, data[4]);
    return 1;
}

void CAEProtocol::OnIDTimeout(UINT TimerID)
{
    CSingleLock lock(&m_Lock, TRUE);
    CProtocol::OnIDTimeout(TimerID);
}

void CAEProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    CSingleLock lock(&m_Lock, TRUE);
    // Byte 3 is read below and in the handlers, so a telegram needs at least four bytes. The
    // handlers rely on this and check for themselves when they need more.
    if (length <= 3) {
        OSPREY_CHECK_LOG("dwLength > 3", "Command 0x10 has minimum length 4!!");
        return;
    }
    // An answer with another transaction number does not belong to the pending request and must
    // not move the state on.
    if (transactionID != m_AESetTransactionID) {
        OSPREY_CHECK_LOG("TransactionID == m_AESetTransactionID", "must be the same TransactionID");
        return;
    }
    // Tested before the switch because a refusal can answer any command. It ends the command at
    // once; even a block read is not repeated.
    if ((data[3] & kRefusedFlag) != 0) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "the module refused the request (code %d)", length > 4 ? data[4] : -1);
        AESetFailureHandler(AEError);
        return;
    }
    switch (m_AESetState) {
    case AESet_MinimumRequest:
        AESet_MinimumResponseReceived(data, length);
        break;
    case AESet_MaximumRequest:
        AESet_MaximumResponseReceived(data, length);
        break;
    case AESet_GetEnvelopeRequest:
        AESet_GetEnvelopeResponseReceived(data, length);
        break;
    case AESet_SetEnvelopeRequest:
        AESet_SetEnvelopeResponseReceived(data, length);
        break;
    case AESet_ActiveSetRequest:
        AESet_ActiveSetResponseReceived(data, length);
        break;
    case AESet_DeleteEnvelopeRequest_GetSet:
        AESet_DeleteEnvelopeResponseReceived_GetSet(data, length);
        break;
    case AESet_DeleteEnvelopeRequest_Delete:
        AESet_DeleteEnvelopeResponseReceived_Delete(data, length);
        break;
    default:
        break;  // nothing pending
    }
}

void CAEProtocol::OnRequestTimeout(int transactionID)
{
    CSingleLock lock(&m_Lock, TRUE);
    // A timeout of an older transaction must not end the command that is pending now.
    if (transactionID != m_AESetTransactionID)
        return;
    // A lost block does not end the read at once: the same block is asked for again. When the
    // repeats are used up, the result is AEError and not AETimeout.
    if (m_AESetState == AESet_GetEnvelopeRequest) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "block %d of set %d lost", m_RequestedBlock, m_RequestedSet);
        if (!RepeatBlockRequest())
            EndRead(AEError);
        return;
    }
    AESetFailureHandler(AETimeout);
}

// Asks for the current block again. The counter is shared by lost blocks and blocks the container
// did not take, and starts at 0 for each new block, so a block is asked for at most
// kMaxBlockRepeats + 1 times. False means the caller has to end the read.
bool CAEProtocol::RepeatBlockRequest()
{
    if (m_BlockRepeats >= kMaxBlockRepeats) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "block %d asked for %u times, the read ends", m_RequestedBlock,
                          m_BlockRepeats + 1);
        return false;
    }
    ++m_BlockRepeats;
    return AESet_SendGetEnvelopeRequest(m_RequestedSet, m_RequestedBlock) != 0;
}

// --- Answers -------------------------------------------------------------------------------------

void CAEProtocol::RangeFailed(int reason)
{
    // Clearing both limits marks the range as unknown, so the next EnvelopeRequest asks for it
    // again instead of checking against half a range.
    m_MinimumSet = 0;
    m_MaximumSet = 0;
    ChangeState(AESet_Idle);
    if (m_RangeFirst != 0) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeReceived(%s, NULL)", LogGetReason(reason));
        OnEnvelopeReceived(reason, nullptr);
    } else {
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnSetRange(%s, 0, 0)", LogGetReason(reason));
        OnSetRange(reason, 0, 0);
    }
}

void CAEProtocol::AESet_MinimumResponseReceived(const BYTE* data, UINT length)
{
    if (length <= kPayload)
        OSPREY_CHECK_LOG("dwLength > 4", "not enough data");
    // The length is tested first, so the payload is touched only if there is one. The answer must
    // carry the requested selector and decode with result 0.
    const bool good =
        length > kPayload && data[3] == kMinimumSet &&
        m_ReceiveContainer.Decode(data[3], CEnvelopeContainer::eMinimum, data + kPayload, length - kPayload) == 0;
    if (!good) {
        if (length > 3 && data[3] != kMinimumSet)
            OSPREY_CHECK_LOG("(pData[3] == 125)", "Minimum was requested, so the response should be minimums too");
        RangeFailed(AEError);
        return;
    }
    // The first payload byte is the lowest set. The maximum is 0 until its own answer arrives, so
    // a half known range counts as unknown.
    m_MinimumSet = data[kPayload];
    m_MaximumSet = 0;
    // Back to idle first, because SendSelectorRequest refuses to send in any other state.
    ChangeState(AESet_Idle);
    if (AESet_SendMaximumRequest() == 0)
        RangeFailed(AEError);  // the range cannot be learned: the operation ends here
}

void CAEProtocol::AESet_MaximumResponseReceived(const BYTE* data, UINT length)
{
    ChangeState(AESet_Idle);
    const bool good =
        length > kPayload && data[3] == kMaximumSet &&
        m_ReceiveContainer.Decode(data[3], CEnvelopeContainer::eMaximum, data + kPayload, length - kPayload) == 0;
    if (!good) {
        if (length > 3 && data[3] != kMaximumSet)
            OSPREY_CHECK_LOG("(pData[3] == 127)", "Maximum was requested, so the response should be maximums too");
        RangeFailed(AEError);
        return;
    }
    m_MaximumSet = data[kPayload];
    // The range was asked for on behalf of a read: the read goes on with block 0, and a success is
    // not reported through OnSetRange.
    if (m_RangeFirst != 0) {
        m_RangeFirst = 0;
        m_BlockRepeats = 0;
        if (AESet_SendGetEnvelopeRequest(m_RequestedSet, 0) == 0)
            EndRead(AEError);
        return;
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnSetRange(%s, %d, %d)", LogGetReason(AESuccess), m_MinimumSet, m_MaximumSet);
    OnSetRange(AESuccess, m_MinimumSet, m_MaximumSet);
}

void CAEProtocol::AESet_GetEnvelopeResponseReceived(const BYTE* data, UINT length)
{
    ChangeState(AESet_Idle);
    // Starts as failed, so an answer too short for a whole short record ends in EndRead without
    // being decoded.
    BYTE next = CEnvelopeContainer::kDecodeFailed;
    if (length > CEnvelopeContainer::kShortRecordSize - 1 + kPayload)
        next = m_ReceiveContainer.Decode(data[3], CEnvelopeContainer::eSet, data + kPayload, length - kPayload);
    else
        OSPREY_CHECK_LOG("(dwLength > 40+4)", "not enough data received");

    // Decode gives 0 when the envelope is complete, kDecodeFailed when the data is unusable, and
    // otherwise the block to ask for next.
    if (next == 0) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnEnvelopeReceived(%s)", LogGetReason(AESuccess));
        OnEnvelopeReceived(AESuccess, &m_ReceiveContainer);
        return;
    }
    if (next != CEnvelopeContainer::kDecodeFailed) {
        // The same block again: the container could not take it.
        bool sent = false;
        if (next == m_RequestedBlock) {
            sent = RepeatBlockRequest();
        } else {
            // Another block means progress, so its repeats are counted from 0. If block 0 was
            // asked for and Decode returns 1, block 1 is requested here; if 1 comes back again
            // after that, the repeat branch above is taken.
            m_BlockRepeats = 0;
            sent = AESet_SendGetEnvelopeRequest(m_RequestedSet, next) != 0;
        }
        if (sent)
            return;
    }
    EndRead(AEError);
}

void CAEProtocol::EndRead(int reason)
{
    // After an answer or a failed send the state is idle already; after a timeout with no repeats
    // left it is still the read state.
    if (m_AESetState != AESet_Idle)
        ChangeState(AESet_Idle);
    PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeReceived(%s, NULL)", LogGetReason(reason));
    OnEnvelopeReceived(reason, nullptr);
}

void CAEProtocol::AESet_SetEnvelopeResponseReceived(const BYTE* data, UINT length)
{
    // Idle is needed for the next block, which goes through AESet_SendSetEnvelopeRequest and its
    // check.
    ChangeState(AESet_Idle);
    if (length < kRecordAnswerMinimum || data[3] != m_AESetSendBuffer[3]) {
        OSPREY_CHECK_LOG(length < kRecordAnswerMinimum ? "(dwLength > 40+4)" : "(pData[3] == m_AESetSendBuffer[3])",
                         length < kRecordAnswerMinimum ? "not enough data received" : "must be the same Set");
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeSent(%s)", LogGetReason(AEError));
        OnEnvelopeSent(AEError);
        return;
    }
    // More blocks follow, so the confirmation of this one is not compared; the comparison below
    // applies to the last block sent.
    if (m_LastBlock == 0) {
        if (AESet_SendSetEnvelopeRequest(0, nullptr) == 0) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeSent(%s)", LogGetReason(AEError));
            OnEnvelopeSent(AEError);
        }
        return;
    }
    // The module keeps its own flag bits beside the envelope switch: those two bytes are not
    // compared.
    BYTE answer[kPayload + kComparedBytes];
    // Works on a copy because the received data is const. It takes 4 + 40 = 44 bytes, which the
    // minimum length of 45 checked above covers.
    std::memcpy(answer, data, sizeof answer);
    // Both bytes are taken from the telegram sent, so they compare equal and cannot cause
    // AESuccessButValuesChanged.
    answer[kUncomparedByte] = m_AESetSendBuffer[kUncomparedByte];
    answer[kUncomparedByte + 1] = m_AESetSendBuffer[kUncomparedByte + 1];
    const int reason = std::memcmp(answer + kPayload, m_AESetSendBuffer + kPayload, kComparedBytes) == 0
                           ? AESuccess
                           : AESuccessButValuesChanged;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnEnvelopeSent(%s)", LogGetReason(reason));
    OnEnvelopeSent(reason);
}

void CAEProtocol::AESet_ActiveSetResponseReceived(const BYTE* data, UINT length)
{
    ChangeState(AESet_Idle);
    // OnResponse guarantees byte 3; the set number in byte 4 needs the fifth byte.
    if (data[3] == kActiveSet && length >= 5) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnActiveSetRequest(%s, %d)", LogGetReason(AESuccess), data[4]);
        OnActiveSetRequest(AESuccess, data[4]);
        return;
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnActiveSetRequest(%s, 0)", LogGetReason(AEError));
    OnActiveSetRequest(AEError, 0);
}

void CAEProtocol::AESet_DeleteEnvelopeResponseReceived_GetSet(const BYTE* data, UINT length)
{
    if (length < kRecordAnswerMinimum || data[3] != m_AESetSendBuffer[3]) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "AESet_SendDeleteEnvelopeRequest failed");
        ChangeState(AESet_Idle);
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnDeleteEnvelopeRequest(%s)", LogGetReason(AEError));
        OnDeleteEnvelopeRequest(AEError, nullptr);
        return;
    }
    // Set before sending, since SendAESetRequest puts the state back to idle if the request does
    // not go out.
    ChangeState(AESet_DeleteEnvelopeRequest_Delete);
    // The answer becomes the new request, so the values of the set that are not changed below go
    // back as they were read. Command and set number are kept, while sender and receiver are
    // rewritten for the way to the module.
    std::memcpy(m_AESetSendBuffer, data, kRecordAnswerMinimum);
    m_AESetSendBuffer[1] = kRequestSenderPlaceholder;
    m_AESetSendBuffer[2] = m_ModuleAddress;
    // Clears bit 0, the envelope switch, and leaves the other flag bits as the module sent them.
    // The four duration bytes are zeroed next.
    m_AESetSendBuffer[kEnvelopeFlagByte] &= static_cast<BYTE>(~0x01);
    std::memset(m_AESetSendBuffer + kDurationByte, 0, 4);
    m_AESetSendBuffer[kTransferFlagsByte] = kDeleteTransferFlags;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending DeleteEnvelopeRequest request");
    if (!SendAESetRequest(kDeleteLength, m_RetryCount, "AESet_SendDeleteEnvelopeRequest failed")) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnDeleteEnvelopeRequest(%s)", LogGetReason(AEError));
        OnDeleteEnvelopeRequest(AEError, nullptr);
    }
}

void CAEProtocol::AESet_DeleteEnvelopeResponseReceived_Delete(const BYTE* data, UINT length)
{
    ChangeState(AESet_Idle);
    // The send buffer still holds the delete telegram, so its byte 3 is the set that must be
    // confirmed.
    const bool sameSet = data[3] == m_AESetSendBuffer[3];
    if (!sameSet)
        OSPREY_CHECK_LOG("(pData[3] == m_AESetSendBuffer[3])", "must be the same Set");
    const bool good =
        sameSet && length >= kRecordAnswerMinimum &&
        m_ReceiveContainer.Decode(data[3], CEnvelopeContainer::eSet, data + kPayload, length - kPayload) == 0;
    const int reason = good ? AESuccess : AEError;
    if (good)
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnDeleteEnvelopeRequest(%s)", LogGetReason(reason));
    else
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnDeleteEnvelopeRequest(%s)", LogGetReason(reason));
    // The container is passed along on failure too, where the other delete failures pass null, so
    // the reason and not the pointer tells whether its contents count.
    OnDeleteEnvelopeRequest(reason, &m_ReceiveContainer);
}

void CAEProtocol::AESetFailureHandler(int reason)
{
    // Remembered first, because ChangeState overwrites the state that decides which callback is
    // due. Being idle already, the object can accept a new command from within the callback.
    const int state = m_AESetState;
    ChangeState(AESet_Idle);
    switch (state) {
    case AESet_MinimumRequest:
    case AESet_MaximumRequest:
        if (m_RangeFirst != 0) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeReceived(%s, NULL)", LogGetReason(reason));
            OnEnvelopeReceived(reason, nullptr);
        } else {
            PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnSetRange(%s, 0, 0)", LogGetReason(reason));
            OnSetRange(reason, 0, 0);
        }
        break;
    // Reached for a refused block; OnRequestTimeout handles the timeouts of this state itself.
    case AESet_GetEnvelopeRequest:
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeReceived(%s, NULL)", LogGetReason(reason));
        OnEnvelopeReceived(reason, nullptr);
        break;
    case AESet_SetEnvelopeRequest:
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnEnvelopeSent(%s)", LogGetReason(reason));
        OnEnvelopeSent(reason);
        break;
    case AESet_ActiveSetRequest:
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnActiveSetRequest(%s, 0)", LogGetReason(reason));
        OnActiveSetRequest(reason, 0);
        break;
    case AESet_DeleteEnvelopeRequest_GetSet:
    case AESet_DeleteEnvelopeRequest_Delete:
        PROTOCOL_LOG(PROTOCOL_LEVEL_WARNING, "OnDeleteEnvelopeRequest(%s)", LogGetReason(reason));
        OnDeleteEnvelopeRequest(reason, nullptr);
        break;
    // With nothing pending there is nobody to tell.
    default:
        break;
    }
}

// --- Callbacks -----------------------------------------------------------------------------------

void CAEProtocol::OnSetRange(int, BYTE, BYTE) {}
// Gets the answer to ActiveSetRequest as well as the module's own messages, which carry the reason
// AEIndication.
void CAEProtocol::OnActiveSetRequest(int, BYTE) {}
void CAEProtocol::OnDeleteEnvelopeRequest(int, CEnvelopeContainer*) {}
// The container is null except with AESuccess. It is then m_ReceiveContainer, which later answers
// are decoded into, so data to be kept has to be copied.
void CAEProtocol::OnEnvelopeReceived(int, CEnvelopeContainer*) {}
void CAEProtocol::OnEnvelopeSent(int) {}

}  // namespace Osprey
