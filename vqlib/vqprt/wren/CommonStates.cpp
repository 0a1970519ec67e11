#include "vqlib/vqprt/wren/CommonStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RecordAnswer.h"
#include "vqlib/vqprt/wren/WrenLog.h"
#include "vqlib/vqprt/wren/internal/RecordBytes.h"

#include <iterator>

namespace Wren {

using namespace ModuleTelegram;

namespace {

// The answers of command 17 by the state that asked: the sub-code the answer must carry, the
// fewest bytes from the sub-code on below which "not enough data" is logged, and the texts.
struct ConfigurationAnswer {
    int state;
    BYTE subCode;
    UINT minimum;
    const char* protocolText;
    const char* callingText;  // null: no "calling" line
};

const ConfigurationAnswer kConfigurationAnswers[] = {
    {CCommonStates::eQueryBalConfiguration, kDeviceConfiguration, 1 + CBalConfiguration::kSize,
     "--> BalConfigurationResponse(0x11-0)", "calling OnBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)"},
    {CCommonStates::eSetBalConfiguration, kDeviceConfiguration, 1 + CBalConfiguration::kSize,
     "--> BalConfigurationResponse(0x11-0)", "calling OnBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)"},
    {CCommonStates::eQueryMinBalConfiguration, kDeviceConfigurationMinimum, 1 + CBalConfiguration::kSize,
     "--> QueryMinBalConfigurationResponse(0x11-1)",
     "calling OnQueryMinBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)"},
    {CCommonStates::eQueryDefaultBalConfiguration, kDeviceConfigurationDefault, 1 + CBalConfiguration::kSize,
     "--> QueryDefaultBalConfigurationResponse(0x11-2)",
     "calling OnQueryDefaultBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)"},
    {CCommonStates::eQueryMaxBalConfiguration, kDeviceConfigurationMaximum, 1 + CBalConfiguration::kSize,
     "--> QueryMaxBalConfigurationResponse(0x11-3)",
     "calling OnMaxQueryBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)"},
    {CCommonStates::eQueryModuleConfiguration, kModuleConfiguration, 1 + CModuleConfiguration::kSize,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)"},
    {CCommonStates::eSetModuleConfiguration, kModuleConfiguration, 1 + CModuleConfiguration::kSize,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)"},
    {CCommonStates::eQueryMinModuleConfiguration, kModuleConfigurationMinimum, 1 + CModuleConfiguration::kSize,
     "--> QueryMinModuleConfigurationResponse(0x11-5)",
     "calling OnQueryMinModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)"},
    {CCommonStates::eQueryDefaultModuleConfiguration, kModuleConfigurationDefault, 1 + CModuleConfiguration::kSize,
     "--> QueryDefaultModuleConfigurationResponse(0x11-6)",
     "calling OnQueryDefaultModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)"},
    {CCommonStates::eQueryMaxModuleConfiguration, kModuleConfigurationMaximum, 1 + CModuleConfiguration::kSize,
     "--> QueryMaxModuleConfigurationResponse(0x11-7)",
     "calling OnQueryMaxModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)"},
    // 45 bytes from the sub-code on are not "too few", but leave 44 for the record: the decode
    // fails without a line of its own.
    {CCommonStates::eQueryModuleIdentification, kIdentification, CModuleIdentification::kSize,
     "--> ModuleIdentificationResponse(0x11-8)", nullptr},
    {CCommonStates::eQueryModuleDiagnosisData, kModuleDiagnosis, 1 + CModuleDiagnosisData::kMinimumSize,
     "--> ModuleDiagnosisDataResponse(0x11-9)", nullptr},
    {CCommonStates::eSetModuleDiagnosisData, kModuleDiagnosis, 1 + CModuleDiagnosisData::kMinimumSize,
     "--> ModuleDiagnosisDataResponse(0x11-9)", nullptr},
};

const ConfigurationAnswer* FindConfigurationAnswer(int state)
{
    for (const ConfigurationAnswer& answer : kConfigurationAnswers) {
        if (answer.state == state)
            return &answer;
    }
    return nullptr;
}

using detail::ReadWord;

}  // namespace

// --- requests ------------------------------------------------------------------------------------

int CCommonStates::StartRequest(const char* calledText, BYTE* telegram, UINT length, int state,
                                const char* sendingText)
{
    return CRequestMachine::StartRequest(calledText, MatchTypeFor(telegram[kCommandOffset]), telegram, length, state,
                                         sendingText);
}

int CCommonStates::Query(BYTE command, const char* calledText, int state, const char* sendingText)
{
    BYTE telegram[] = {command, kRequestSenderPlaceholder, GetModuleAddress()};
    return StartRequest(calledText, telegram, sizeof telegram, state, sendingText);
}

int CCommonStates::QueryConfiguration(BYTE subCode, const char* calledText, int state, const char* sendingText)
{
    BYTE telegram[] = {kConfiguration, kRequestSenderPlaceholder, GetModuleAddress(), subCode};
    return StartRequest(calledText, telegram, sizeof telegram, state, sendingText);
}

int CCommonStates::QueryBalConfiguration()
{
    return QueryConfiguration(kDeviceConfiguration, "QueryBalConfiguration called", eQueryBalConfiguration,
                              "<-- Sending QueryBalConfiguration (0x11-0)");
}

int CCommonStates::SetBalConfiguration(const CBalConfiguration& configuration)
{
    return StartRecordRequest<CBalConfiguration::kSize>(
        "SetBalConfiguration called", kConfiguration, kDeviceConfiguration, configuration,
        [&](BYTE* into, UINT room) {
            UINT written = 0;
            return configuration.Encode(into, room, &written, GetSwap()) != 0;
        },
        "rBalConfiguration.Encode() failed!!", eSetBalConfiguration, "<-- Sending SetBalConfiguration (0x11-0)");
}

int CCommonStates::QueryMinBalConfiguration()
{
    return QueryConfiguration(kDeviceConfigurationMinimum, "QueryMinBalConfiguration called",
                              eQueryMinBalConfiguration, "<-- Sending QueryMinBalConfiguration (0x11-1)");
}

int CCommonStates::QueryMaxBalConfiguration()
{
    return QueryConfiguration(kDeviceConfigurationMaximum, "QueryMaxBalConfiguration called",
                              eQueryMaxBalConfiguration, "<-- Sending QueryMaxBalConfiguration (0x11-3)");
}

int CCommonStates::QueryModuleConfiguration()
{
    return QueryConfiguration(kModuleConfiguration, "QueryModuleConfiguration called", eQueryModuleConfiguration,
                              "<-- Sending QueryModuleConfiguration (0x11-4)");
}

int CCommonStates::SetModuleConfiguration(const CModuleConfiguration& configuration)
{
    return StartRecordRequest<CModuleConfiguration::kSize>(
        "SetModuleConfiguration called", kConfiguration, kModuleConfiguration, configuration,
        [&](BYTE* into, UINT room) {
            UINT written = 0;
            return configuration.Encode(into, room, &written) != 0;
        },
        "CModuleConfiguration::Encode failed", eSetModuleConfiguration, "<-- Sending SetModuleConfiguration (0x11-4)");
}

int CCommonStates::QueryMinModuleConfiguration()
{
    return QueryConfiguration(kModuleConfigurationMinimum, "QueryMinModuleConfiguration called",
                              eQueryMinModuleConfiguration, "<-- Sending QueryMinModuleConfiguration (0x11-5)");
}

int CCommonStates::QueryMaxModuleConfiguration()
{
    return QueryConfiguration(kModuleConfigurationMaximum, "QueryMaxModuleConfiguration called",
                              eQueryMaxModuleConfiguration, "<-- Sending QueryMaxModuleConfiguration (0x11-7)");
}

int CCommonStates::QueryModuleIdentification()
{
    return QueryConfiguration(kIdentification, nullptr, eQueryModuleIdentification,
                              "<-- Sending QueryModuleIdentification (0x11-8)");
}

int CCommonStates::QueryModuleDiagnosisData()
{
    return QueryConfiguration(kModuleDiagnosis, "QueryModuleDiagnosisData called", eQueryModuleDiagnosisData,
                              "<-- Sending eQueryModuleDiagnosisData (0x11-9)");
}

int CCommonStates::QueryRPMData()
{
    return Query(kDataBlock1, "QueryRPMData called", eQueryRPMData, "<-- Sending QueryRPMData (0x1C)");
}

int CCommonStates::QueryUnbalanceAmplitude()
{
    return Query(kDataBlock2, "QueryUnbalanceAmplitude called", eQueryUnbalanceAmplitude,
                 "<-- Sending QueryUnbalanceAmplitude (0x1D)");
}

int CCommonStates::QueryUnbalanceXYValues()
{
    return Query(kDataBlock3, "QueryUnbalanceXYValues called", eQueryUnbalanceCoordinates,
                 "<-- Sending QueryUnbalanceXYValues (0x1E)");
}

// --- answers, indications and failures ----------------------------------------------------------

template <typename Call>
void CCommonStates::CallBack(Call&& call)
{
    m_BaseclassCalled = FALSE;
    call();
    if (!m_BaseclassCalled)
        WREN_CHECK_LOG(GetLogID(), "m_BaseclassCalled", "Baseclass not called");
}

int CCommonStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CCommonStates::PutResponseFromProtocol(TransactionID=%d) called",
             transactionID);
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    m_AnsweredState = EndRequest();

    int handled = 0;
    if (data != nullptr && length > 5) {
        const BYTE* d = data + kSubCodeOffset;
        const UINT m = length - static_cast<UINT>(kSubCodeOffset);
        if (m_AnsweredState >= eQueryBalConfiguration && m_AnsweredState <= eSetModuleDiagnosisData)
            handled = ConfigurationResponse(m_AnsweredState, d, m);
        else if (m_AnsweredState == eQueryRPMData)
            handled = MeasuredDataHandler(kDataBlock1, eSuccess, d, m);
        else if (m_AnsweredState == eQueryUnbalanceAmplitude)
            handled = MeasuredDataHandler(kDataBlock2, eSuccess, d, m);
        else if (m_AnsweredState == eQueryUnbalanceCoordinates)
            handled = MeasuredDataHandler(kDataBlock3, eSuccess, d, m);
        else if (m_AnsweredState == eQueryDiagnosis)
            handled = DiagnosisReceiveHandler(eSuccess, d, m);
        else
            WREN_CHECK_LOG(GetLogID(), "FALSE", "impossible");
    }
    if (handled == 0) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
        FailureHandler(eError, m_AnsweredState);
    }
    m_AnsweredState = GetState();
    return 1;
}

int CCommonStates::ConfigurationResponse(int state, const BYTE* d, UINT m)
{
    const ConfigurationAnswer* answer = FindConfigurationAnswer(state);
    if (answer == nullptr || !RecordAnswer::Check(GetLogID(), answer->minimum, answer->subCode, d, m))
        return 0;
    const BYTE* record = d + 1;
    const UINT recordLength = m - 1;
    const BYTE subCode = answer->subCode;
    if (subCode <= kDeviceConfigurationMaximum)
        return AnswerRecord<CBalConfiguration>(subCode, record, recordLength, answer->protocolText,
                                               answer->callingText);
    if (subCode <= kModuleConfigurationMaximum)
        return AnswerRecord<CModuleConfiguration>(subCode, record, recordLength, answer->protocolText,
                                                  answer->callingText);
    if (subCode == kIdentification)
        return AnswerRecord<CModuleIdentification>(subCode, record, recordLength, answer->protocolText,
                                                   answer->callingText);
    return AnswerRecord<CModuleDiagnosisData>(subCode, record, recordLength, answer->protocolText,
                                              answer->callingText);
}

template <class RecordType>
int CCommonStates::AnswerRecord(BYTE subCode, const BYTE* data, UINT length, const char* receivedText,
                                const char* callingText)
{
    RecordType record(GetLogID());
    if (!DecodeRecord(record, data, length))
        return 0;
    RecordAnswer::LogAnswer(GetLogID(), receivedText, record, callingText);
    CallBack([&] { DeliverRecord(subCode, eSuccess, &record); });
    return 1;
}

template <class RecordType>
int CCommonStates::IndicateRecord(BYTE subCode, const BYTE* data, UINT length, const char* receivedText,
                                  const char* callingText)
{
    RecordType record(GetLogID());
    if (!DecodeRecord(record, data, length))
        return 0;
    RecordAnswer::LogIndication(GetLogID(), receivedText, callingText);
    CallBack([&] { DeliverRecord(subCode, eIndication, &record); });
    return 1;
}

bool CCommonStates::DecodeRecord(CBalConfiguration& record, const BYTE* data, UINT length)
{
    UINT consumed = 0;
    return record.Decode(data, length, &consumed, GetSwap()) != 0;
}

bool CCommonStates::DecodeRecord(CModuleConfiguration& record, const BYTE* data, UINT length)
{
    UINT consumed = 0;
    return record.Decode(data, length, &consumed) != 0;
}

bool CCommonStates::DecodeRecord(CModuleIdentification& record, const BYTE* data, UINT length)
{
    UINT consumed = 0;
    return record.Decode(data, length, &consumed) != 0;
}

bool CCommonStates::DecodeRecord(CModuleDiagnosisData& record, const BYTE* data, UINT length)
{
    UINT consumed = 0;
    return record.Decode(data, length, &consumed) != 0;
}

void CCommonStates::DeliverRecord(BYTE subCode, int reason, const CBalConfiguration* configuration)
{
    static void (CCommonStates::*const kCallbacks[4])(int, const CBalConfiguration*) = {
        &CCommonStates::OnBalConfiguration, &CCommonStates::OnQueryMinBalConfiguration,
        &CCommonStates::OnQueryDefaultBalConfiguration, &CCommonStates::OnMaxQueryBalConfiguration};
    RecordAnswer::DeliverKind(*this, subCode, kDeviceConfiguration, reason, configuration, kCallbacks);
}

void CCommonStates::DeliverRecord(BYTE subCode, int reason, const CModuleConfiguration* configuration)
{
    static void (CCommonStates::*const kCallbacks[4])(int, const CModuleConfiguration*) = {
        &CCommonStates::OnModuleConfiguration, &CCommonStates::OnQueryMinModuleConfiguration,
        &CCommonStates::OnQueryDefaultModuleConfiguration, &CCommonStates::OnQueryMaxModuleConfiguration};
    RecordAnswer::DeliverKind(*this, subCode, kModuleConfiguration, reason, configuration, kCallbacks);
}

void CCommonStates::DeliverRecord(BYTE /*subCode*/, int reason, const CModuleIdentification* identification)
{
    OnQueryModuleIdentification(reason, identification);
}

void CCommonStates::DeliverRecord(BYTE /*subCode*/, int reason, const CModuleDiagnosisData* diagnosisData)
{
    OnModuleDiagnosisData(reason, diagnosisData);
}

void CCommonStates::DeliverFailure(BYTE subCode, int reason)
{
    if (subCode <= kDeviceConfigurationMaximum)
        DeliverRecord(subCode, reason, static_cast<const CBalConfiguration*>(nullptr));
    else if (subCode <= kModuleConfigurationMaximum)
        DeliverRecord(subCode, reason, static_cast<const CModuleConfiguration*>(nullptr));
    else if (subCode == kIdentification)
        DeliverRecord(subCode, reason, static_cast<const CModuleIdentification*>(nullptr));
    else
        DeliverRecord(subCode, reason, static_cast<const CModuleDiagnosisData*>(nullptr));
}

int CCommonStates::MeasuredDataHandler(BYTE command, int reason, const BYTE* d, UINT m)
{
    const UINT needed = command == kDataBlock3 ? 5 : 3;
    if (d == nullptr || m < needed)
        return 0;
    if (d[0] > 1) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid data");
        return 0;
    }
    if (reason == eSuccess) {
        if (command == kDataBlock1)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> RPMDataResponse received(0x1C)...");
        else if (command == kDataBlock2)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> UnbalanceAmplitudeResponse received(0x1D)...");
        else
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> UnbalanceCoordonatesResponse received(0x1E)...");
    }
    UINT plane = d[0];
    VevuvoSwapDataSource(&plane);
    const WORD first = ReadWord(d + 1);
    CallBack([&] {
        if (command == kDataBlock1) {
            OnRPMData(reason, &plane, &first);
        } else if (command == kDataBlock2) {
            OnUnbalanceAmplitude(reason, &plane, &first);
        } else {
            const WORD second = ReadWord(d + 3);
            OnUnbalanceXYValues(reason, &plane, &first, &second);
        }
    });
    return 1;
}

int CCommonStates::DiagnosisReceiveHandler(int reason, const BYTE* d, UINT m)
{
    if (d == nullptr || m == 0)
        return 0;
    if (reason == eSuccess)
        WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> DiagnosisResponse received(0x1F)...");
    CallBack([&] { OnDiagnosis(reason, d, m); });
    return 1;
}

int CCommonStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    if (data == nullptr || length <= kHeaderLength || data[kSenderOffset] != GetModuleAddress())
        return 0;
    const BYTE command = data[kCommandOffset];
    const BYTE* d = data + kSubCodeOffset;
    const UINT m = length - static_cast<UINT>(kSubCodeOffset);
    switch (command) {
    case kDataBlock1:
    case kDataBlock2:
    case kDataBlock3:
        return MeasuredDataHandler(command, eIndication, d, m);
    case kDataBlock4:
        return DiagnosisReceiveHandler(eIndication, d, m);
    case kConfiguration:
        return ConfigurationIndication(data, length);
    default:
        return 0;
    }
}

int CCommonStates::ConfigurationIndication(const BYTE* data, UINT length)
{
    const BYTE* record = data + kPayloadOffset;
    const UINT recordLength = length - static_cast<UINT>(kPayloadOffset);  // length > 3 here
    switch (data[kSubCodeOffset]) {
    case kDeviceConfiguration:
        return IndicateRecord<CBalConfiguration>(
            kDeviceConfiguration, record, recordLength, "--> BalConfiguration indication received",
            "calling OnBalConfiguration(CStateBase::eIndication, &BalConfiguration)");
    case kModuleConfiguration:
        return IndicateRecord<CModuleConfiguration>(
            kModuleConfiguration, record, recordLength, "--> ModuleConfiguration indication received",
            "calling OnModuleConfiguration(eIndication, pModuleConfiguration)");
    case kModuleDiagnosis:
        return IndicateRecord<CModuleDiagnosisData>(
            kModuleDiagnosis, record, recordLength, "--> ModuleDiagnosisData indication received",
            "calling OnModuleDiagnosisData(eIndication, pModuleDiagnosisData)");
    default:
        return 0;
    }
}

void CCommonStates::FailureHandler(int reason, int state)
{
    static const char* const kCallingTexts[] = {
        nullptr,
        "calling OnBalConfiguration(%s, NULL)",
        "calling OnBalConfiguration(%s, NULL)",
        "calling OnQueryMinBalConfiguration(%s, NULL)",
        "calling OnQueryDefaultBalConfiguration(%s, NULL)",
        "calling OnMaxQueryBalConfiguration(%s, NULL)",
        "calling OnModuleConfiguration(%s, NULL)",
        "calling OnModuleConfiguration(%s, NULL)",
        "calling OnQueryMinModuleConfiguration(%s, NULL)",
        "calling OnQueryDefaultModuleConfiguration(%s, NULL)",
        "calling OnQueryMaxModuleConfiguration(%s, NULL)",
        "calling OnQueryModuleIdentification(%s, NULL)",
        "calling OnModuleDiagnosisData(%s, NULL)",
        "calling OnModuleDiagnosisData(%s, NULL)",
        "calling OnRPMData(%s, NULL, NULL)",
        "calling OnUnbalanceAmplitude(%s, NULL, NULL)",
        "calling OnUnbalanceXYValues(%s, NULL, NULL, NULL)",
        "calling OnDiagnosis(%s, NULL)",
    };
    static_assert(std::size(kCallingTexts) == eQueryDiagnosis + 1);
    if (state <= eIdle || state > eQueryDiagnosis) {
        WREN_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        return;
    }
    CLogBlockScope block(Base::g_pLogProtocols);
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), kCallingTexts[state], ReasonToString(reason));
    CallBack([&] {
        if (const ConfigurationAnswer* answer = FindConfigurationAnswer(state)) {
            DeliverFailure(answer->subCode, reason);
            return;
        }
        switch (state) {
        case eQueryRPMData:
            OnRPMData(reason, nullptr, nullptr);
            break;
        case eQueryUnbalanceAmplitude:
            OnUnbalanceAmplitude(reason, nullptr, nullptr);
            break;
        case eQueryUnbalanceCoordinates:
            OnUnbalanceXYValues(reason, nullptr, nullptr, nullptr);
            break;
        default:
            OnDiagnosis(reason, nullptr, 0);
            break;
        }
    });
}

UINT* CCommonStates::VevuvoSwapDataSource(UINT* plane)
{
    if (plane == nullptr)
        return plane;
    if (*plane == 0 || *plane == 1) {
        if (GetSwap())
            *plane = 1 - *plane;
    } else {
        WREN_CHECK_BOX(GetLogID(), "FALSE", "impossible");
    }
    return plane;
}

const char* CCommonStates::StateToString(int state)
{
    return MachineNames::StateName(state,
                                   {"eIdle",
                                    "eQueryBalConfiguration",
                                    "eSetBalConfiguration",
                                    "eQueryMinBalConfiguration",
                                    "eQueryDefaultBalConfiguration",
                                    "eQueryMaxBalConfiguration",
                                    "eQueryModuleConfiguration",
                                    "eSetModuleConfiguration",
                                    "eQueryMinModuleConfiguration",
                                    "eQueryDefaultModuleConfiguration",
                                    "eQueryMaxModuleConfiguration",
                                    "eQueryModuleIdentification",
                                    "eQueryModuleDiagnosisData",
                                    "eSetModuleDiagnosisData",
                                    "eQueryRPMData",
                                    "eQueryUnbalanceAmplitude",
                                    "eQueryUnbalanceCoordinates",
                                    "eQueryDiagnosis"},
                                   "invalid state");
}

// --- callbacks: the base only notes that it was called -----------------------------------------

void CCommonStates::OnBalConfiguration(int, const CBalConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryMinBalConfiguration(int, const CBalConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryDefaultBalConfiguration(int, const CBalConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnMaxQueryBalConfiguration(int, const CBalConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnModuleConfiguration(int, const CModuleConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryMinModuleConfiguration(int, const CModuleConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryDefaultModuleConfiguration(int, const CModuleConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryMaxModuleConfiguration(int, const CModuleConfiguration*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnQueryModuleIdentification(int, const CModuleIdentification*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnModuleDiagnosisData(int, const CModuleDiagnosisData*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnRPMData(int, const UINT*, const WORD*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnUnbalanceAmplitude(int, const UINT*, const WORD*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnUnbalanceXYValues(int, const UINT*, const WORD*, const WORD*) { m_BaseclassCalled = TRUE; }
void CCommonStates::OnDiagnosis(int, const BYTE*, DWORD) { m_BaseclassCalled = TRUE; }

}  // namespace Wren
