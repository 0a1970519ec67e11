/*
 * Runs the request and answer cycle of the Wren module on top of a request machine that holds one
 * state and one transaction ID. A request method builds a telegram and starts it under a state;
 * the answer with the matching ID ends the request, and the state that asked picks the handler. A
 * good answer reaches an On... callback with data, a bad one reaches the same callback with null
 * pointers. Indications skip the transaction check and are sorted by command byte instead. Plane
 * numbers and device records are exchanged on the way in and out when the swap flag is set.
 */
#include "vqlib/vqprt/wren/CommonStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/core/RecordAnswer.h"
#include "vqlib/vqprt/wren/WrenLog.h"
#include "vqlib/vqprt/wren/internal/RecordBytes.h"

#include <iterator>

namespace Wren {

namespace MT = ModuleTelegram;

namespace {

// The answers of command 17 by the state that asked: the sub-code the answer must carry, the
// fewest bytes from the sub-code on below which "not enough data" is logged, and the texts (the
// failure texts are kCallingTexts of FailureHandler).
const SConfigurationAnswer kConfigurationAnswers[] = {
    {CCommonStates::eQueryBalConfiguration, MT::kDeviceConfiguration, 1 + CBalConfiguration::kSize,
     "--> BalConfigurationResponse(0x11-0)", "calling OnBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)",
     nullptr},
    {CCommonStates::eSetBalConfiguration, MT::kDeviceConfiguration, 1 + CBalConfiguration::kSize,
     "--> BalConfigurationResponse(0x11-0)", "calling OnBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)",
     nullptr},
    {CCommonStates::eQueryMinBalConfiguration, MT::kDeviceConfigurationMinimum, 1 + CBalConfiguration::kSize,
     "--> QueryMinBalConfigurationResponse(0x11-1)",
     "calling OnQueryMinBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)", nullptr},
    {CCommonStates::eQueryDefaultBalConfiguration, MT::kDeviceConfigurationDefault, 1 + CBalConfiguration::kSize,
     "--> QueryDefaultBalConfigurationResponse(0x11-2)",
     "calling OnQueryDefaultBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)", nullptr},
    {CCommonStates::eQueryMaxBalConfiguration, MT::kDeviceConfigurationMaximum, 1 + CBalConfiguration::kSize,
     "--> QueryMaxBalConfigurationResponse(0x11-3)",
     "calling OnMaxQueryBalConfiguration(Reason=eSuccess, pBalConfiguration=%d)", nullptr},
    {CCommonStates::eQueryModuleConfiguration, MT::kModuleConfiguration, 1 + CModuleConfiguration::kSize,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)", nullptr},
    {CCommonStates::eSetModuleConfiguration, MT::kModuleConfiguration, 1 + CModuleConfiguration::kSize,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)", nullptr},
    {CCommonStates::eQueryMinModuleConfiguration, MT::kModuleConfigurationMinimum, 1 + CModuleConfiguration::kSize,
     "--> QueryMinModuleConfigurationResponse(0x11-5)",
     "calling OnQueryMinModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)", nullptr},
    {CCommonStates::eQueryDefaultModuleConfiguration, MT::kModuleConfigurationDefault, 1 + CModuleConfiguration::kSize,
     "--> QueryDefaultModuleConfigurationResponse(0x11-6)",
     "calling OnQueryDefaultModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)", nullptr},
    {CCommonStates::eQueryMaxModuleConfiguration, MT::kModuleConfigurationMaximum, 1 + CModuleConfiguration::kSize,
     "--> QueryMaxModuleConfigurationResponse(0x11-7)",
     "calling OnQueryMaxModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)", nullptr},
    // 45 bytes from the sub-code on are not "too few", but leave 44 for the record: the decode
    // fails without a line of its own.
    {CCommonStates::eQueryModuleIdentification, MT::kIdentification, CModuleIdentification::kSize,
     "--> ModuleIdentificationResponse(0x11-8)", nullptr, nullptr},
    {CCommonStates::eQueryModuleDiagnosisData, MT::kModuleDiagnosis, 1 + CModuleDiagnosisData::kMinimumSize,
     "--> ModuleDiagnosisDataResponse(0x11-9)", nullptr, nullptr},
    {CCommonStates::eSetModuleDiagnosisData, MT::kModuleDiagnosis, 1 + CModuleDiagnosisData::kMinimumSize,
     "--> ModuleDiagnosisDataResponse(0x11-9)", nullptr, nullptr},
};

// The core has its own constants for these module-level states. Inserting or moving a state in
// this class's enum so that one of the three shifts stops the build here, before requests could
// run under the wrong number.
static_assert(CCommonStates::eQueryModuleConfiguration == CCommonStates::kQueryModuleConfigurationState &&
                  CCommonStates::eQueryMaxModuleConfiguration == CCommonStates::kQueryMaxModuleConfigurationState &&
                  CCommonStates::eQueryModuleDiagnosisData == CCommonStates::kQueryModuleDiagnosisDataState,
              "the module-level states are the core's");

using detail::ReadWord;

}  // namespace

// --- requests ------------------------------------------------------------------------------------

int CCommonStates::StartRequest(const char* calledText, BYTE* telegram, UINT length, int state, const char* sendingText)
{
    // The match type is worked out from the command byte inside the telegram, so that byte must be
    // filled in before this call.
    return CRequestMachine::StartRequest(calledText, MT::MatchTypeFor(telegram[MT::kCommandOffset]), telegram, length,
                                         state, sendingText);
}

int CCommonStates::Query(BYTE command, const char* calledText, int state, const char* sendingText)
{
    // The whole request is three bytes: command, sender placeholder and module address. It has no
    // sub-code, so the answer is told apart by the state alone.
    BYTE telegram[] = {command, MT::kRequestSenderPlaceholder, GetModuleAddress()};
    return StartRequest(calledText, telegram, sizeof telegram, state, sendingText);
}

int CCommonStates::QueryBalConfiguration()
{
    // The answer is looked up in kConfigurationAnswers by this state, which must therefore have an
    // entry with the same sub-code.
    return QueryConfiguration(MT::kDeviceConfiguration, "QueryBalConfiguration called", eQueryBalConfiguration,
                              "<-- Sending QueryBalConfiguration (0x11-0)");
}

int CCommonStates::SetBalConfiguration(const CBalConfiguration& configuration)
{
    // The size given as template argument is that of the record alone. The answer carries the same
    // sub-code as a query's and ends in OnBalConfiguration too; the separate state keeps the two
    // requests apart.
    return StartRecordRequest<CBalConfiguration::kSize>(
        "SetBalConfiguration called", MT::kConfiguration, MT::kDeviceConfiguration, configuration,
        [&](BYTE* into, UINT room) {
            // The swap flag is read when the record is encoded. DecodeDeviceRecord uses the same
            // flag, so the caller sees its own plane numbering in both directions.
            UINT written = 0;
            return configuration.Encode(into, room, &written, GetSwap()) != 0;
        },
        "rBalConfiguration.Encode() failed!!", eSetBalConfiguration, "<-- Sending SetBalConfiguration (0x11-0)");
}

int CCommonStates::QueryMinBalConfiguration()
{
    // The limits have the same 14-byte form as the configuration in use; only the sub-code tells
    // them apart.
    return QueryConfiguration(MT::kDeviceConfigurationMinimum, "QueryMinBalConfiguration called",
                              eQueryMinBalConfiguration, "<-- Sending QueryMinBalConfiguration (0x11-1)");
}

int CCommonStates::QueryMaxBalConfiguration()
{
    return QueryConfiguration(MT::kDeviceConfigurationMaximum, "QueryMaxBalConfiguration called",
                              eQueryMaxBalConfiguration, "<-- Sending QueryMaxBalConfiguration (0x11-3)");
}

int CCommonStates::SetModuleConfiguration(const CModuleConfiguration& configuration)
{
    // Unlike the device record, this one is encoded without the swap flag.
    return SendModuleConfiguration<CModuleConfiguration::kSize>(configuration, [&](BYTE* into, UINT room) {
        UINT written = 0;
        return configuration.Encode(into, room, &written) != 0;
    });
}

int CCommonStates::QueryRPMData()
{
    // This state has no entry in the configuration table; PutResponseFromProtocol tests for it by
    // name and passes the data to MeasuredDataHandler.
    return Query(MT::kDataBlock1, "QueryRPMData called", eQueryRPMData, "<-- Sending QueryRPMData (0x1C)");
}

int CCommonStates::QueryUnbalanceAmplitude()
{
    return Query(MT::kDataBlock2, "QueryUnbalanceAmplitude called", eQueryUnbalanceAmplitude,
                 "<-- Sending QueryUnbalanceAmplitude (0x1D)");
}

int CCommonStates::QueryUnbalanceXYValues()
{
    // The answer holds two words after the plane byte where the RPM and amplitude answers hold
    // one.
    return Query(MT::kDataBlock3, "QueryUnbalanceXYValues called", eQueryUnbalanceCoordinates,
                 "<-- Sending QueryUnbalanceXYValues (0x1E)");
}

// --- answers, indications and failures ----------------------------------------------------------

template <typename Call>
void CCommonStates::Report(Call&& call)
{
    // Cleared before each call, since a flag left over from an earlier callback would hide an
    // override that does not call its base. The call runs to its end here, so the flag can be
    // tested right after it.
    m_BaseclassCalled = FALSE;
    call();
    if (!m_BaseclassCalled)
        WREN_CHECK_LOG(GetLogID(), "m_BaseclassCalled", "Baseclass not called");
}

int CCommonStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CCommonStates::PutResponseFromProtocol(TransactionID=%d) called",
             transactionID);
    // ID 0 is refused outright, so it cannot match even if the current ID is 0 as well. A return
    // of 0 means the answer was not for this machine; the running request is left alone.
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    // The asking state is kept from here on, because the handlers and the failure path need it
    // after the request has ended.
    m_AnsweredState = EndRequest();

    // Stays 0 for missing data, for five bytes or fewer and for anything a handler refuses, so all
    // of these end in the one failure branch below.
    int handled = 0;
    if (data != nullptr && length > 5) {
        const BYTE* d = data + MT::kSubCodeOffset;
        const UINT m = length - static_cast<UINT>(MT::kSubCodeOffset);
        // The table is tried first and covers the thirteen configuration, identification and
        // module diagnosis states. The four remaining requests have a branch each.
        if (const SConfigurationAnswer* answer = FindConfigurationAnswer(kConfigurationAnswers, m_AnsweredState))
            handled = Records::Answer(*this, *answer, d, m);
        else if (m_AnsweredState == eQueryRPMData)
            handled = MeasuredDataHandler(MT::kDataBlock1, eSuccess, d, m);
        else if (m_AnsweredState == eQueryUnbalanceAmplitude)
            handled = MeasuredDataHandler(MT::kDataBlock2, eSuccess, d, m);
        else if (m_AnsweredState == eQueryUnbalanceCoordinates)
            handled = MeasuredDataHandler(MT::kDataBlock3, eSuccess, d, m);
        else if (m_AnsweredState == eQueryDiagnosis)
            handled = DiagnosisReceiveHandler(eSuccess, d, m);
        else
            WREN_CHECK_LOG(GetLogID(), "FALSE", "impossible");
    }
    if (handled == 0) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
        // The requester still gets its callback, with eError and null data, so a malformed answer
        // does not leave it waiting.
        FailureHandler(eError, m_AnsweredState);
    }
    // Read afresh after the callbacks instead of being restored from a copy.
    m_AnsweredState = GetState();
    // The answer counts as consumed even when its content was refused; the failure has already
    // been reported through the callback.
    return 1;
}

bool CCommonStates::DecodeDeviceRecord(CBalConfiguration& record, const BYTE* data, UINT length)
{
    UINT consumed = 0;
    return record.Decode(data, length, &consumed, GetSwap()) != 0;
}

void CCommonStates::DeliverDeviceRecord(BYTE subCode, int reason, const CBalConfiguration* configuration)
{
    // The order follows the sub-codes: 0 in use, 1 minimum, 2 default, 3 maximum. Reordering the
    // array would hand a record to the wrong callback.
    static void (CCommonStates::*const kCallbacks[4])(int, const CBalConfiguration*) = {
        &CCommonStates::OnBalConfiguration, &CCommonStates::OnQueryMinBalConfiguration,
        &CCommonStates::OnQueryDefaultBalConfiguration, &CCommonStates::OnMaxQueryBalConfiguration};
    RecordAnswer::DeliverKind(*this, subCode, MT::kDeviceConfiguration, reason, configuration, kCallbacks);
}

int CCommonStates::MeasuredDataHandler(BYTE command, int reason, const BYTE* d, UINT m)
{
    // One plane byte and one 16-bit word make 3 bytes; the XY block has a second word and needs 1
    // + 2 + 2 = 5. Longer data is accepted and the rest ignored.
    const UINT needed = command == MT::kDataBlock3 ? 5 : 3;
    if (d == nullptr || m < needed)
        return 0;
    // Only planes 0 and 1 exist. Refusing others here keeps VevuvoSwapDataSource out of its
    // "impossible" branch. For an answer the 0 leads to an eError callback; for an indication no
    // callback follows.
    if (d[0] > 1) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid data");
        return 0;
    }
    // Only answers are logged here; the same data arriving as an indication goes through without a
    // line.
    if (reason == eSuccess) {
        if (command == MT::kDataBlock1)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> RPMDataResponse received(0x1C)...");
        else if (command == MT::kDataBlock2)
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> UnbalanceAmplitudeResponse received(0x1D)...");
        else
            WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> UnbalanceCoordonatesResponse received(0x1E)...");
    }
    // Copied to a local so that the swap changes the number handed to the callback and not the
    // received telegram.
    UINT plane = d[0];
    VevuvoSwapDataSource(&plane);
    const WORD first = ReadWord(d + 1);
    Report([&] {
        if (command == MT::kDataBlock1) {
            // The pointers refer to locals of this method, so an override must copy the values it
            // wants to keep.
            OnRPMData(reason, &plane, &first);
        } else if (command == MT::kDataBlock2) {
            OnUnbalanceAmplitude(reason, &plane, &first);
        } else {
            // Read only in this branch, because the shorter blocks are not checked for a fourth
            // and fifth byte.
            const WORD second = ReadWord(d + 3);
            OnUnbalanceXYValues(reason, &plane, &first, &second);
        }
    });
    return 1;
}

int CCommonStates::DiagnosisReceiveHandler(int reason, const BYTE* d, UINT m)
{
    // The content is not interpreted, only required to be non-empty. The callback gets a pointer
    // into the received data and the count from the sub-code offset on.
    if (d == nullptr || m == 0)
        return 0;
    if (reason == eSuccess)
        WREN_LOG(PROTOCOL_LEVEL_PROTOCOL, GetLogID(), "--> DiagnosisResponse received(0x1F)...");
    Report([&] { OnDiagnosis(reason, d, m); });
    return 1;
}

int CCommonStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    // Telegrams from another module address are left unhandled, and the 0 tells the caller so. The
    // length test comes before the sender byte is read.
    if (data == nullptr || length <= MT::kHeaderLength || data[MT::kSenderOffset] != GetModuleAddress())
        return 0;
    const BYTE command = data[MT::kCommandOffset];
    const BYTE* d = data + MT::kSubCodeOffset;
    const UINT m = length - static_cast<UINT>(MT::kSubCodeOffset);
    switch (command) {
    case MT::kDataBlock1:
    case MT::kDataBlock2:
    case MT::kDataBlock3:
        // The reason eIndication lets an override tell unrequested data from the answer to its own
        // query.
        return MeasuredDataHandler(command, eIndication, d, m);
    case MT::kDataBlock4:
        return DiagnosisReceiveHandler(eIndication, d, m);
    case MT::kConfiguration:
        // Takes the whole telegram with its full length, whereas the handlers above get the part
        // from the sub-code offset on.
        return Records::Indication(*this, data, length, "--> BalConfiguration indication received",
                                   "calling OnBalConfiguration(CStateBase::eIndication, &BalConfiguration)");
    default:
        return 0;
    }
}

void CCommonStates::FailureHandler(int reason, int state)
{
    // Indexed by state, so the order must be that of the enum; the first entry is the idle slot
    // and has no text.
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
    // Catches a state added without a text, but not two texts in the wrong order.
    static_assert(std::size(kCallingTexts) == eQueryDiagnosis + 1);
    // Guards the array index below and keeps the null text of the idle slot from being used as a
    // format.
    if (state <= eIdle || state > eQueryDiagnosis) {
        WREN_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        return;
    }
    CLogBlockScope block(Base::g_pLogProtocols);
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), kCallingTexts[state], ReasonToString(reason));
    Report([&] {
        // The table's sub-code selects the callback, so a failed set and a failed query of the
        // same record report to the same one.
        if (const SConfigurationAnswer* answer = FindConfigurationAnswer(kConfigurationAnswers, state)) {
            Records::Failure(*this, answer->subCode, reason);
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
        // After the range check and the table lookup only eQueryDiagnosis is left for this branch.
        // A new state without a table entry needs its own case, or it would be reported as a
        // diagnosis failure.
        default:
            OnDiagnosis(reason, nullptr, 0);
            break;
        }
    });
}

UINT* CCommonStates::VevuvoSwapDataSource(UINT* plane)
{
    // Changes the number in place and returns the same pointer, null included.
    if (plane == nullptr)
        return plane;
    if (*plane == 0 || *plane == 1) {
        // Exchanges the two planes: 1 - 0 = 1 and 1 - 1 = 0. Applying it twice gives back the
        // first number.
        if (GetSwap())
            *plane = 1 - *plane;
    } else {
        WREN_CHECK_BOX(GetLogID(), "FALSE", "impossible");
    }
    return plane;
}

const char* CCommonStates::StateToString(int state)
{
    // The names stand in enum order, as do the texts in FailureHandler; a new state must be
    // inserted at the same position in both.
    return MachineNames::StateName(state,
                                   {"eIdle", "eQueryBalConfiguration", "eSetBalConfiguration",
                                    "eQueryMinBalConfiguration", "eQueryDefaultBalConfiguration",
                                    "eQueryMaxBalConfiguration", "eQueryModuleConfiguration", "eSetModuleConfiguration",
                                    "eQueryMinModuleConfiguration", "eQueryDefaultModuleConfiguration",
                                    "eQueryMaxModuleConfiguration", "eQueryModuleIdentification",
                                    "eQueryModuleDiagnosisData", "eSetModuleDiagnosisData", "eQueryRPMData",
                                    "eQueryUnbalanceAmplitude", "eQueryUnbalanceCoordinates", "eQueryDiagnosis"},
                                   "invalid state");
}

// --- callbacks: the base only notes that it was called -----------------------------------------

void CCommonStates::OnBalConfiguration(int, const CBalConfiguration*)
{
    // An override must call this base method, or Report logs "Baseclass not called" when the call
    // came through it. The record pointer is null when a request failed, so check it before use.
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryMinBalConfiguration(int, const CBalConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryDefaultBalConfiguration(int, const CBalConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnMaxQueryBalConfiguration(int, const CBalConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnModuleConfiguration(int, const CModuleConfiguration*)
{
    // Serves both the query and the set request, so the reason and pointer alone do not show which
    // one was answered.
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryMinModuleConfiguration(int, const CModuleConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryDefaultModuleConfiguration(int, const CModuleConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryMaxModuleConfiguration(int, const CModuleConfiguration*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnQueryModuleIdentification(int, const CModuleIdentification*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnModuleDiagnosisData(int, const CModuleDiagnosisData*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnRPMData(int, const UINT*, const WORD*)
{
    // On failure both pointers are null; otherwise the plane has already been exchanged as the
    // swap flag demands.
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnUnbalanceAmplitude(int, const UINT*, const WORD*)
{
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnUnbalanceXYValues(int, const UINT*, const WORD*, const WORD*)
{
    // All three pointers are set together or null together.
    m_BaseclassCalled = TRUE;
}
void CCommonStates::OnDiagnosis(int, const BYTE*, DWORD)
{
    // A failure arrives as null data with length 0.
    m_BaseclassCalled = TRUE;
}

}  // namespace Wren
