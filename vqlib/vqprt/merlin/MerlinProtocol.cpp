// Sending, the state and the texts of CMerlinProtocol; receiving is in MerlinProtocolReceive.cpp.
#include "MerlinProtocol.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace Merlin {

using ModuleTelegram::kMatchHeader;
using ModuleTelegram::kMatchSubCode;
using ModuleTelegram::kRequestSenderPlaceholder;

namespace {

// Command byte, sender placeholder, module address and sub-code. Whatever a command adds, a record
// or a number, starts at index 4.
constexpr UINT kHeaderAndSubCode = 4;

}  // namespace

// One of the two long-running sensor commands as it is sent.
template <class Record>
struct CMerlinProtocol::SSensorCommandRequest {
    // The state the command occupies while it runs, and the only one besides eIdle in which
    // SendSensorCommand accepts it.
    EState state;
    BYTE subCode;
    Record CMerlinProtocol::*running;  // where the command as sent is kept for its callbacks
    const char* name;                  // the send function in the log
    const char* sentText;              // log line of the command
    const char* resetText;             // log line of a reset while the command runs
};

CMerlinProtocol::CMerlinProtocol() = default;

CMerlinProtocol::~CMerlinProtocol() = default;

// Each send copies the address into its telegram as it builds it, so this has to be called before
// the first send; until then the address is 0. Only the low byte counts: 0x105 becomes 5.
void CMerlinProtocol::AttachToAEModule(int nModuleAddress)
{
    m_ModuleAddress = static_cast<BYTE>(nModuleAddress & 0xFF);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "AttachToModule(ModuleAddress=%d) called", m_ModuleAddress);
}

// Gate of all sends except the two sensor commands, which must also get through in their own state
// and therefore test m_State themselves.
bool CMerlinProtocol::IsCommandPossible() const
{
    if (m_State == eIdle)
        return true;
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Command only possible, if no other is in progress: %s",
                      LogGetState(m_State));
    return false;
}

// Setting the current state again does nothing and logs nothing, which is what happens when a
// reset is sent to a running sensor command.
void CMerlinProtocol::ChangeState(EState newState)
{
    if (newState == m_State)
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "NewState: %s (OldState: %s)", LogGetState(newState), LogGetState(m_State));
    m_State = newState;
}

// Last step of the ordinary sends. The state changes only once SendRequest has returned a nonzero
// transaction, so a failed send leaves the object in eIdle and ready for the next command.
BOOL CMerlinProtocol::SendRecordRequest(int matchType, BYTE* telegram, UINT length, EState state, const char* sentText,
                                        const char* failureText)
{
    m_PendingTransaction = SendRequest(matchType, telegram, length, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    if (m_PendingTransaction == 0) {
        if (failureText != nullptr)
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s", failureText);
        return FALSE;
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", sentText);
    ChangeState(state);
    return TRUE;
}

template <class Record>
BOOL CMerlinProtocol::SendValueSetWrite(const Record* pRecord, BYTE subCode, EState state, const char* sentText,
                                        const char* failureText)
{
    if (!IsCommandPossible())
        return FALSE;
    // 0 stands for no request. It is cleared before the record is encoded, so the early return
    // below leaves no old transaction behind.
    m_PendingTransaction = 0;
    // The sub-code is sent here without mode bits, which is the same as asking for the actual
    // values (0x00).
    m_Mode = eActualValues;
    BYTE telegram[kHeaderAndSubCode + Record::kRecordSize] = {ModuleTelegram::kSets, kRequestSenderPlaceholder,
                                                              m_ModuleAddress, subCode};
    // The array has room for a record, but only `length` bytes are sent: 4 without a record, and 4
    // + 23 = 27 with a measuring channel.
    UINT length = kHeaderAndSubCode;
    if (pRecord != nullptr) {
        const UINT encoded = pRecord->Encode(telegram + kHeaderAndSubCode, Record::kRecordSize);
        if (encoded == 0)
            return FALSE;
        length += encoded;
    }
    return SendRecordRequest(kMatchSubCode, telegram, length, state, sentText, failureText);
}

BOOL CMerlinProtocol::SendValueSetRead(int mode, BYTE subCode, BYTE number, EState state, const char* sentText,
                                       const char* failureText)
{
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = mode;
    // The modes use bits 5 and 6 and the sub-codes passed here stay below them, so the OR loses
    // nothing: the maximum values (0x40) of a channel (0x01) give 0x41, the minimum values (0x20)
    // of a sequence (0x04) give 0x24. A new sub-code must keep clear of these bits.
    BYTE telegram[] = {ModuleTelegram::kSets, kRequestSenderPlaceholder, m_ModuleAddress,
                       static_cast<BYTE>(mode | subCode), number};
    return SendRecordRequest(kMatchSubCode, telegram, sizeof telegram, state, sentText, failureText);
}

BOOL CMerlinProtocol::SendModuleState()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendModuleState() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    // This request ends after the address and has no sub-code, hence the match on the header alone
    // below.
    BYTE telegram[] = {ModuleTelegram::kModuleState, kRequestSenderPlaceholder, m_ModuleAddress};
    return SendRecordRequest(kMatchHeader, telegram, sizeof telegram, eModuleStateRequest,
                             "<-- Sending ModuleStateRequest (0x08)", nullptr);
}

// A null pointer is no error: it turns the write into a read of the actual values. The overload
// with a mode can name the channel to read; this one sends no number without a record.
BOOL CMerlinProtocol::SendMeasurementChannel(const CMeasurementChannel* pChannel)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendMeasurementChannel(pChannel=%s) called",
                 pChannel != nullptr ? "record" : "NULL");
    return SendValueSetWrite(pChannel, kMeasurementChannelSubCode, eSendMeasurementChannel,
                             "<-- Sending SendMeasurementChannel (0x10-1)", "SendMeasurementChannel() failed");
}

BOOL CMerlinProtocol::SendMeasurementChannel(int mode, BYTE channel)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendMeasurementChannel(Mode=%s, Channel=%d) called", LogGetMode(mode),
                 channel);
    return SendValueSetRead(mode, kMeasurementChannelSubCode, channel, eSendMeasurementChannel,
                            "<-- Sending SendMeasurementChannel (0x10-1)", "SendMeasurementChannel() failed");
}

BOOL CMerlinProtocol::SendSequenceSettings(const CSequenceSettings* pSequence)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendSequenceSettings(pSequence=%s) called",
                 pSequence != nullptr ? "record" : "NULL");
    return SendValueSetWrite(pSequence, kSequenceSubCode, eSendSequenceSettings,
                             "<-- Sending SendSequenceSettings (0x10-4)", "SendSequenceSettings() failed");
}

BOOL CMerlinProtocol::SendSequenceSettings(int mode, BYTE sequence)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendSequenceSettings(Mode=%s, Sequence=%d) called", LogGetMode(mode),
                 sequence);
    return SendValueSetRead(mode, kSequenceSubCode, sequence, eSendSequenceSettings,
                            "<-- Sending SendSequenceSettings (0x10-4)", "SendSequenceSettings() failed");
}

BOOL CMerlinProtocol::SendBasicSettings()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendBasicSettings() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = eActualValues;
    BYTE telegram[] = {ModuleTelegram::kSets, kRequestSenderPlaceholder, m_ModuleAddress, kBasicSettingsSubCode};
    return SendRecordRequest(kMatchSubCode, telegram, sizeof telegram, eBasicSettingsRequest,
                             "<-- Sending BasicSettings (0x10-5)", "SendBasicSettings() failed");
}

BOOL CMerlinProtocol::SendDigitalSensorProperties(BYTE sensor, const CDigitalSensorProperies* pProperties)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendDigitalSensorProperties(Sensor=%d, pProperties=%s) called", sensor,
                 pProperties != nullptr ? "record" : "NULL");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    // Stored before the record is encoded, so it changes even when the send then fails.
    m_SensorNumber = sensor;
    // The sensor number takes the byte after the sub-code, so the record starts at index 5, one
    // later than in the other writes. A write is 4 + 1 + 33 = 38 bytes long, a read 5.
    BYTE telegram[kHeaderAndSubCode + 1 + CDigitalSensorProperies::kRecordSize] = {
        ModuleTelegram::kSets, kRequestSenderPlaceholder, m_ModuleAddress, kSensorPropertiesSubCode, sensor};
    UINT length = kHeaderAndSubCode + 1;
    if (pProperties != nullptr) {
        const UINT encoded = pProperties->Encode(telegram + length, CDigitalSensorProperies::kRecordSize);
        // Encode may have written part of the record by now; returning here keeps the half-filled
        // telegram from being sent. Encode has already logged the reason.
        if (encoded == 0)
            return FALSE;
        length += encoded;
    }
    return SendRecordRequest(kMatchSubCode, telegram, length, eDigitalSensorPropertiesRequest,
                             "<-- Sending DigitalSensorProperties (0x10-7)", "SendDigitalSensorProperties() failed");
}

BOOL CMerlinProtocol::SendConfigurationDigitalSensors()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendConfigurationDigitalSensors() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    // Sub-code 0x02 belongs to the command byte kConfiguration, not to kSets as in the other
    // requests with a sub-code.
    BYTE telegram[] = {ModuleTelegram::kConfiguration, kRequestSenderPlaceholder, m_ModuleAddress,
                       kSensorConfigurationSubCode};
    return SendRecordRequest(kMatchSubCode, telegram, sizeof telegram, eConfigurationDigitalSensorsRequest,
                             "<-- Sending ConfigurationDigitalSensorsRequest (0x11-2)", nullptr);
}

// Shared course of both sensor commands, with `command` supplying all that differs. In eIdle the
// record is sent as a new command; in the command's own state a reset is sent in place of the
// running request, and any other action only ends that request. A state belonging to another
// command is refused before anything is touched.
template <class Record>
BOOL CMerlinProtocol::SendSensorCommand(const Record& record, const SSensorCommandRequest<Record>& command)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%s(Aktion=%s) called", command.name,
                 Record::GetAktionAsString(record.GetAktion()));
    if (m_State != eIdle && m_State != command.state) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Command only possible, if no other is in progress: %s",
                          LogGetState(m_State));
        return FALSE;
    }
    // m_PendingTransaction can hold just one request, so the running one is cancelled before its
    // number is overwritten. The 0 set here also matters further down: the branch that gives the
    // command up sends nothing and relies on it to reach the failure return.
    if (m_PendingTransaction != 0) {
        CancelRequest(m_PendingTransaction);
        m_PendingTransaction = 0;
    }
    BYTE telegram[kHeaderAndSubCode + Record::kRecordSize] = {ModuleTelegram::kSets, kRequestSenderPlaceholder,
                                                              m_ModuleAddress, command.subCode};
    record.Encode(telegram + kHeaderAndSubCode, Record::kRecordSize);
    if (m_State == eIdle) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", command.sentText);
        // Sent once with no repetitions, and with the long time-out, 40000 ms by default, because
        // the module may work on the command for that long.
        m_PendingTransaction =
            SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nSensorCommandTimeout, 0, nullptr);
    } else if (record.GetAktion() == Record::eReset) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", command.resetText);
        // The reset gets the ordinary time-out and repetitions, by default 700 ms and 3. From here
        // on its answer is awaited, no longer that of the command it stops.
        m_PendingTransaction =
            SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    } else {
        ChangeState(eIdle);  // the running command is given up on the PC's side
    }
    // True when SendRequest failed and also after giving up. For example, eConnect during a
    // running search cancels the search, sets eIdle and returns FALSE without sending the connect;
    // the caller has to call again to start it.
    if (m_PendingTransaction == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s() failed", command.name);
        return FALSE;
    }
    ChangeState(command.state);
    // Copied only after a successful send, so a failed attempt keeps the previous record. After a
    // reset the stored action is eReset. The member pointer selects m_ConnectSearch or m_Action,
    // and the copy frees the caller from keeping its own record alive.
    this->*command.running = record;
    return TRUE;
}

BOOL CMerlinProtocol::SendDigitalSensorConnectSearch(const CDigitalSensorConnectSearch& record)
{
    // The record type is part of the member pointer's type, so pairing this table with the other
    // command's member would not compile. State and sub-code have no such check and must be kept
    // matching by hand.
    static constexpr SSensorCommandRequest<CDigitalSensorConnectSearch> kCommand{
        eDigitalSensorConnectSearch,
        kConnectSearchSubCode,
        &CMerlinProtocol::m_ConnectSearch,
        "SendDigitalSensorConnectSearch",
        "<-- Sending DigitalSensorConnectSearch (0x10-8)",
        "<-- Sending DigitalSensorConnectSearch Reset (0x10-8)"};
    return SendSensorCommand(record, kCommand);
}

// This command has a state of its own, so a reset passed here while a connect or search runs is
// refused; it has to go through SendDigitalSensorConnectSearch.
BOOL CMerlinProtocol::SendDigitalSensorAction(const CDigitalSensorAction& record)
{
    static constexpr SSensorCommandRequest<CDigitalSensorAction> kCommand{
        eDigitalSensorAction,
        kSensorActionSubCode,
        &CMerlinProtocol::m_Action,
        "SendDigitalSensorAction",
        "<-- Sending SendDigitalSensorAction (0x10-9)",
        "<-- Sending SendDigitalSensorAction Reset (0x10-9)"};
    return SendSensorCommand(record, kCommand);
}

// Returns string literals: nobody frees them, and two results can be used in one log call, as
// ChangeState does. A new EState value needs a case here, or each log line naming it also reports
// a failed check.
const char* CMerlinProtocol::LogGetState(int state)
{
    switch (state) {
    case eIdle:
        return "Idle";
    case eModuleStateRequest:
        return "ModuleStateRequest";
    case eConfigurationDigitalSensorsRequest:
        return "ConfigurationDigitalSensorsRequest";
    case eDigitalSensorPropertiesRequest:
        return "DigitalSensorPropertiesRequest";
    case eBasicSettingsRequest:
        return "BasicSettingsRequest";
    case eDigitalSensorConnectSearch:
        return "DigitalSensorConnectSearch";
    case eDigitalSensorAction:
        return "DigitalSensorAction";
    case eSendMeasurementChannel:
        return "SendMeasurementChannel";
    case eSendSequenceSettings:
        return "SendSequenceSettings";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetState() not implemented!!!");
        return "Invalid";
    }
}

// Expects the bare mode. A sub-code with the mode bits already in it, such as 0x41, ends in the
// default branch.
const char* CMerlinProtocol::LogGetMode(int mode)
{
    switch (mode) {
    case eActualValues:
        return "ActualValues";
    case eMinimumValues:
        return "MinimumValues";
    case eMaximumValues:
        return "MaximumValues";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetMode() not implemented for given value");
        return "Invalid";
    }
}

// Takes an int because the callbacks pass their reason as one.
const char* CMerlinProtocol::LogGetReason(int reason)
{
    switch (reason) {
    case eSuccess:
        return "Success";
    case eTimeout:
        return "Timeout";
    case eError:
        return "Error";
    case eIndication:
        return "Indication";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetReason() reason not implemented");
        return "invalid";
    }
}

// --- Default callbacks: nothing --------------------------------------------------------------------

void CMerlinProtocol::OnModuleState(int, const CModuleState*) {}
// Empty bodies instead of pure virtual functions, so an owner overrides only the results it needs.
void CMerlinProtocol::OnMeasurementChannel(int, int, const CMeasurementChannel*) {}
void CMerlinProtocol::OnSequenceSettings(int, int, const CSequenceSettings*) {}
void CMerlinProtocol::OnBasicSettings(int, int, const CBasicSettings*) {}
void CMerlinProtocol::OnDigitalSensorProperties(int, BYTE, const CDigitalSensorProperies*) {}
void CMerlinProtocol::OnDigitalSensorConnectSearch(int, const CDigitalSensorConnectSearch*) {}
void CMerlinProtocol::OnDigitalSensorAction(int, const CDigitalSensorAction*) {}
void CMerlinProtocol::OnProgress(int, int, int) {}
void CMerlinProtocol::OnConfigurationDigitalSensors(int, const CConfigurationDigitalSensors*) {}
void CMerlinProtocol::OnMeasurementValues(int, const int*, int) {}

}  // namespace Merlin
