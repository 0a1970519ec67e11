/*
 * Runs the configuration, identification, diagnosis and envelope requests of a Harrier module and
 * reports what the module sends unasked. A request enters a state; the answer with the matching
 * transaction ID puts the machine back to idle, and the state it was in selects the handler or the
 * row of kConfigurationAnswers. Whatever no handler accepts ends in FailureHandler, which uses the
 * same table to find the callback. Unasked telegrams come in through PostIndicationHandler
 * instead, and data blocks are decoded into records kept by type and ID.
 */
#include "vqlib/vqprt/harrier/CommonStates.h"

#include "vqlib/vqprt/core/MachineNames.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

namespace MT = ModuleTelegram;

namespace {

// The answers of command 0x11 by the state that asked: the sub-code the answer must carry, the
// fewest bytes from the sub-code on, the texts and the failure text.
constexpr UINT kAEMinimum = 27;
// The minimums include the sub-code byte. The AE value above is that byte plus the 26 bytes
// CAEConfiguration needs at least, so 27.
constexpr UINT kModuleMinimum = 7;
constexpr UINT kIdentificationMinimum = 45;
constexpr UINT kDiagnosisMinimum = 17;

// Searched by state, not by sub-code, because a set request is answered with the same sub-code as
// its query. Each failure text is used as a format string with the reason's name as its one
// argument, so a new row needs exactly one %s there.
const SConfigurationAnswer kConfigurationAnswers[] = {
    {CCommonStates::eQueryAEConfiguration, MT::kDeviceConfiguration, kAEMinimum, "--> AEConfigurationResponse(0x11-0)",
     "calling OnAEConfiguration(Reason=eSuccess, pAEConfiguration=%d)", "calling OnAEConfiguration(%s, NULL)"},
    {CCommonStates::eSetAEConfiguration, MT::kDeviceConfiguration, kAEMinimum, "--> AEConfigurationResponse(0x11-0)",
     "calling OnAEConfiguration(Reason=eSuccess, pAEConfiguration=%d)", "calling OnAEConfiguration(%s, NULL)"},
    {CCommonStates::eQueryMinAEConfiguration, MT::kDeviceConfigurationMinimum, kAEMinimum,
     "--> QueryMinAEConfigurationResponse(0x11-1)",
     "calling OnQueryMinAEConfiguration(Reason=eSuccess, pAEConfiguration=%d)",
     "calling OnQueryMinAEConfiguration(%s, NULL)"},
    {CCommonStates::eQueryDefaultAEConfiguration, MT::kDeviceConfigurationDefault, kAEMinimum,
     "--> QueryDefaultAEConfigurationResponse(0x11-2)",
     "calling OnQueryDefaultAEConfiguration(Reason=eSuccess, pAEConfiguration=%d)",
     "calling OnQueryDefaultAEConfiguration(%s, NULL)"},
    {CCommonStates::eQueryMaxAEConfiguration, MT::kDeviceConfigurationMaximum, kAEMinimum,
     "--> QueryMaxAEConfigurationResponse(0x11-3)",
     "calling OnMaxQueryAEConfiguration(Reason=eSuccess, pAEConfiguration=%d)",
     "calling OnMaxQueryAEConfiguration(%s, NULL)"},
    {CCommonStates::eQueryModuleConfiguration, MT::kModuleConfiguration, kModuleMinimum,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnModuleConfiguration(%s, NULL)"},
    {CCommonStates::eSetModuleConfiguration, MT::kModuleConfiguration, kModuleMinimum,
     "--> QueryModuleConfigurationResponse(0x11-4)",
     "calling OnModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnModuleConfiguration(%s, NULL)"},
    {CCommonStates::eQueryMinModuleConfiguration, MT::kModuleConfigurationMinimum, kModuleMinimum,
     "--> QueryMinModuleConfigurationResponse(0x11-5)",
     "calling OnQueryMinModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnQueryMinModuleConfiguration(%s, NULL)"},
    {CCommonStates::eQueryDefaultModuleConfiguration, MT::kModuleConfigurationDefault, kModuleMinimum,
     "--> QueryDefaultModuleConfigurationResponse(0x11-6)",
     "calling OnQueryDefaultModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnQueryDefaultModuleConfiguration(%s, NULL)"},
    {CCommonStates::eQueryMaxModuleConfiguration, MT::kModuleConfigurationMaximum, kModuleMinimum,
     "--> QueryMaxModuleConfigurationResponse(0x11-7)",
     "calling OnQueryMaxModuleConfiguration(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnQueryMaxModuleConfiguration(%s, NULL)"},
    // 45 bytes from the sub-code on pass the length test but leave 44 for the record, so the
    // decoding fails without a line of its own.
    {CCommonStates::eQueryModuleIdentification, MT::kIdentification, kIdentificationMinimum,
     "--> ModuleIdentificationResponse(0x11-8)",
     "calling OnQueryModuleIdentification(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnQueryModuleIdentification(%s, NULL)"},
    {CCommonStates::eQueryModuleDiagnosisData, MT::kModuleDiagnosis, kDiagnosisMinimum,
     "--> ModuleDiagnosisDataResponse(0x11-9)",
     "calling OnModuleDiagnosisData(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnModuleDiagnosisData(%s, NULL)"},
    {CCommonStates::eSetModuleDiagnosisData, MT::kModuleDiagnosis, kDiagnosisMinimum,
     "--> ModuleDiagnosisDataResponse(0x11-9)",
     "calling OnModuleDiagnosisData(Reason=eSuccess, pModuleConfiguration=%d)",
     "calling OnModuleDiagnosisData(%s, NULL)"},
};

// The unasked data blocks: command, byte 4 (-1: any) -> type; the ID is byte 3 (0 for 0x1F).
struct DataBlockKind {
    BYTE command;
    int subType;
    int type;
};

// The first row that fits wins. A pair without a row, such as kDataBlock1 with byte 4 equal to 3,
// is rejected as an invalid type.
const DataBlockKind kDataBlockKinds[] = {
    {MT::kDataBlock1, 0, CDataBlock::eAE},
    {MT::kDataBlock1, 1, CDataBlock::eAEextended},
    {MT::kDataBlock1, 2, CDataBlock::eCrash},
    {MT::kDataBlock2, 0, CDataBlock::eVoltage},
    {MT::kDataBlock2, 1, CDataBlock::eVoltageExtended},
    {MT::kDataBlock3, 0, CDataBlock::eProfibus},
    {MT::kDataBlock3, 1, CDataBlock::eProfibusExtended},
    {MT::kDataBlock4, -1, CDataBlock::eDiagnosis},
};

// The inherited module-level queries have state numbers of their own. If these drifted from the
// enum, an answer would be looked up in the wrong row of kConfigurationAnswers and the log would
// name the wrong state.
static_assert(CCommonStates::eQueryModuleConfiguration == CCommonStates::kQueryModuleConfigurationState &&
                  CCommonStates::eQueryDefaultModuleConfiguration ==
                      CCommonStates::kQueryDefaultModuleConfigurationState &&
                  CCommonStates::eQueryModuleDiagnosisData == CCommonStates::kQueryModuleDiagnosisDataState,
              "the module-level states are the core's");

}  // namespace

CCommonStates::CCommonStates(const char* logID)
    : CConfigurationMachine("New CommonState: %s (OldState: %s)"), m_EnvelopeData(logID)
{
}

// --- requests ------------------------------------------------------------------------------------

int CCommonStates::QueryAEConfiguration()
{
    // The state passed here decides how the answer is read later: it must have a row in
    // kConfigurationAnswers whose sub-code equals the one being asked for.
    return QueryConfiguration(MT::kDeviceConfiguration, "QueryAEConfiguration called", eQueryAEConfiguration,
                              "<-- Sending QueryAEConfiguration (0x11-0)");
}

int CCommonStates::SetAEConfiguration(const CAEConfiguration& configuration)
{
    // The template argument fixes the record's room at 27 bytes, which is all Encode needs, so the
    // written length can be dropped. A hold time above 2559 makes Encode return 0, and the request
    // then ends with 0 instead of being sent.
    return StartRecordRequest<CAEConfiguration::kEncodedSize>(
        "SetAEConfiguration called", MT::kConfiguration, MT::kDeviceConfiguration, configuration,
        [&](BYTE* into, UINT room) {
            UINT written = 0;
            return configuration.Encode(into, room, &written) != 0;
        },
        "rAEConfiguration.Encode() failed!!", eSetAEConfiguration, "<-- Sending SetAEConfiguration (0x11-0)");
}

int CCommonStates::QueryMinAEConfiguration()
{
    return QueryConfiguration(MT::kDeviceConfigurationMinimum, "QueryMinAEConfiguration called",
                              eQueryMinAEConfiguration, "<-- Sending QueryMinAEConfiguration (0x11-1)");
}

int CCommonStates::QueryDefaultAEConfiguration()
{
    return QueryConfiguration(MT::kDeviceConfigurationDefault, "QueryDefaultAEConfiguration called",
                              eQueryDefaultAEConfiguration, "<-- Sending QueryDefaultAEConfiguration (0x11-2)");
}

int CCommonStates::QueryMaxAEConfiguration()
{
    return QueryConfiguration(MT::kDeviceConfigurationMaximum, "QueryMaxAEConfiguration called",
                              eQueryMaxAEConfiguration, "<-- Sending QueryMaxAEConfiguration (0x11-3)");
}

int CCommonStates::SetModuleConfiguration(const CModuleConfiguration& configuration)
{
    return SendModuleConfiguration<CModuleConfiguration::kSize>(
        configuration, [&](BYTE* into, UINT room) { return configuration.Encode(into, room) != 0; });
}

const char* CCommonStates::StateToString(int state)
{
    // The position in the list is the state's number, so the names must follow the State enum from
    // 0 to 15 without a gap.
    return MachineNames::StateName(
        state,
        {"eIdle", "eQueryAEConfiguration", "eSetAEConfiguration", "eQueryMinAEConfiguration",
         "eQueryDefaultAEConfiguration", "eQueryMaxAEConfiguration", "eQueryModuleConfiguration",
         "eSetModuleConfiguration", "eQueryMinModuleConfiguration", "eQueryDefaultModuleConfiguration",
         "eQueryMaxModuleConfiguration", "eQueryModuleIdentification", "eQueryModuleDiagnosisData",
         "eSetModuleDiagnosisData", "eQueryEnvelopeData", "eSetEnvelopeData"},
        "invalid state");
}

const char* CCommonStates::FailureCodeToString(int code)
{
    static const char* const kNames[] = {
        "NoFailure",       "DataFailure",     "LengthFailure",
        "NotEnoughMemory", "SequenceFailure", "SequenceInterrupted",
        "UnexpectedType",  "UnknownCommand",  "Busy",
    };
    // The array covers codes 0 to 8 in enum order. eUnknownFailure (255) fails this test and gets
    // the text below.
    if (code >= 0 && code <= eBusy)
        return kNames[code];
    return "Unknown Failure";
}

// --- answers and failures ----------------------------------------------------------------------

int CCommonStates::PutResponseFromProtocol(int transactionID, const BYTE* data, UINT length)
{
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "CCommonStates::PutResponseFromProtocol(TransactionID=%d) called",
                transactionID);
    // ID 0 means that no request is open, so it must not match a machine whose own ID is 0 as
    // well. Returning 0 tells the caller that the answer is not for this machine.
    if (transactionID == 0 || transactionID != GetTransactionID())
        return 0;
    // The transaction ID stays while the answer is handled: the busy handling resends the
    // stored copy of this very request.
    m_PreviousState = GetState();
    // Going idle first lets a callback start the next request from inside the handling below. The
    // old state has to be saved before this, since it alone tells what the answer belongs to.
    ChangeState(eIdle);
    int handled = 0;
    // At least 6 bytes are required. With the sub-code at byte 3, the handlers then get 3 bytes or
    // more, counted from the sub-code as in the table's minimums.
    if (data != nullptr && length > 5) {
        const BYTE* d = data + MT::kSubCodeOffset;
        const UINT n = length - static_cast<UINT>(MT::kSubCodeOffset);
        if (m_PreviousState == eQueryEnvelopeData)
            handled = QueryEnvelopeDataResponse(d, n);
        else if (m_PreviousState == eSetEnvelopeData)
            handled = SetEnvelopeDataResponse(d, n);
        else if (const SConfigurationAnswer* answer = FindConfigurationAnswer(kConfigurationAnswers, m_PreviousState))
            handled = Records::Answer(*this, *answer, d, n);
        else
            HARRIER_CHECK_LOG(GetLogID(), "FALSE", "impossible");
    }
    // An envelope answer that was not accepted, including one that is missing or too short, gets a
    // second chance here, as the module may only be busy. Configuration requests have no such
    // retry and go on to the failure below.
    if (handled == 0 && (m_PreviousState == eQueryEnvelopeData || m_PreviousState == eSetEnvelopeData))
        handled = EnvelopeBusyHandler();
    // A callback may already have sent a new request. If 7 was answered and the callback sent 8,
    // the IDs differ and 8 stays; clearing it would make the test at the top refuse the answer to
    // 8.
    if (GetTransactionID() == transactionID)
        SetTransactionID(0);  // nothing new was sent
    if (handled == 0) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "Invalid response received");
        // Comes after the ID was cleared, so a request started by the failure callback keeps its
        // own ID. The saved state is passed because the machine's current one is already idle.
        FailureHandler(eError, m_PreviousState);
    }
    // Also 1 after a failure: the transaction was this machine's and has been dealt with.
    return 1;
}

bool CCommonStates::DecodeDeviceRecord(CAEConfiguration& record, const BYTE* data, UINT length)
{
    // The count of bytes used is dropped, so an answer longer than the record needs is still
    // accepted.
    UINT used = 0;
    return record.Decode(data, length, &used) != 0;
}

void CCommonStates::DeliverDeviceRecord(BYTE subCode, int reason, const CAEConfiguration* configuration)
{
    // The order is that of sub-codes 0 to 3: current, minimum, default, maximum. The answer to a
    // set request carries sub-code 0 and so arrives in OnAEConfiguration too. Calls through these
    // member pointers are virtual and reach the overrides of a derived class.
    static void (CCommonStates::*const kCallbacks[4])(int, const CAEConfiguration*) = {
        &CCommonStates::OnAEConfiguration, &CCommonStates::OnQueryMinAEConfiguration,
        &CCommonStates::OnQueryDefaultAEConfiguration, &CCommonStates::OnMaxQueryAEConfiguration};
    RecordAnswer::DeliverKind(*this, subCode, MT::kDeviceConfiguration, reason, configuration, kCallbacks);
}

void CCommonStates::FailureHandler(int reason, int state)
{
    // Only reports: the state is left as it is, so the caller has to bring the machine to idle
    // first if the callback is to start a new request.
    CLogBlockScope block(Base::g_pLogProtocols);
    if (state == eQueryEnvelopeData) {
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnQueryEnvelopeData(%s, %s, NULL)",
                    ReasonToString(reason), FailureCodeToString(m_ModuleFailureCode));
        // The reason tells how the request failed on this side, while the second value is the last
        // failure code stored from the module.
        OnQueryEnvelopeData(reason, m_ModuleFailureCode, nullptr);
        return;
    }
    if (state == eSetEnvelopeData) {
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), "calling OnSetEnvelopeData(%s, %s)", ReasonToString(reason),
                    FailureCodeToString(m_ModuleFailureCode));
        OnSetEnvelopeData(reason, m_ModuleFailureCode);
        return;
    }
    const SConfigurationAnswer* answer = FindConfigurationAnswer(kConfigurationAnswers, state);
    // eIdle has no row, so a call without a failed request ends here and no callback runs.
    if (answer == nullptr) {
        HARRIER_CHECK_LOG(GetLogID(), "FALSE", "impossible");
        return;
    }
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, GetLogID(), answer->failureText, ReasonToString(reason));
    // The row's sub-code picks the callback: a failed eSetAEConfiguration has kDeviceConfiguration
    // and ends in OnAEConfiguration with a null record.
    Records::Failure(*this, answer->subCode, reason);
}

// --- indications and data blocks ----------------------------------------------------------------

int CCommonStates::PostIndicationHandler(const BYTE* data, UINT length)
{
    const MT::CView telegram(data, length);
    // The length is tested before the view is asked for the sender. It also covers bytes 3 and 4,
    // which DataBlockIndication reads without a test of its own.
    if (length <= 5 || !telegram.IsFrom(GetModuleAddress()))
        return 0;
    const BYTE command = telegram.Command();
    // The range test relies on the four data block commands having consecutive codes.
    if (command >= MT::kDataBlock1 && command <= MT::kDataBlock4)
        return DataBlockIndication(data, length);
    if (command == MT::kConfiguration)
        return Records::Indication(*this, data, length, "--> AEConfiguration indication received",
                                   "calling OnAEConfiguration(CStateBase::eIndication, &AEConfiguration)");
    return 0;
}

int CCommonStates::DataBlockIndication(const BYTE* data, UINT length)
{
    const BYTE command = data[MT::kCommandOffset];
    const DataBlockKind* kind = nullptr;
    for (const DataBlockKind& candidate : kDataBlockKinds) {
        // A negative subType accepts any byte 4, which is how diagnosis blocks match by their
        // command alone.
        if (candidate.command == command && (candidate.subType < 0 || candidate.subType == data[MT::kPayloadOffset])) {
            kind = &candidate;
            break;
        }
    }
    if (kind == nullptr) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "invalid type");
        return 0;
    }
    // Diagnosis blocks all share the record with ID 0; for the other types byte 3 keeps the
    // sources apart.
    const BYTE id = kind->type == CDataBlock::eDiagnosis ? 0 : data[MT::kSubCodeOffset];
    // The kept record is decoded into directly, because its counters must last from one block to
    // the next for a gap to be noticed. It is created before decoding, so it stays in the list
    // even if its first block fails.
    CDataBlock* block = GetDataBlock(kind->type, id);
    UINT consumed = 0;
    if (block->Decode(data + MT::kSubCodeOffset, length - static_cast<UINT>(MT::kSubCodeOffset), &consumed) == 0) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, GetLogID(), "rDataBlock.Decode(...) failed");
        return 0;
    }
    // The callback gets the kept record itself, not a copy. Its content changes with the next
    // block of the same type and ID.
    OnDataBlock(block);
    return 1;
}

CDataBlock* CCommonStates::GetDataBlock(int type, BYTE id)
{
    for (INT_PTR i = 0; i < m_DataBlocks.GetSize(); ++i) {
        CDataBlock& block = m_DataBlocks[i];
        // Type and ID together form the key, so an AE block and a crash block with the same ID
        // have separate records.
        if (block.GetType() == type && block.GetID() == id)
            return &block;
    }
    m_DataBlocks.Add(CDataBlock(static_cast<DataBlockType>(type), id, GetLogID()));
    // The address is taken after adding, since growing the array may move its elements. Pointers
    // returned earlier may be invalid from then on.
    return &m_DataBlocks[m_DataBlocks.GetSize() - 1];
}

void CCommonStates::ResetDataBlocks()
{
    // Only the counters are reset; the records stay in place, so pointers from GetDataBlock remain
    // valid.
    for (INT_PTR i = 0; i < m_DataBlocks.GetSize(); ++i)
        m_DataBlocks[i].ResetCounters();
}

// --- callbacks: nothing unless overridden ---------------------------------------------------------

void CCommonStates::OnAEConfiguration(int, const CAEConfiguration*) {}
// A null record comes with eTimeout and eError, so an override must look at the reason before
// using the pointer.
void CCommonStates::OnQueryMinAEConfiguration(int, const CAEConfiguration*) {}
void CCommonStates::OnQueryDefaultAEConfiguration(int, const CAEConfiguration*) {}
void CCommonStates::OnMaxQueryAEConfiguration(int, const CAEConfiguration*) {}
void CCommonStates::OnModuleConfiguration(int, const CModuleConfiguration*) {}
void CCommonStates::OnQueryMinModuleConfiguration(int, const CModuleConfiguration*) {}
void CCommonStates::OnQueryDefaultModuleConfiguration(int, const CModuleConfiguration*) {}
void CCommonStates::OnQueryMaxModuleConfiguration(int, const CModuleConfiguration*) {}
void CCommonStates::OnQueryModuleIdentification(int, const CModuleIdentification*) {}
void CCommonStates::OnModuleDiagnosisData(int, const CModuleDiagnosisData*) {}
// Both numbers are plain ints, reason first and module failure code second; the compiler would not
// notice them swapped.
void CCommonStates::OnQueryEnvelopeData(int, int, const CEnvelopeData*) {}
void CCommonStates::OnSetEnvelopeData(int, int) {}
void CCommonStates::OnDataBlock(const CDataBlock*) {}

}  // namespace Harrier
