/*
 * Copies fields out of module telegrams into plain records and writes those records to the log.
 * Each Decode checks pointer and length before it stores anything, so a rejected telegram leaves
 * the record's earlier values in place. Log gives up at once when the detail level is off;
 * otherwise it writes a title line and then the fields inside a log block. Codes stay numbers in
 * the records and become names only for the log, through tables that give 255 a name of its own
 * and send other codes outside their range to Invalid().
 */
#include "vqlib/vqprt/tarvos/TarvosRecords.h"

#include "vqlib/vqprt/tarvos/TarvosLog.h"

#include <cstdio>

namespace Tarvos {

namespace {

// Shared last resort of the three name tables. It raises the check first and still returns a
// literal, so the %s of the calling log line has text to print.
const char* Invalid()
{
    PROTOCOL_CHECK_FALSE("impossible");
    return "invalid";
}

}  // namespace

// ---- identification -------------------------------------------------------------------------

CModuleIdentification::CModuleIdentification(const char* logName) : m_LogName(LogNameOrDefault(logName)) {}

bool CModuleIdentification::Decode(const BYTE* telegram, UINT length)
{
    constexpr UINT kEnd = 20;  // the last byte read is 19
    if (telegram == nullptr || length < kEnd)
        return false;
    // DecodeFields gets no length, so the check above is what keeps its 16 bytes (4 to 19) inside
    // the telegram.
    DecodeFields(telegram + 4);
    return true;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "CModuleIdentification");
    // Lives until the function returns, so the field lines are written while the block is open and
    // the title line stands before it.
    CLogBlockScope block(Base::g_pLogProtocols);
    LogFields(m_LogName, Counts::Signed);
}

// ---- set ------------------------------------------------------------------------------------

CSet::CSet(const char* logName) : m_LogName(LogNameOrDefault(logName)) {}

bool CSet::Decode(const BYTE* telegram, UINT length)
{
    // Nine bytes because the highest offset read is 8; bytes 6 and 7 are skipped.
    if (telegram == nullptr || length < 9)
        return false;
    Set = telegram[4];
    RPMFactor = telegram[5];
    // Kept as received, without the mapping to 255 that the module state applies: a code such as
    // 40 is stored as 40 and ends in Invalid() when the record is logged.
    SensorAdaption = telegram[8];
    return true;
}

void CSet::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "CSet");
    CLogBlockScope block(Base::g_pLogProtocols);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "Set: %d", Set);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "RPMFactor: %d", RPMFactor);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "SensorAdaption: %s", SensorAdaptionToString(SensorAdaption));
}

const char* CSet::SensorAdaptionToString(int code)
{
    // The index is the code on the wire, so the order must not change: 5 gives "5Div3" and 8 gives
    // "Value8".
    static const char* const kNames[32] = {"Div6",    "Div3",    "Div2",    "Div1",    "5Div6",   "5Div3",   "5Div2",
                                           "5Div1",   "Value8",  "Value9",  "Value10", "Value11", "Value12", "Value13",
                                           "Value14", "Value15", "Value16", "Value17", "Value18", "Value19", "Value20",
                                           "Value21", "Value22", "Value23", "Value24", "Value25", "Value26", "Value27",
                                           "Value28", "Value29", "Value30", "Value31"};
    if (code >= 0 && code < 32)
        return kNames[code];
    // 255 is also the field's initial value, so logging a record that was never decoded does not
    // raise the check.
    if (code == 255)
        return "UnknownAdaption";
    return Invalid();
}

// ---- module state ---------------------------------------------------------------------------

CModuleStateResponse::CModuleStateResponse(const char* logName) : m_LogName(LogNameOrDefault(logName)) {}

bool CModuleStateResponse::Decode(const BYTE* telegram, UINT length)
{
    if (telegram == nullptr || length < 8)
        return false;
    // Codes outside the name tables become 255 here, which the tables can name, so logging a
    // decoded record does not raise the check. State 10 stays 10, while 11 becomes 255.
    ModuleState = telegram[3] > 10 ? 255 : telegram[3];
    Parameter = telegram[4] > 5 ? 255 : telegram[4];
    UILocked = (telegram[5] & 0x80) != 0 ? 1 : 0;
    // Two flags share byte 7: the value 0x28 contains 0x20 and 0x08 and sets both OutOfLock and
    // InvalidRPM.
    OutOfLock = (telegram[7] & 0x20) != 0 ? 1 : 0;
    InvalidRPM = (telegram[7] & 0x08) != 0 ? 1 : 0;
    return true;
}

void CModuleStateResponse::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "ModuleStateResponse");
    CLogBlockScope block(Base::g_pLogProtocols);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "UI locked: %d", UILocked);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "ModuleState = %s",
               CModuleStateRequest::ModuleStateToString(ModuleState));
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "Parameter = %s", CModuleStateRequest::StateParamsToString(Parameter));
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "OutOfLock: %d", OutOfLock);
    TARVOS_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "InvalidRPM: %d", InvalidRPM);
}

const char* CModuleStateRequest::ModuleStateToString(int state)
{
    // Indexed by the state code; entry 7 has to stay in step with ePrebalancingStart.
    static const char* const kNames[11] = {"Idle",
                                           "AutomaticModeStop",
                                           "AutomaticModeStart",
                                           "AutomaticNeutralPositionStart",
                                           "ManualModeStop",
                                           "ManualModeStart",
                                           "ManualModeNeutralPositionStart",
                                           "PrebalancingStart",
                                           "SpectrumStart",
                                           "TwoPlaneBalancingStop",
                                           "TwoPlaneBalancingStart"};
    if (state >= 0 && state <= 10)
        return kNames[state];
    if (state == eInvalid)
        return "InvalidState";
    return Invalid();
}

const char* CModuleStateRequest::StateParamsToString(int parameter)
{
    static const char* const kNames[6] = {"NoSBA", "SBA1", "SBA2", "SBA3", "SBA4", "SBA5"};
    if (parameter >= 0 && parameter <= 5)
        return kNames[parameter];
    if (parameter == eInvalid)
        return "InvalidParam";
    return Invalid();
}

}  // namespace Tarvos
