/*
 * Builds the request telegrams for one sensor module and turns its answers, time-outs and
 * indications into virtual callbacks. A request goes out through SendPalomirRequest, which stores
 * the transaction ID and enters a state; that state later tells OnResponse which handler decodes
 * the answer, or FailureHandler which callback gets a null record. Telegrams that answer no
 * request go to PostIndicationHandler, which uses some of the same handlers but leaves the state
 * alone. The handlers share DeliverAnswer, which decodes a record, calls the callback and checks
 * that the base implementation was reached. AttachToModule has to come before the first request,
 * since the module address and the timer window go into every one.
 */
#include "vqlib/vqprt/palomir/PalomirProtocol.h"

#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/palomir/PalomirLog.h"

#include <cstdint>
#include <cstring>

namespace Palomir {

namespace {

namespace MT = ModuleTelegram;

// Commands of the Palomir module besides those of the module telegram's table.
// Sub-codes of command 17 the Palomir protocol queries.
// Sample telegrams: samples from byte 5 on, at least one.
constexpr UINT kSampleOffset = 5;
// The AE configuration arrives with at least one byte behind its record.
constexpr UINT kAEConfigurationAnswerMinimum = CAEConfiguration::kRecordSize + 1;
// Byte written behind the AE configuration record and behind the set number of a switch.
constexpr BYTE kFiller = 0xFF;

// The record's address as the "calling ..." entries show it.
int PointerText(const void* record)
{
    // The mask keeps 31 bits so that the value fits an int and never prints as negative:
    // 0x80001234 becomes 0x1234, shown as 4660. It serves to tell log entries apart and cannot be
    // turned back into a pointer.
    return static_cast<int>(reinterpret_cast<uintptr_t>(record) & 0x7FFFFFFFu);
}

}  // namespace

// Starts in Idle with address 0 and no timer window, which stay so until AttachToModule replaces
// them.
CPalomirProtocol::CPalomirProtocol() : m_LogID("Palomir") {}

// Touches neither the state nor the transaction ID, so a request pending at the time of the call
// stays pending. From here on the new address goes into requests and decides which indications are
// accepted.
void CPalomirProtocol::AttachToModule(HWND hTimerWindow, BYTE moduleAddress)
{
    m_hTimerWindow = hTimerWindow;
    m_ModuleAddress = moduleAddress;
}

// A refused command is not queued: the caller has to issue it again once the pending request has
// been reported. Every request method passes this check before it builds its telegram, because
// SendPalomirRequest does not check for itself.
int CPalomirProtocol::IsCommandPossible()
{
    if (m_State == eIdle)
        return 1;
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(),
                   "Command only possible, if no other in progeress (current state: %s)", StateToString(m_State));
    return 0;
}

void CPalomirProtocol::ChangeState(int state)
{
    if (state == m_State)
        return;
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "Changing state %s --> %s", StateToString(m_State),
                   StateToString(state));
    // Stored after the entry is written, since the entry needs the old state as well as the new
    // one.
    m_State = state;
}

const char* CPalomirProtocol::StateToString(int state)
{
    switch (state) {
    case eIdle:
        return "Idle";
    case eQueryModuleState:
        return "QueryModuleState";
    case eActiveSet:
        return "ActiveSet";
    case eSet:
        return "Set";
    case eMinSetValues:
        return "MinSetValues";
    case eMaxSetValues:
        return "MaxSetValues";
    case eDefaultSetValues:
        return "DefaultSetValues";
    case eAEConfiguration:
        return "eAEConfiguration";
    case eQueryMinAEConfiguration:
        return "QueryMinAEConfiguration";
    case eQueryDefaultAEConfiguration:
        return "QueryDefaultAEConfiguration";
    case eQueryMaxAEConfiguration:
        return "QueryMaxAEConfiguration";
    case eQueryPalomirIdentification:
        return "QueryPalomirIdentification";
    default:
        return "invalid state";
    }
}

const char* CPalomirProtocol::ReasonToString(int reason)
{
    switch (reason) {
    case eSuccess:
        return "Success";
    case eIndication:
        return "Indication";
    case eTimeout:
        return "Timeout";
    case eError:
        return "Error";
    default:
        return "invalid reason!!!";
    }
}

// --- Requests ------------------------------------------------------------------------------------

int CPalomirProtocol::SendPalomirRequest(int matchType, BYTE* telegram, UINT length, int state, const char* sendingText)
{
    // Overwrites the ID of the previous request, which is why callers must have checked for Idle
    // first: the answer to a request still pending would no longer match in OnResponse and would
    // be dropped.
    m_CurrentTransactionID = SendRequest(matchType, telegram, length, kRequestTimeout, kRequestRetries, m_hTimerWindow);
    // ID 0 means that nothing was sent. The state is then still Idle, so another command is
    // possible at once, and no callback follows; the return value 0 is the caller's only notice.
    if (m_CurrentTransactionID == 0) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "SendRequestToProtocol failed");
        return 0;
    }
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "%s", sendingText);
    // Entered only after a successful send. The state is the sole record of what was asked, and
    // both the answer and a time-out are routed by it.
    ChangeState(state);
    return 1;
}

// Sends four bytes: command, sender placeholder, module address and sub-code. QueryActiveSet, for
// example, yields kSets, the placeholder, the address and kSensorSetActive. The answer is matched
// on the sub-code because several queries share one command and differ only there.
int CPalomirProtocol::SendQuery(BYTE command, BYTE subCode, int state, const char* sendingText)
{
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[] = {command, MT::kRequestSenderPlaceholder, m_ModuleAddress, subCode};
    return SendPalomirRequest(MT::kMatchSubCode, telegram, sizeof telegram, state, sendingText);
}

// Does not use SendQuery because this command has no sub-code: the telegram is the bare 3-byte
// header and is matched on the header alone. In the answer, byte 3 is therefore already the first
// byte of the record.
int CPalomirProtocol::QueryModuleState()
{
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[] = {MT::kModuleState, MT::kRequestSenderPlaceholder, m_ModuleAddress};
    return SendPalomirRequest(MT::kMatchHeader, telegram, sizeof telegram, eQueryModuleState,
                              "<-- Sending QueryModuleState (0x08)");
}

int CPalomirProtocol::QueryActiveSet()
{
    return SendQuery(MT::kSets, MT::kSensorSetActive, eActiveSet, "<-- Sending QueryActiveSet (0x10)");
}

// Selects a set by its number alone. The telegram still has the full length of a set record, with
// the number in the first payload byte and filler in the rest. It enters the same state as
// QueryActiveSet and SetActiveSet, so the outcome of all three arrives in OnActiveSetRequest,
// which cannot tell them apart by its arguments.
int CPalomirProtocol::SwitchActiveSet(BYTE setNumber)
{
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[MT::kPayloadOffset + CSet::kRecordSize];
    // Fills the whole buffer first; the header bytes and the set number then overwrite their
    // places. Done later, it would wipe them.
    std::memset(telegram, kFiller, sizeof telegram);
    telegram[MT::kCommandOffset] = MT::kSets;
    telegram[MT::kSenderOffset] = MT::kRequestSenderPlaceholder;
    telegram[MT::kReceiverOffset] = m_ModuleAddress;
    telegram[MT::kSubCodeOffset] = MT::kSensorSetActive;
    telegram[MT::kPayloadOffset] = setNumber;
    return SendPalomirRequest(MT::kMatchSubCode, telegram, sizeof telegram, eActiveSet,
                              "<-- Sending SwitchActiveSet (0x10)");
}

// Shared by SetActiveSet and SetSet, which differ in sub-code and state. The set is encoded
// straight into the telegram behind the 4-byte header and sub-code.
int CPalomirProtocol::SendSet(BYTE subCode, const CSet& set, int state, const char* sendingText)
{
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[MT::kPayloadOffset + CSet::kRecordSize];
    telegram[MT::kCommandOffset] = MT::kSets;
    telegram[MT::kSenderOffset] = MT::kRequestSenderPlaceholder;
    telegram[MT::kReceiverOffset] = m_ModuleAddress;
    telegram[MT::kSubCodeOffset] = subCode;
    UINT encoded = 0;
    // Encoding comes before sending, so a set that cannot be encoded leaves the state Idle and the
    // module untouched, and no callback follows.
    if (!set.Encode(telegram + MT::kPayloadOffset, CSet::kRecordSize, &encoded)) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "Set Encode failed");
        return 0;
    }
    if (!SendPalomirRequest(MT::kMatchSubCode, telegram, sizeof telegram, state, sendingText))
        return 0;
    // Logged only once the request is out, so the entries show sets that were really sent.
    set.Log();
    return 1;
}

int CPalomirProtocol::SetActiveSet(const CSet& set)
{
    return SendSet(MT::kSensorSetActive, set, eActiveSet, "<-- Sending SetActiveSet (0x10)");
}

// The set's own number serves as the sub-code, so the number chooses the stored set to write and
// also the answer to match. The result goes to OnSetRequest, not to OnActiveSetRequest.
int CPalomirProtocol::SetSet(const CSet& set)
{
    return SendSet(set.GetSetNumber(), set, eSet, "<-- Sending SetSet (0x10)");
}

int CPalomirProtocol::QueryMinSetValues()
{
    return SendQuery(MT::kSets, MT::kSensorSetMinimum, eMinSetValues, "<-- Sending QueryMinSetValues (0x10)");
}

int CPalomirProtocol::QueryMaxSetValues()
{
    return SendQuery(MT::kSets, MT::kSensorSetMaximum, eMaxSetValues, "<-- Sending QueryMaxSetValues (0x10)");
}

int CPalomirProtocol::QueryAEConfiguration()
{
    return SendQuery(MT::kConfiguration, MT::kDeviceConfiguration, eAEConfiguration,
                     "<-- Sending QueryAEConfiguration (0x11)");
}

// Shares its state with QueryAEConfiguration, so the answers to both, and their failures, are
// reported through OnAEConfiguration.
int CPalomirProtocol::SetAEConfiguration(const CAEConfiguration& configuration)
{
    if (!IsCommandPossible())
        return 0;
    BYTE telegram[MT::kPayloadOffset + CAEConfiguration::kRecordSize + 1];
    telegram[MT::kCommandOffset] = MT::kConfiguration;
    telegram[MT::kSenderOffset] = MT::kRequestSenderPlaceholder;
    telegram[MT::kReceiverOffset] = m_ModuleAddress;
    telegram[MT::kSubCodeOffset] = MT::kDeviceConfiguration;
    UINT encoded = 0;
    configuration.Encode(telegram + MT::kPayloadOffset, CAEConfiguration::kRecordSize, &encoded);
    // The telegram is one byte longer than the record, and Encode is given only the record's size,
    // so this last byte has to be set here. Without it an uninitialised stack byte would be sent.
    telegram[sizeof telegram - 1] = kFiller;
    if (!SendPalomirRequest(MT::kMatchSubCode, telegram, sizeof telegram, eAEConfiguration,
                            "<-- Sending SetAEConfiguration (0x11)"))
        return 0;
    configuration.Log();
    return 1;
}

int CPalomirProtocol::QueryMinAEConfiguration()
{
    return SendQuery(MT::kConfiguration, MT::kDeviceConfigurationMinimum, eQueryMinAEConfiguration,
                     "<-- Sending QueryMinAEConfiguration (0x11)");
}

int CPalomirProtocol::QueryMaxAEConfiguration()
{
    return SendQuery(MT::kConfiguration, MT::kDeviceConfigurationMaximum, eQueryMaxAEConfiguration,
                     "<-- Sending QueryMaxAEConfiguration (0x11)");
}

int CPalomirProtocol::QueryPalomirIdentification()
{
    return SendQuery(MT::kConfiguration, MT::kIdentification, eQueryPalomirIdentification,
                     "<-- Sending QueryPalomirIdentification (0x11-8)");
}

// --- Receiving -----------------------------------------------------------------------------------

int CPalomirProtocol::PutReceivedModuleData(const BYTE* data, UINT length)
{
    // The request machinery has to see the telegram first. An answer to QueryActiveSet looks just
    // like an active set indication; if it were taken as one, the pending request would never be
    // completed and would end in a time-out.
    if (CProtocol::PutReceivedModuleData(data, length))
        return 1;
    return PostIndicationHandler(data, length);
}

// Handles telegrams by command and sub-code without looking at m_State or changing it. An
// indication may therefore be reported while a request is pending, and a request sent from that
// callback is then refused by IsCommandPossible. Sets and configurations other than the active
// ones return 0.
int CPalomirProtocol::PostIndicationHandler(const BYTE* data, UINT length)
{
    // More than the 3 header bytes are required because byte 3 is read next, and so that the
    // length subtractions below cannot wrap around: a 4-byte telegram gives a payload length of 0,
    // which the handlers reject as too short.
    if (data == nullptr || length <= MT::kHeaderLength || data[MT::kSenderOffset] != m_ModuleAddress)
        return 0;
    const BYTE subCode = data[MT::kSubCodeOffset];
    switch (data[MT::kCommandOffset]) {
    case MT::kModuleState:
        // The record starts at byte 3 here, not at byte 4 as for sets and configurations. An
        // 8-byte telegram thus leaves exactly the 5 bytes that CModuleState needs.
        return QueryModuleStateResponse(data + MT::kSubCodeOffset, length - MT::kSubCodeOffset, TRUE);
    case MT::kSets:
        return subCode == MT::kSensorSetActive
                   ? ActiveSetResponse(data + MT::kPayloadOffset, length - MT::kPayloadOffset, TRUE)
                   : 0;
    case MT::kConfiguration:
        return subCode == MT::kDeviceConfiguration
                   ? AEConfigResponse(data + MT::kPayloadOffset, length - MT::kPayloadOffset, TRUE)
                   : 0;
    case ModuleTelegram::kDataBlock1:
    case ModuleTelegram::kDataBlock2: {
        // At least one sample is needed: 5 bytes are refused, 6 bytes give a block of one sample.
        // The check also keeps the subtraction below from wrapping.
        if (length <= kSampleOffset)
            return 0;
        // Points into the received telegram without copying, so an override that needs the samples
        // later has to copy them. A 9-byte telegram gives 4 samples, bytes 5 to 8; byte 4 is
        // skipped.
        CSampleBlock block{data + kSampleOffset, length - kSampleOffset};
        if (data[MT::kCommandOffset] == ModuleTelegram::kDataBlock1)
            OnAEData(block);
        else
            OnCrashData(block);
        return 1;
    }
    default:
        return 0;
    }
}

// Finishes the pending request: the state it was sent in picks the handler, and an answer the
// handler refuses is reported as eError. Answers with another transaction ID are dropped without
// touching the state.
void CPalomirProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, GetLogID(), "OnResponse(TransactionID=%d)", transactionID);
    if (length <= MT::kHeaderLength)
        PALOMIR_ASSERT_ID("Size > 3", GetLogID(), false, "Commands should be longer than 3 Bytes (Header)");
    if (transactionID != m_CurrentTransactionID || length <= MT::kHeaderLength)
        return;

    // Saved before the change to Idle, because the callback may send the next request, which puts
    // a new state into m_State. The switch and FailureHandler must go on using the state of the
    // request being answered.
    const int state = m_State;
    ChangeState(eIdle);
    const BYTE* payload = data + MT::kPayloadOffset;
    // Cannot wrap, since at least 4 bytes are guaranteed here. It can be 0, which the handlers
    // refuse against their minimum length.
    const UINT payloadLength = length - MT::kPayloadOffset;
    int handled = 0;
    switch (state) {
    case eQueryModuleState:
        handled = QueryModuleStateResponse(data + MT::kSubCodeOffset, length - MT::kSubCodeOffset, FALSE);
        break;
    case eActiveSet:
        handled = ActiveSetResponse(payload, payloadLength, FALSE);
        break;
    case eSet:
        handled = SetResponse(payload, payloadLength);
        break;
    case eMinSetValues:
        handled = SetQueryMinValuesResponse(payload, payloadLength);
        break;
    case eMaxSetValues:
        handled = SetQueryMaxValuesResponse(payload, payloadLength);
        break;
    case eDefaultSetValues:
        handled = SetQueryDefaultValuesResponse(payload, payloadLength);
        break;
    case eAEConfiguration:
        handled = AEConfigResponse(payload, payloadLength, FALSE);
        break;
    case eQueryMinAEConfiguration:
        handled = QueryMinAEConfigurationResponse(payload, payloadLength);
        break;
    case eQueryDefaultAEConfiguration:
        handled = QueryDefaultAEConfigurationResponse(payload, payloadLength);
        break;
    case eQueryMaxAEConfiguration:
        handled = QueryMaxAEConfigurationResponse(payload, payloadLength);
        break;
    case eQueryPalomirIdentification:
        handled = QueryPalomirIdentificationResponse(payload, payloadLength);
        break;
    case eIdle:
        // The state passed on is eIdle and handled stays 0, so this path also runs into
        // FailureHandler, which logs its own check and calls no callback.
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "invalid state");
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "not handled");
        break;
    }
    // A handler returns 0 only if it gave up before its callback, so reporting the failure here
    // does not notify the owner twice for one request.
    if (!handled) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid response - not handled");
        FailureHandler(eError, state);
    }
}

// Runs when the request machinery has given up on a request. As in OnResponse, the state is saved
// and set to Idle first, so that the callback can send again, for instance to repeat the request
// that failed.
void CPalomirProtocol::OnRequestTimeout(int transactionID)
{
    if (transactionID != m_CurrentTransactionID) {
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), false, "impossible");
        return;
    }
    const int state = m_State;
    ChangeState(eIdle);
    FailureHandler(eTimeout, state);
}

// --- Answer handlers -----------------------------------------------------------------------------

namespace {

// What one answer handler does besides its record and callback.
struct CAnswerTexts {
    const char* received;    // "--> ..." of an answer
    // A handler that leaves this null must pass FALSE as isIndication, otherwise DeliverAnswer
    // would hand a null text to a %s.
    const char* indication;  // "--> ..." of an indication; null for handlers without
    // Used as a format string, so it needs exactly one %s for the reason followed by one %d for
    // the record's address.
    const char* calling;     // "calling On...(Reason=%s, p...=%d)"
};

}  // namespace

// Decodes `Record` from `data` and reports it through `callback`: the handling every answer
// handler shares.
template <class Record, class Callback>
static int DeliverAnswer(CPalomirProtocol& protocol, BOOL& baseClassCalled, const BYTE* data, UINT length, UINT minimum,
                         BOOL isIndication, const CAnswerTexts& texts, Record& record, Callback callback)
{
    // Being no member, the function cannot reach the protected flag or callbacks itself. The
    // handlers therefore pass the flag by reference and wrap the callback in a lambda, which has
    // their access rights.
    const char* id = protocol.GetLogID();
    // The minimum comes from the handler because it is not always the record size: AE
    // configuration answers need one byte more. Returning 0 here or after a failed Decode means
    // that no callback has run, which OnResponse relies on.
    if (data == nullptr || length < minimum) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, id, "not enough data");
        return 0;
    }
    UINT consumed = 0;
    if (!record.Decode(data, length, &consumed))
        return 0;
    const int reason = isIndication ? eIndication : eSuccess;
    // Cleared right before the callback so that a TRUE left from an earlier call cannot hide an
    // override that does not call its base.
    baseClassCalled = FALSE;
    // Written after decoding, so a "received" entry stands only for an answer that was accepted.
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, id, "%s", isIndication ? texts.indication : texts.received);
    record.Log();
    {
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        // The text is formatted only when the level is on, which spares building a string for
        // every answer otherwise.
        if (PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL)) {
            CString calling;
            calling.Format(texts.calling, isIndication ? "eIndication" : "eSuccess", PointerText(&record));
            PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "%s", calling.GetString());
        }
        // The record is a local of the calling handler; the pointer becomes invalid when that
        // handler returns, so an override copies what it wants to keep.
        callback(reason, &record);
    }
    // Only logged: the answer still counts as handled, since the callback did run.
    if (!baseClassCalled)
        PALOMIR_ASSERT_ID("m_BaseClassCalled", id, false, "BaseClass not called");
    return 1;
}

// Takes data from telegram byte 3, unlike the other handlers. Passing the payload pointer used for
// those would shift the record by one byte and read both flags from the wrong places.
int CPalomirProtocol::QueryModuleStateResponse(const BYTE* data, UINT length, BOOL isIndication)
{
    static const CAnswerTexts texts{"--> ModuleStateResponse received (0x08)",
                                    "--> ModuleStateIndication received (0x08)",
                                    "calling OnModuleState(Reason=%s, pModuleState=%d)"};
    CModuleState record;
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CModuleState::kRecordSize, isIndication, texts, record,
                         [this](int reason, const CModuleState* state) { OnModuleState(reason, state); });
}

// Serves three requests, the query, the switch and the setting of the active set, as well as the
// indication; only the reason tells an indication from an answer.
int CPalomirProtocol::ActiveSetResponse(const BYTE* data, UINT length, BOOL isIndication)
{
    static const CAnswerTexts texts{"--> ActiveSetResponse received (0x10)", "--> ActiveSetIndication received (0x10)",
                                    "calling OnActiveSetRequest(Reason=%s, pSet=%d)"};
    CSet record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CSet::kRecordSize, isIndication, texts, record,
                         [this](int reason, const CSet* set) { OnActiveSetRequest(reason, set); });
}

// Requires one byte more than the record, matching the extra byte that SetAEConfiguration sends
// behind it.
int CPalomirProtocol::AEConfigResponse(const BYTE* data, UINT length, BOOL isIndication)
{
    static const CAnswerTexts texts{"--> AEConfigurationResponse received (0x11)",
                                    "--> AEConfigurationIndication received (0x11)",
                                    "calling OnAEConfiguration(Reason=%s, pAEConfiguration=%d)"};
    CAEConfiguration record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, kAEConfigurationAnswerMinimum, isIndication, texts,
                         record, [this](int reason, const CAEConfiguration* c) { OnAEConfiguration(reason, c); });
}

int CPalomirProtocol::SetResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> SetResponse received (0x10)", nullptr,
                                    "calling OnSetRequest(Reason=%s, pSet=%d)"};
    CSet record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CSet::kRecordSize, FALSE, texts, record,
                         [this](int reason, const CSet* set) { OnSetRequest(reason, set); });
}

// The minimum, maximum and default values arrive as ordinary set records; their handlers differ
// only in the log texts and in the callback they reach.
int CPalomirProtocol::SetQueryMinValuesResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> SetMinValuesResponse received (0x10)", nullptr,
                                    "calling OnMinSetValues(Reason=%s, pMinSetValues=%d)"};
    CSet record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CSet::kRecordSize, FALSE, texts, record,
                         [this](int reason, const CSet* set) { OnMinSetValues(reason, set); });
}

int CPalomirProtocol::SetQueryMaxValuesResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> SetMaxValuesResponse received (0x10)", nullptr,
                                    "calling OnMaxSetValues(Reason=%s, pMaxSetValues=%d)"};
    CSet record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CSet::kRecordSize, FALSE, texts, record,
                         [this](int reason, const CSet* set) { OnMaxSetValues(reason, set); });
}

int CPalomirProtocol::SetQueryDefaultValuesResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> DefaultSetValuesResponse received (0x10)", nullptr,
                                    "calling OnDefaultSetValues(Reason=%s, pDefaultSetValues=%d)"};
    CSet record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, CSet::kRecordSize, FALSE, texts, record,
                         [this](int reason, const CSet* set) { OnDefaultSetValues(reason, set); });
}

// Like the maximum and default handlers below, applies the same minimum length as
// AEConfigResponse, so an answer holding only the bare record is refused.
int CPalomirProtocol::QueryMinAEConfigurationResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> QueryMinAEConfiguration received (0x11)", nullptr,
                                    "calling OnQueryMinAEConfiguration(Reason=%s, pMinAEConfiguration=%d)"};
    CAEConfiguration record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, kAEConfigurationAnswerMinimum, FALSE, texts, record,
                         [this](int reason, const CAEConfiguration* c) { OnQueryMinAEConfiguration(reason, c); });
}

int CPalomirProtocol::QueryMaxAEConfigurationResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> QueryMaxAEConfiguration received (0x11)", nullptr,
                                    "calling OnQueryMaxAEConfiguration(Reason=%s, pMaxAEConfiguration=%d)"};
    CAEConfiguration record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, kAEConfigurationAnswerMinimum, FALSE, texts, record,
                         [this](int reason, const CAEConfiguration* c) { OnQueryMaxAEConfiguration(reason, c); });
}

int CPalomirProtocol::QueryDefaultAEConfigurationResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> DefaultAEConfiguration received (0x11)", nullptr,
                                    "calling OnQueryDefaultAEConfiguration(Reason=%s, pDefaultAEConfiguration=%d)"};
    CAEConfiguration record(GetLogID());
    return DeliverAnswer(*this, m_BaseClassCalled, data, length, kAEConfigurationAnswerMinimum, FALSE, texts, record,
                         [this](int reason, const CAEConfiguration* c) { OnQueryDefaultAEConfiguration(reason, c); });
}

int CPalomirProtocol::QueryPalomirIdentificationResponse(const BYTE* data, UINT length)
{
    static const CAnswerTexts texts{"--> PalomirIdentification received (0x11-8)", nullptr,
                                    "calling OnQueryPalomirIdentification(Reason=%s, pPalomirIdentification=%d)"};
    CPalomirIdentification record(GetLogID());
    return DeliverAnswer(
        *this, m_BaseClassCalled, data, length, CPalomirIdentification::kRecordSize, FALSE, texts, record,
        [this](int reason, const CPalomirIdentification* i) { OnQueryPalomirIdentification(reason, i); });
}

// --- Failures ------------------------------------------------------------------------------------

void CPalomirProtocol::FailureHandler(int reason, int state)
{
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
    // Same protocol as in DeliverAnswer: cleared before the callback, set by the base
    // implementation, tested at the end.
    m_BaseClassCalled = FALSE;
    const char* id = GetLogID();
    const char* reasonText = ReasonToString(reason);
    switch (state) {
    case eQueryModuleState:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnModuleState(Reason=%s, pModuleState=NULL)", reasonText);
        // The null record goes with eTimeout and eError, so an override has to check the reason or
        // the pointer before reading. A time-out in eSet, for example, ends in
        // OnSetRequest(eTimeout, nullptr).
        OnModuleState(reason, nullptr);
        break;
    case eActiveSet:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnActiveSetRequest(Reason=%s, pSet=NULL)", reasonText);
        OnActiveSetRequest(reason, nullptr);
        break;
    case eSet:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnSetRequest(Reason=%s, pSet=NULL)", reasonText);
        OnSetRequest(reason, nullptr);
        break;
    case eMinSetValues:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnMinSetValues(Reason=%s, pMinSetValues=NULL)", reasonText);
        OnMinSetValues(reason, nullptr);
        break;
    case eMaxSetValues:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnMaxSetValues(Reason=%s, pMaxSetValues=NULL)", reasonText);
        OnMaxSetValues(reason, nullptr);
        break;
    case eDefaultSetValues:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnDefaultSetValues(Reason=%s, pDefaultSetValues=NULL)",
                       reasonText);
        OnDefaultSetValues(reason, nullptr);
        break;
    case eAEConfiguration:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "calling OnAEConfiguration(Reason=%s, pAEConfiguration=NULL)",
                       reasonText);
        OnAEConfiguration(reason, nullptr);
        break;
    case eQueryMinAEConfiguration:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id,
                       "calling OnQueryMinAEConfiguration(Reason=%s, pMinAEConfiguration=NULL)", reasonText);
        OnQueryMinAEConfiguration(reason, nullptr);
        break;
    case eQueryDefaultAEConfiguration:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id,
                       "calling OnQueryDefaultAEConfiguration(Reason=%s, pDefaultAEConfiguration=NULL)", reasonText);
        OnQueryDefaultAEConfiguration(reason, nullptr);
        break;
    case eQueryMaxAEConfiguration:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id,
                       "calling OnQueryMaxAEConfiguration(Reason=%s, pMaxAEConfiguration=NULL)", reasonText);
        OnQueryMaxAEConfiguration(reason, nullptr);
        break;
    case eQueryPalomirIdentification:
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id,
                       "calling OnQueryPalomirIdentification(Reason=%s, pPalomirIdentification=NULL)", reasonText);
        OnQueryPalomirIdentification(reason, nullptr);
        break;
    case eIdle:
        PALOMIR_ASSERT_ID("FALSE", id, false, "Failure in Idle state ?!?");
        // Returns early, as does the default case, because no callback ran; the flag is still
        // FALSE and the check below would report a missing base call that nobody owed.
        return;
    default:
        PALOMIR_ASSERT_ID("FALSE", id, true, "invalid state");
        return;
    }
    if (!m_BaseClassCalled)
        PALOMIR_ASSERT_ID("m_BaseClassCalled", id, false, "BaseClass not called");
}

// --- Base callbacks ------------------------------------------------------------------------------

void CPalomirProtocol::OnModuleState(int, const CModuleState*)
{
    // Tells DeliverAnswer and FailureHandler that the call got down to the base class. The result
    // callbacks below do the same, so an override may call its base at any point before it
    // returns.
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnActiveSetRequest(int, const CSet*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnSetRequest(int, const CSet*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnMinSetValues(int, const CSet*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnMaxSetValues(int, const CSet*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnDefaultSetValues(int, const CSet*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnAEConfiguration(int, const CAEConfiguration*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnQueryMinAEConfiguration(int, const CAEConfiguration*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnQueryMaxAEConfiguration(int, const CAEConfiguration*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnQueryDefaultAEConfiguration(int, const CAEConfiguration*)
{
    m_BaseClassCalled = TRUE;
}

void CPalomirProtocol::OnQueryPalomirIdentification(int, const CPalomirIdentification*)
{
    m_BaseClassCalled = TRUE;
}

// Sets no flag: sample blocks bypass DeliverAnswer and its check, so overrides of this and of
// OnCrashData need not call the base.
void CPalomirProtocol::OnAEData(CSampleBlock&) {}

void CPalomirProtocol::OnCrashData(CSampleBlock&) {}

}  // namespace Palomir
