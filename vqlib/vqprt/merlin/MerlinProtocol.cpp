// Sending, the state and the texts of CMerlinProtocol; receiving is in MerlinProtocolReceive.cpp.
#include "MerlinProtocol.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace Merlin {

using ModuleTelegram::kMatchHeader;
using ModuleTelegram::kMatchSubCode;
using ModuleTelegram::kRequestSenderPlaceholder;

namespace {

constexpr UINT kHeaderAndSubCode = 4;

}  // namespace

CMerlinProtocol::CMerlinProtocol() = default;

CMerlinProtocol::~CMerlinProtocol() = default;

void CMerlinProtocol::AttachToAEModule(int nModuleAddress)
{
    m_ModuleAddress = static_cast<BYTE>(nModuleAddress & 0xFF);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "AttachToModule(ModuleAddress=%d) called", m_ModuleAddress);
}

bool CMerlinProtocol::IsCommandPossible() const
{
    if (m_State == eIdle)
        return true;
    PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Command only possible, if no other is in progress: %s", LogGetState(m_State));
    return false;
}

void CMerlinProtocol::ChangeState(EState newState)
{
    if (newState == m_State)
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "NewState: %s (OldState: %s)", LogGetState(newState), LogGetState(m_State));
    m_State = newState;
}

BOOL CMerlinProtocol::SendRecordRequest(BYTE* telegram, UINT length, EState state, const char* sentText,
                                        const char* failureText)
{
    m_PendingTransaction = SendRequest(kMatchSubCode, telegram, length, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    if (m_PendingTransaction == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "%s", failureText);
        return FALSE;
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "%s", sentText);
    ChangeState(state);
    return TRUE;
}

BOOL CMerlinProtocol::SendModuleState()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendModuleState() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    BYTE telegram[] = {kModuleStateCommand, kRequestSenderPlaceholder, m_ModuleAddress};
    m_PendingTransaction =
        SendRequest(kMatchHeader, telegram, sizeof telegram, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    if (m_PendingTransaction == 0)
        return FALSE;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending ModuleStateRequest (0x08)");
    ChangeState(eModuleStateRequest);
    return TRUE;
}

BOOL CMerlinProtocol::SendMeasurementChannel(const CMeasurementChannel* pChannel)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendMeasurementChannel(pChannel=%s) called", pChannel != nullptr ? "record" : "NULL");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = eActualValues;
    BYTE telegram[kHeaderAndSubCode + CMeasurementChannel::kRecordSize] = {
        kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress, kMeasurementChannelSubCode};
    UINT length = kHeaderAndSubCode;
    if (pChannel != nullptr) {
        const UINT encoded = pChannel->Encode(telegram + kHeaderAndSubCode, CMeasurementChannel::kRecordSize);
        if (encoded == 0)
            return FALSE;
        length += encoded;
    }
    return SendRecordRequest(telegram, length, eSendMeasurementChannel, "<-- Sending SendMeasurementChannel (0x10-1)",
                             "SendMeasurementChannel() failed");
}

BOOL CMerlinProtocol::SendMeasurementChannel(int mode, BYTE channel)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendMeasurementChannel(Mode=%s, Channel=%d) called", LogGetMode(mode), channel);
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = mode;
    BYTE telegram[] = {kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress,
                       static_cast<BYTE>(mode | kMeasurementChannelSubCode), channel};
    return SendRecordRequest(telegram, sizeof telegram, eSendMeasurementChannel,
                             "<-- Sending SendMeasurementChannel (0x10-1)", "SendMeasurementChannel() failed");
}

BOOL CMerlinProtocol::SendSequenceSettings(const CSequenceSettings* pSequence)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendSequenceSettings(pSequence=%s) called", pSequence != nullptr ? "record" : "NULL");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = eActualValues;
    BYTE telegram[kHeaderAndSubCode + CSequenceSettings::kRecordSize] = {kRecordCommand, kRequestSenderPlaceholder,
                                                                          m_ModuleAddress, kSequenceSubCode};
    UINT length = kHeaderAndSubCode;
    if (pSequence != nullptr) {
        const UINT encoded = pSequence->Encode(telegram + kHeaderAndSubCode, CSequenceSettings::kRecordSize);
        if (encoded == 0)
            return FALSE;
        length += encoded;
    }
    return SendRecordRequest(telegram, length, eSendSequenceSettings, "<-- Sending SendSequenceSettings (0x10-4)",
                             "SendSequenceSettings() failed");
}

BOOL CMerlinProtocol::SendSequenceSettings(int mode, BYTE sequence)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendSequenceSettings(Mode=%s, Sequence=%d) called", LogGetMode(mode), sequence);
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = mode;
    BYTE telegram[] = {kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress,
                       static_cast<BYTE>(mode | kSequenceSubCode), sequence};
    return SendRecordRequest(telegram, sizeof telegram, eSendSequenceSettings, "<-- Sending SendSequenceSettings (0x10-4)",
                             "SendSequenceSettings() failed");
}

BOOL CMerlinProtocol::SendBasicSettings()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendBasicSettings() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_Mode = eActualValues;
    BYTE telegram[] = {kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress, kBasicSettingsSubCode};
    return SendRecordRequest(telegram, sizeof telegram, eBasicSettingsRequest, "<-- Sending BasicSettings (0x10-5)",
                             "SendBasicSettings() failed");
}

BOOL CMerlinProtocol::SendDigitalSensorProperties(BYTE sensor, const CDigitalSensorProperies* pProperties)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendDigitalSensorProperties(Sensor=%d, pProperties=%s) called", sensor,
                 pProperties != nullptr ? "record" : "NULL");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    m_SensorNumber = sensor;
    BYTE telegram[kHeaderAndSubCode + 1 + CDigitalSensorProperies::kRecordSize] = {
        kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress, kSensorPropertiesSubCode, sensor};
    UINT length = kHeaderAndSubCode + 1;
    if (pProperties != nullptr) {
        const UINT encoded = pProperties->Encode(telegram + length, CDigitalSensorProperies::kRecordSize);
        if (encoded == 0)
            return FALSE;
        length += encoded;
    }
    return SendRecordRequest(telegram, length, eDigitalSensorPropertiesRequest,
                             "<-- Sending DigitalSensorProperties (0x10-7)", "SendDigitalSensorProperties() failed");
}

BOOL CMerlinProtocol::SendConfigurationDigitalSensors()
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendConfigurationDigitalSensors() called");
    if (!IsCommandPossible())
        return FALSE;
    m_PendingTransaction = 0;
    BYTE telegram[] = {kSensorConfigurationCommand, kRequestSenderPlaceholder, m_ModuleAddress,
                       kSensorConfigurationSubCode};
    m_PendingTransaction =
        SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    if (m_PendingTransaction == 0)
        return FALSE;
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending ConfigurationDigitalSensorsRequest (0x11-2)");
    ChangeState(eConfigurationDigitalSensorsRequest);
    return TRUE;
}

BOOL CMerlinProtocol::SendDigitalSensorConnectSearch(const CDigitalSensorConnectSearch& record)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendDigitalSensorConnectSearch(Aktion=%s) called",
                 CDigitalSensorConnectSearch::GetAktionAsString(record.GetAktion()));
    if (m_State != eIdle && m_State != eDigitalSensorConnectSearch) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Command only possible, if no other is in progress: %s",
                          LogGetState(m_State));
        return FALSE;
    }
    if (m_PendingTransaction != 0) {
        CancelRequest(m_PendingTransaction);
        m_PendingTransaction = 0;
    }
    BYTE telegram[kHeaderAndSubCode + CDigitalSensorConnectSearch::kRecordSize] = {
        kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress, kConnectSearchSubCode};
    record.Encode(telegram + kHeaderAndSubCode, CDigitalSensorConnectSearch::kRecordSize);
    if (m_State == eIdle) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending DigitalSensorConnectSearch (0x10-8)");
        m_PendingTransaction = SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nSensorCommandTimeout, 0, nullptr);
    } else if (record.GetAktion() == CDigitalSensorConnectSearch::eReset) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending DigitalSensorConnectSearch Reset (0x10-8)");
        m_PendingTransaction =
            SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    } else {
        ChangeState(eIdle);  // the running search is given up on the PC's side
    }
    if (m_PendingTransaction == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "SendDigitalSensorConnectSearch() failed");
        return FALSE;
    }
    ChangeState(eDigitalSensorConnectSearch);
    m_ConnectSearch = record;
    return TRUE;
}

BOOL CMerlinProtocol::SendDigitalSensorAction(const CDigitalSensorAction& record)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SendDigitalSensorAction(Aktion=%s) called",
                 CDigitalSensorAction::GetAktionAsString(record.GetAktion()));
    if (m_State != eIdle && m_State != eDigitalSensorAction) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Command only possible, if no other is in progress: %s",
                          LogGetState(m_State));
        return FALSE;
    }
    if (m_PendingTransaction != 0) {
        CancelRequest(m_PendingTransaction);
        m_PendingTransaction = 0;
    }
    BYTE telegram[kHeaderAndSubCode + CDigitalSensorAction::kRecordSize] = {
        kRecordCommand, kRequestSenderPlaceholder, m_ModuleAddress, kSensorActionSubCode};
    record.Encode(telegram + kHeaderAndSubCode, CDigitalSensorAction::kRecordSize);
    if (m_State == eIdle) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending SendDigitalSensorAction (0x10-9)");
        m_PendingTransaction = SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nSensorCommandTimeout, 0, nullptr);
    } else if (record.GetAktion() == CDigitalSensorAction::eReset) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "<-- Sending SendDigitalSensorAction Reset (0x10-9)");
        m_PendingTransaction =
            SendRequest(kMatchSubCode, telegram, sizeof telegram, m_nTimeout, static_cast<UINT>(m_nRetries), nullptr);
    } else {
        ChangeState(eIdle);  // the running action is given up on the PC's side
    }
    if (m_PendingTransaction == 0) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "SendDigitalSensorAction() failed");
        return FALSE;
    }
    ChangeState(eDigitalSensorAction);
    m_Action = record;
    return TRUE;
}

const char* CMerlinProtocol::LogGetState(int state)
{
    switch (state) {
    case eIdle: return "Idle";
    case eModuleStateRequest: return "ModuleStateRequest";
    case eConfigurationDigitalSensorsRequest: return "ConfigurationDigitalSensorsRequest";
    case eDigitalSensorPropertiesRequest: return "DigitalSensorPropertiesRequest";
    case eBasicSettingsRequest: return "BasicSettingsRequest";
    case eDigitalSensorConnectSearch: return "DigitalSensorConnectSearch";
    case eDigitalSensorAction: return "DigitalSensorAction";
    case eSendMeasurementChannel: return "SendMeasurementChannel";
    case eSendSequenceSettings: return "SendSequenceSettings";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetState() not implemented!!!");
        return "Invalid";
    }
}

const char* CMerlinProtocol::LogGetMode(int mode)
{
    switch (mode) {
    case eActualValues: return "ActualValues";
    case eMinimumValues: return "MinimumValues";
    case eMaximumValues: return "MaximumValues";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetMode() not implemented for given value");
        return "Invalid";
    }
}

const char* CMerlinProtocol::LogGetReason(int reason)
{
    switch (reason) {
    case eSuccess: return "Success";
    case eTimeout: return "Timeout";
    case eError: return "Error";
    case eIndication: return "Indication";
    default:
        MERLIN_ASSERT("FALSE", false, "LogGetReason() reason not implemented");
        return "invalid";
    }
}

// --- Default callbacks: nothing --------------------------------------------------------------------

void CMerlinProtocol::OnModuleState(int, const CModuleState*) {}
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
