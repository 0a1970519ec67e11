// Receiving of CMerlinProtocol: progress, answers, indications, failures and the response
// handlers. The handlers get the telegram from byte 3 (the sub-code) on.
#include "MerlinProtocol.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

#include <cstdint>

namespace Merlin {

namespace {

// Offset from a whole telegram to what the handlers see: index 0 in a handler is telegram byte 3.
// For kSets answers that is the sub-code, but kModuleState and kDataBlock4 telegrams carry their
// data from that byte on.
constexpr UINT kHeader = ModuleTelegram::kHeaderLength;
// Set in the sub-code byte when a sensor command has failed; SensorCommandResponse tests it after
// masking the command number out with 0x0F.
constexpr BYTE kFailedBit = 0x80;
// Bits 4 to 6 of the sub-code byte name the value set. Sub-code byte 0x21 thus splits into mode
// 0x20 and command number 1, with bit 7 left over as kFailedBit.
constexpr BYTE kModeBits = 0x70;
// 3 header bytes, the sub-code and a 3-byte record. The action's record is one byte longer, which
// gives 8 below.
constexpr UINT kConnectSearchProgressLength = 7;  // whole telegram
constexpr UINT kSensorActionProgressLength = 8;

// A record's address for the callback log lines.
unsigned AddressOf(const void* p)
{
    // The detour over uintptr_t is needed because a pointer cannot be cast straight to a narrower
    // integer. With 64-bit pointers the upper half is lost, so the result serves to tell records
    // apart in the log and must not be turned back into a pointer.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

// Offers one telegram to four receivers in turn and stops at the first that takes it. Returns 1 if
// one did, and 0 for a null pointer or a telegram nobody wanted.
int CMerlinProtocol::PutReceivedModuleData(const BYTE* pData, UINT nLength)
{
    if (pData == nullptr)
        return 0;
    // Progress must be looked at before the base class, which could otherwise match it to the
    // pending request and end the command early. The wrong-mode check comes after the base class
    // because it deals with what the normal matching has refused.
    bool taken = PreIndicationHandler(pData, nLength);
    if (!taken)
        taken = CProtocol::PutReceivedModuleData(pData, nLength) != 0;
    if (!taken)
        taken = WrongModeAnswer(pData, nLength);
    if (!taken)
        taken = PostIndicationHandler(pData, nLength);
    return taken ? 1 : 0;
}

// Picks out telegrams that may report progress of the running sensor command, by sender, command
// byte, exact length and state. A false from the handler is no loss: the same telegram then goes
// on to the base class and can still complete the request as its answer.
bool CMerlinProtocol::PreIndicationHandler(const BYTE* pData, UINT nLength)
{
    // The length test stands first because the sender and command bytes are read right after it.
    if (nLength <= kHeader || pData[ModuleTelegram::kSenderOffset] != m_ModuleAddress ||
        pData[0] != ModuleTelegram::kSets)
        return false;
    if (nLength == kConnectSearchProgressLength && m_State == eDigitalSensorConnectSearch)
        return DigitalSensorConnectSearchResponse(pData + kHeader, nLength - kHeader, true);
    if (nLength == kSensorActionProgressLength && m_State == eDigitalSensorAction)
        return DigitalSensorActionResponse(pData + kHeader, nLength - kHeader, true);
    return false;
}

// Catches an answer to the pending value-set read that differs from the request in its mode bits,
// and feeds it to OnResponse as if it had matched. ValueSetResponse then refuses the mode and
// reports eError to the owner at once.
bool CMerlinProtocol::WrongModeAnswer(const BYTE* pData, UINT nLength)
{
    using namespace ModuleTelegram;
    const BYTE* request = nullptr;
    UINT length = 0;
    // Only these three states are served by ValueSetResponse, whose mode check turns the foreign
    // answer into an error.
    const bool readsValueSets =
        m_State == eSendMeasurementChannel || m_State == eSendSequenceSettings || m_State == eBasicSettingsRequest;
    // Both telegrams must reach as far as the sub-code before any of their bytes are compared.
    // GetRequestData sits behind the test for transaction 0, which means that nothing is pending.
    if (!readsValueSets || m_PendingTransaction == 0 || nLength <= kSubCodeOffset ||
        !GetRequestData(m_PendingTransaction, &request, &length) || length <= kSubCodeOffset)
        return false;
    // Sender and receiver swap places between request and answer. An answer sent to everyone
    // counts as well.
    const bool fromTheModule =
        pData[kCommandOffset] == request[kCommandOffset] && pData[kSenderOffset] == request[kReceiverOffset] &&
        (pData[kReceiverOffset] == request[kSenderOffset] || pData[kReceiverOffset] == kReceiverAll);
    const BYTE answerCode = pData[kSubCodeOffset];
    const BYTE requestCode = request[kSubCodeOffset];
    // The command number must agree and the mode must differ. Request 0x11 and answer 0x21: low
    // digits 1 and 1, XOR 0x30, masked 0x30, so it is taken. Answer 0x91 gives XOR 0x80, masked 0,
    // so a difference in bit 7 alone is not taken here.
    if (!fromTheModule || (answerCode & 0x0F) != (requestCode & 0x0F) || ((answerCode ^ requestCode) & kModeBits) == 0)
        return false;
    // The answer of the pending read in another value set: it ends the request (as Error from
    // the handler's mode check) instead of leaving it to repeat and time out.
    const int transactionID = m_PendingTransaction;
    // Cancelled before the handler runs, since the owner's callback is called from inside
    // OnResponse. The id is held in a local for both calls, and request is not read again after
    // this point.
    CancelRequest(transactionID);
    OnResponse(transactionID, pData, nLength);
    return true;
}

// Handles what the module sends to all receivers unasked: its state and the measured values. It
// comes last, so a telegram that already served as an answer is not reported a second time as an
// indication.
bool CMerlinProtocol::PostIndicationHandler(const BYTE* pData, UINT nLength)
{
    // One byte past the header is enough here, because each handler checks its own exact length.
    if (nLength < kHeader + 1 || pData[ModuleTelegram::kSenderOffset] != m_ModuleAddress ||
        pData[ModuleTelegram::kReceiverOffset] != ModuleTelegram::kReceiverAll)
        return false;
    if (pData[0] == ModuleTelegram::kModuleState)
        return ModuleStateResponse(pData + kHeader, nLength - kHeader, true);
    if (pData[0] == ModuleTelegram::kDataBlock4)
        return MeasurementValuesResponse(pData + kHeader, nLength - kHeader);
    return false;
}

// Passes a matched answer to the handler of the command in progress. The state alone selects the
// handler, as the answer's content is checked only there. Whatever reaches no handler ends as
// eError for the current state.
void CMerlinProtocol::OnResponse(int transactionID, const BYTE* data, UINT length)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CMerlinProtocol::OnResponse(TransactionID=%d) called", transactionID);
    if (length <= kHeader)
        MERLIN_ASSERT("Size > 3", false, "Commands should be longer than 3 Bytes (Header)");
    // The length is tested again because the check above only reports: a bare header must not
    // reach a handler, which would read byte 3 from beyond its end.
    if (transactionID == m_PendingTransaction && length > kHeader && m_State != eIdle) {
        const BYTE* record = data + kHeader;
        const UINT size = length - kHeader;
        switch (m_State) {
        case eModuleStateRequest:
            ModuleStateResponse(record, size, false);
            return;
        case eConfigurationDigitalSensorsRequest:
            ConfigurationDigitalSensorsResponse(record, size);
            return;
        case eDigitalSensorPropertiesRequest:
            DigitalSensorPropertiesResponse(record, size);
            return;
        case eBasicSettingsRequest:
            BasicSettingsResponse(record, size);
            return;
        case eDigitalSensorConnectSearch:
            DigitalSensorConnectSearchResponse(record, size, false);
            return;
        case eDigitalSensorAction:
            DigitalSensorActionResponse(record, size, false);
            return;
        case eSendMeasurementChannel:
            MeasurementChannelResponse(record, size);
            return;
        case eSendSequenceSettings:
            SequenceSettingsResponse(record, size);
            return;
        default:
            break;
        }
    }
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Invalid response received");
    FailureHandler(eError, m_State);
}

// Time-outs of transactions other than the pending one are ignored, so a request that has been
// replaced or dropped cannot fail the current one.
void CMerlinProtocol::OnRequestTimeout(int transactionID)
{
    if (transactionID == m_PendingTransaction)
        FailureHandler(eTimeout, m_State);
}

// Ends a command without a result: goes idle, then tells the owner through the callback belonging
// to that command. Reads report a null record, while the two sensor commands hand over the
// protocol's copy of the command, so the owner can see what failed.
void CMerlinProtocol::FailureHandler(int reason, EState state)
{
    // Idle comes before the callback, so the owner is called with the command already closed. The
    // switch is not disturbed, because state is a copy made at the call, even where the caller
    // passed m_State.
    ChangeState(eIdle);
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
    const char* const reasonText = LogGetReason(reason);
    switch (state) {
    case eIdle:
        MERLIN_ASSERT("FALSE", false, "Failure in Idle state should be impossible ?!?");
        break;
    case eModuleStateRequest:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnModuleStateResponse(%s, NULL) called", reasonText);
        OnModuleState(reason, nullptr);
        break;
    case eConfigurationDigitalSensorsRequest:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnConfigurationDigitalSensors(%s, NULL) called", reasonText);
        OnConfigurationDigitalSensors(reason, nullptr);
        break;
    case eDigitalSensorPropertiesRequest:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnDigitalSensorProperties(%s, %d, NULL) called", reasonText,
                          m_SensorNumber);
        // The sensor number is passed along because the null record cannot say which sensor the
        // failed read was for. The value-set reads pass m_Mode for the same reason.
        OnDigitalSensorProperties(reason, m_SensorNumber, nullptr);
        break;
    case eBasicSettingsRequest:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnBasicSettings(%s, %s, NULL) called", reasonText,
                          LogGetMode(m_Mode));
        OnBasicSettings(reason, m_Mode, nullptr);
        break;
    case eDigitalSensorConnectSearch:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnDigitalSensorConnectSearch(%s, %d) called", reasonText,
                          m_ConnectSearch.GetAktion());
        OnDigitalSensorConnectSearch(reason, &m_ConnectSearch);
        break;
    case eDigitalSensorAction:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnDigitalSensorAction(%s, %d) called", reasonText,
                          m_Action.GetAktion());
        OnDigitalSensorAction(reason, &m_Action);
        break;
    case eSendMeasurementChannel:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnMeasurementChannel(%s, %s, NULL) called", reasonText,
                          LogGetMode(m_Mode));
        OnMeasurementChannel(reason, m_Mode, nullptr);
        break;
    case eSendSequenceSettings:
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnSequenceSettings(%s, %s, NULL) called", reasonText,
                          LogGetMode(m_Mode));
        OnSequenceSettings(reason, m_Mode, nullptr);
        break;
    default:
        MERLIN_ASSERT("FALSE", false, "FailureHandler not implemented");
        break;
    }
}

// Takes the pending request back without telling the owner. Transaction 0 means none is pending,
// so calling this twice does no harm.
void CMerlinProtocol::DropPendingRequest()
{
    if (m_PendingTransaction != 0)
        CancelRequest(m_PendingTransaction);
    m_PendingTransaction = 0;
}

// Serves both the answer to a state request and the state the module sends by itself. An answer
// closes the request and always counts as taken, even when it fails to decode. An indication
// leaves a running command alone, and a bad one returns false.
bool CMerlinProtocol::ModuleStateResponse(const BYTE* pData, UINT dwLength, bool isIndication)
{
    if (!isIndication && m_State != eModuleStateRequest)
        MERLIN_ASSERT("GetState() == ModuleStateRequest || IsIndication", false, "another command is in progress");
    if (dwLength != CModuleState::kRecordSize)
        MERLIN_ASSERT("dwLength == 8", false, "ModuleStateResponse with invalid length received");
    // Done before decoding, so the failure path below must name eModuleStateRequest itself:
    // m_State is already eIdle by then.
    if (!isIndication)
        ChangeState(eIdle);
    // Lives on the stack, so the pointer given to OnModuleState is good only until the callback
    // returns.
    CModuleState state;
    // Decode accepts more than 8 bytes, so the exact length is demanded here. It also fails on a
    // state byte above 2, and then the owner gets no record at all, although the other fields were
    // filled.
    if (dwLength == CModuleState::kRecordSize && state.Decode(pData, dwLength)) {
        const int reason = isIndication ? eIndication : eSuccess;
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnModuleStateResponse(%s, 0x%X) called", LogGetReason(reason),
                     AddressOf(&state));
        OnModuleState(reason, &state);
        return true;
    }
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "ModuleStateRequest failed");
    if (isIndication) {
        // An indication changes no state: only the owner hears of it.
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "OnModuleStateResponse(%s, NULL) called", LogGetReason(eError));
        OnModuleState(eError, nullptr);
        return false;
    }
    FailureHandler(eError, eModuleStateRequest);
    return true;
}

// What the handler of one record answer names in the log, and the request state it ends.
struct CMerlinProtocol::SRecordAnswer {
    // Kept here because m_State has already gone to eIdle when FailRecordAnswer needs to know
    // which command failed.
    EState state;
    const char* stateCheck;   // text of the state check
    const char* lengthCheck;  // text of the length check
    const char* lengthText;   // message of a failed length check
    const char* received;     // log line of the answer
    const char* failed;       // warning when the answer does not decode
};

// The value-set reads: the answer names the sub-code with the mode bits of the value set.
template <class Record>
struct CMerlinProtocol::SValueSetAnswer {
    SRecordAnswer answer;
    // Holds the code without mode bits; the mode is compared separately with m_Mode.
    BYTE subCode;
    const char* callbackName;
    void (CMerlinProtocol::*callback)(int reason, int mode, const Record* pRecord);
};

// The two long-running sensor commands: progress telegrams while they run, then their answer.
template <class Record>
struct CMerlinProtocol::SSensorCommandAnswer {
    EState state;
    BYTE subCode;
    EProgressKind progressKind;
    // A pointer to member, so one constant table serves every protocol object and the command is
    // looked up in the object at hand.
    Record CMerlinProtocol::*running;  // the protocol's copy of the command as sent
    void (CMerlinProtocol::*callback)(int reason, const Record* pRecord);
    const char* callbackName;
    const char* progressName;  // the command in the progress log line
    const char* typeCheck;     // text of the sub-code check
    const char* stateCheck;
    const char* lengthCheck;
    const char* lengthText;
    const char* progressReceived;  // log line of a progress telegram
    const char* received;          // log line of the answer
};

// The common start of the record answers: reports a wrong state or length, logs the answer and
// closes the request. Only the length decides the result; a wrong state is reported but does not
// stop the handler.
bool CMerlinProtocol::OpenRecordAnswer(const SRecordAnswer& answer, bool lengthOk)
{
    if (m_State != answer.state)
        MERLIN_ASSERT(answer.stateCheck, false, "another command is in progress");
    if (!lengthOk)
        MERLIN_ASSERT(answer.lengthCheck, false, "%s", answer.lengthText);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", answer.received);
    // Goes idle for a bad answer too. The caller must follow up with either its success callback
    // or FailRecordAnswer, or the owner would never hear of the request again.
    ChangeState(eIdle);
    return lengthOk;
}

// The counterpart of OpenRecordAnswer for an answer that cannot be used: logs the warning and lets
// FailureHandler make the callback with eError and no record.
void CMerlinProtocol::FailRecordAnswer(const SRecordAnswer& answer)
{
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s", answer.failed);
    FailureHandler(eError, answer.state);
}

// Shared by the three value-set reads. It accepts the answer only if length, sub-code and mode fit
// and the record decodes; otherwise the owner gets eError. The record is a local, so the owner
// must copy what it wants to keep.
template <class Record>
void CMerlinProtocol::ValueSetResponse(const BYTE* pData, UINT dwLength, const SValueSetAnswer<Record>& valueSet)
{
    // One sub-code byte plus the record: a 23-byte record makes 24 here and 27 for the whole
    // telegram.
    const bool lengthOk = OpenRecordAnswer(valueSet.answer, dwLength == 1 + Record::kRecordSize);
    Record record;
    // The order matters: lengthOk guards the read of the full record. The mask 0x8F drops the mode
    // but keeps bit 7, so 0x11 gives 0x01 while 0x91 gives 0x81 and does not match code 0x01.
    // m_Mode is compared unshifted, so it must hold the mode as it stands in the byte, 0x10 and
    // not 1.
    if (lengthOk && (pData[0] & 0x8F) == valueSet.subCode && (pData[0] & kModeBits) == m_Mode &&
        record.Decode(pData + 1, Record::kRecordSize)) {
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%s(%s, %s, 0x%X) called", valueSet.callbackName, LogGetReason(eSuccess),
                     LogGetMode(m_Mode), AddressOf(&record));
        (this->*valueSet.callback)(eSuccess, m_Mode, &record);
        return;
    }
    FailRecordAnswer(valueSet.answer);
}

void CMerlinProtocol::MeasurementChannelResponse(const BYTE* pData, UINT dwLength)
{
    static constexpr SValueSetAnswer<CMeasurementChannel> kAnswer{
        {eSendMeasurementChannel, "GetState() == eSendMeasurementChannel", "dwLength == 1+23",
         "MeasurementChannelResponse with invalid length received", "--> MeasurementChannelResponse received (0x10-1)",
         "MeasurementChannelResponse failed"},
        kMeasurementChannelSubCode,
        "OnMeasurementChannel",
        &CMerlinProtocol::OnMeasurementChannel};
    ValueSetResponse(pData, dwLength, kAnswer);
}

void CMerlinProtocol::SequenceSettingsResponse(const BYTE* pData, UINT dwLength)
{
    static constexpr SValueSetAnswer<CSequenceSettings> kAnswer{
        {eSendSequenceSettings, "GetState() == eSendSequenceSettings", "dwLength == 1+24",
         "SequenceSettingsResponse with invalid length received", "--> SequenceSettingsResponse received (0x10-4)",
         "SequenceSettingsResponse failed"},
        kSequenceSubCode,
        "OnSequenceSettings",
        &CMerlinProtocol::OnSequenceSettings};
    ValueSetResponse(pData, dwLength, kAnswer);
}

void CMerlinProtocol::BasicSettingsResponse(const BYTE* pData, UINT dwLength)
{
    static constexpr SValueSetAnswer<CBasicSettings> kAnswer{
        {eBasicSettingsRequest, "GetState() == BasicSettingsRequest", "dwLength == 1+23",
         "BasicSettingsResponse with invalid length received", "--> BasicSettingsResponse received (0x10-5)",
         "BasicSettingsResponse failed"},
        kBasicSettingsSubCode,
        "OnBasicSettings",
        &CMerlinProtocol::OnBasicSettings};
    ValueSetResponse(pData, dwLength, kAnswer);
}

// Here the sensor number follows the sub-code, so the record starts at index 2 and the expected
// length is 2 plus the record, 35 bytes for a record of 33.
void CMerlinProtocol::DigitalSensorPropertiesResponse(const BYTE* pData, UINT dwLength)
{
    static constexpr SRecordAnswer kAnswer{eDigitalSensorPropertiesRequest,
                                           "GetState() == DigitalSensorPropertiesRequest",
                                           "dwLength == 2+33",
                                           "DigitalSensorPropertiesResponse with invalid length received",
                                           "--> DigitalSensorPropertiesResponse received (0x10-7)",
                                           "DigitalSensorPropertiesResponsefailed"};
    const bool lengthOk = OpenRecordAnswer(kAnswer, dwLength == 2 + CDigitalSensorProperies::kRecordSize);
    CDigitalSensorProperies properties;
    // The sensor number must be the one asked for; otherwise the values of another sensor would be
    // reported under m_SensorNumber. The sub-code is compared whole, without a mask.
    if (lengthOk && pData[0] == kSensorPropertiesSubCode && pData[1] == m_SensorNumber &&
        properties.Decode(pData + 2, CDigitalSensorProperies::kRecordSize)) {
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnDigitalSensorProperties(%s, %d, 0x%X) called", LogGetReason(eSuccess),
                     m_SensorNumber, AddressOf(&properties));
        OnDigitalSensorProperties(eSuccess, m_SensorNumber, &properties);
        return;
    }
    FailRecordAnswer(kAnswer);
}

// The one record answer of variable length: a fixed block of entries must be complete, and
// whatever follows it is left to Decode.
void CMerlinProtocol::ConfigurationDigitalSensorsResponse(const BYTE* pData, UINT dwLength)
{
    static constexpr SRecordAnswer kAnswer{eConfigurationDigitalSensorsRequest,
                                           "GetState() == ConfigurationDigitalSensorsRequest",
                                           "dwLength > 1+103",
                                           "ConfigurationDigitalSensorsResponse with invalid length received",
                                           "--> ConfigurationDigitalSensors received (0x11-2)",
                                           "ConfigurationDigitalSensors failed"};
    // Amounts to at least 1 + kEntriesSize bytes. With the 1+103 of the check text, 104 bytes are
    // too few and 105 are enough.
    const bool lengthOk = OpenRecordAnswer(kAnswer, dwLength > 1 + CConfigurationDigitalSensors::kEntriesSize - 1);
    CConfigurationDigitalSensors configuration;
    // Only bits 7 and 1 of the sub-code are compared, so 0x12 passes as 0x02, while 0x92 gives
    // 0x82 and is refused when 0x02 is expected.
    if (lengthOk && (pData[0] & 0x82) == kSensorConfigurationSubCode && configuration.Decode(pData + 1, dwLength - 1)) {
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnConfigurationDigitalSensors(Success, 0x%X) called",
                     AddressOf(&configuration));
        OnConfigurationDigitalSensors(eSuccess, &configuration);
        return;
    }
    FailRecordAnswer(kAnswer);
}

// Handles progress and final answer of both sensor commands. For an answer the return value is not
// used by OnResponse. For progress, false sends the telegram on to the base class, which is how
// the last telegram can also complete the request.
template <class Record>
bool CMerlinProtocol::SensorCommandResponse(const BYTE* pData, UINT dwLength, bool isProgress,
                                            const SSensorCommandAnswer<Record>& command)
{
    // Refers to the protocol's own copy, not to data from the telegram. The callbacks get this
    // same object, on success as well as on failure.
    const Record& running = this->*command.running;
    const bool typeOk = (pData[0] & 0x0F) == command.subCode;
    if (!typeOk)
        MERLIN_ASSERT(command.typeCheck, false, "invalid type");
    if (m_State != command.state)
        MERLIN_ASSERT(command.stateCheck, false, "another command is in progress");
    const bool lengthOk = dwLength == 1 + Record::kRecordSize;
    if (!lengthOk)
        MERLIN_ASSERT(command.lengthCheck, false, "%s", command.lengthText);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", isProgress ? command.progressReceived : command.received);
    // Progress keeps the state, since further telegrams and the answer are still to come.
    if (!isProgress)
        ChangeState(eIdle);
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
    // A malformed telegram ends the command even when it came as progress. State and pending
    // request are cleared before the callback, so that a new request started from there is not
    // cancelled by mistake.
    if (!lengthOk || !typeOk) {
        ChangeState(eIdle);
        if (isProgress)
            DropPendingRequest();  // the command has ended: its time-out must not report it again
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s(%s, %d) called", command.callbackName, LogGetReason(eError),
                          running.GetAktion());
        (this->*command.callback)(eError, &running);
        return false;
    }
    // The failure bit is tested after length and type, so a malformed telegram is reported once,
    // above. A failed progress telegram makes no callback here, or the owner would hear of the
    // failure twice.
    if (pData[0] & kFailedBit) {
        if (isProgress)
            return false;  // the answer completes the pending command below
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s(%s, %d) called", command.callbackName, LogGetReason(eError),
                          running.GetAktion());
        (this->*command.callback)(eError, &running);
        return true;
    }
    if (isProgress) {
        // Progress is the last byte of the record: index 3 for a connect search, index 4 for a
        // sensor action, which are telegram bytes 6 and 7.
        const int progress = pData[dwLength - 1];
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "OnProgress(%s, %s, %d) called", command.progressName,
                     Record::GetAktionAsString(running.GetAktion()), progress);
        OnProgress(command.progressKind, running.GetAktion(), progress);
        // A value of 0 is still reported through OnProgress, but the telegram is not consumed: it
        // goes on to the base class, and if matched there it returns through OnResponse as the
        // final answer. With 40, for example, it stops here and the command keeps running.
        return progress != 0;
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%s(Success, 0x%X) called", command.callbackName, AddressOf(&running));
    (this->*command.callback)(eSuccess, &running);
    return true;
}

bool CMerlinProtocol::DigitalSensorConnectSearchResponse(const BYTE* pData, UINT dwLength, bool isProgress)
{
    static constexpr SSensorCommandAnswer<CDigitalSensorConnectSearch> kAnswer{
        eDigitalSensorConnectSearch,
        kConnectSearchSubCode,
        eProgressConnectSearch,
        &CMerlinProtocol::m_ConnectSearch,
        &CMerlinProtocol::OnDigitalSensorConnectSearch,
        "OnDigitalSensorConnectSearch",
        "ConnectSearch",
        "(pData[0] & 0x0F) == 0x08",
        "GetState() == DigitalSensorConnectSearch",
        "dwLength == 1+3",
        "DigitalSensorConnectSearch with invalid length received",
        "--> DigitalSensorConnectSearch Progress received (0x10-8)",
        "--> DigitalSensorConnectSearch received (0x10-8)"};
    return SensorCommandResponse(pData, dwLength, isProgress, kAnswer);
}

bool CMerlinProtocol::DigitalSensorActionResponse(const BYTE* pData, UINT dwLength, bool isProgress)
{
    static constexpr SSensorCommandAnswer<CDigitalSensorAction> kAnswer{
        eDigitalSensorAction,
        kSensorActionSubCode,
        eProgressSensorAction,
        &CMerlinProtocol::m_Action,
        &CMerlinProtocol::OnDigitalSensorAction,
        "OnDigitalSensorAction",
        "SensorAction",
        "(pData[0] & 0x0F) == 0x09",
        "GetState() == DigitalSensorAction",
        "dwLength == 1+4",
        "DigitalSensorAction with invalid length received",
        "--> DigitalSensorAction Progress received (0x10-9)",
        "--> DigitalSensorAction received (0x10-9)"};
    return SensorCommandResponse(pData, dwLength, isProgress, kAnswer);
}

// Reads one 32-bit value per channel and reports them all in one callback. A wrong length is
// reported too, with eError and all values zero, so the owner must look at the reason before using
// them.
bool CMerlinProtocol::MeasurementValuesResponse(const BYTE* pData, UINT dwLength)
{
    constexpr UINT kValuesSize = 4 * kMeasuredValueCount;
    // Zeroed because the log line and the callback use the array even when nothing was read. The
    // log line names indices 0 to 7, so kMeasuredValueCount must not fall below 8.
    int values[kMeasuredValueCount] = {};
    const bool valid = dwLength == kValuesSize;
    if (!valid) {
        MERLIN_ASSERT("dwLength == 32", false, "MeasurementValues must have length 32");
    } else {
        // Channel 3, for example, is read from offset 12, which is telegram byte 15.
        for (int i = 0; i < kMeasuredValueCount; ++i)
            values[i] = detail::ReadInt32(pData + 4 * i);
    }
    const int reason = valid ? eIndication : eError;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_PROTOCOL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DATA,
                 "OnMeasurementValues(%s, Chan[0]=%d, Chan[1]=%d, Chan[2]=%d, Chan[3]=%d, Chan[4]=%d, Chan[5]=%d, "
                 "Chan[6]=%d, Chan[7]=%d) called",
                 LogGetReason(reason), values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                 values[7]);
    OnMeasurementValues(reason, values, kMeasuredValueCount);
    return valid;
}

}  // namespace Merlin
