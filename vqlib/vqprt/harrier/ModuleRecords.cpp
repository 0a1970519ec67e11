/*
 * Turns the byte records of a Harrier module into objects and writes them to the detail log; the
 * module configuration can also be encoded. Each Decode sets its count to 0 first, tests pointer
 * and size, then fills the members and reports the bytes read, so a result of 0 comes with a count
 * of 0. Numbers wider than a byte are little-endian and go through Word and DoubleWord. CSetRange
 * is the container: after a leading set byte it picks a sub-record decoder by the type byte at
 * each position and owns the results.
 */
#include "vqlib/vqprt/harrier/ModuleRecords.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Harrier {

namespace {

// Reads byte by byte, so data needs no alignment and the host's byte order does not matter: 0x34
// 0x12 gives 0x1234. The caller must have checked that two bytes are there.
WORD Word(const BYTE* data)
{
    return static_cast<WORD>(data[0] | (data[1] << 8));
}

DWORD DoubleWord(const BYTE* data)
{
    // Each byte is widened to DWORD before the shift; as a promoted int, a top byte of 0x80 or
    // more would run into the sign bit. 0x78 0x56 0x34 0x12 gives 0x12345678.
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

unsigned AddressText(const void* data)
{
    // Keeps only the low bits of a 64-bit pointer to match the 0x%X of the log texts; the result
    // is for display only.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(data));
}

// Deep-copies an optional record, so both ranges own separate objects. An empty source empties the
// target, an existing target is assigned in place, otherwise a new copy is made.
template <typename Record>
void CopyOptional(std::unique_ptr<Record>& target, const std::unique_ptr<Record>& source)
{
    if (!source)
        target.reset();
    else if (target)
        *target = *source;
    else
        target = std::make_unique<Record>(*source);
}

// Decodes one optional sub-record into `member` unless the range already has one (then it
// warns and consumes nothing).
template <typename Record>
int DecodeOnce(std::unique_ptr<Record>& member, const CString& logID, const char* exists, const BYTE* data,
               UINT size, UINT* used)
{
    *used = 0;
    // A repeated record returns 1 with *used still 0; CSetRange::Decode takes that zero count as a
    // failure and stops.
    if (member) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, logID, "%s", exists);
        return 1;
    }
    // The record is stored before its result is known, so after a failed Decode the member stays
    // set until the range is cleared.
    member = std::make_unique<Record>(logID);
    return member->Decode(data, size, used);
}

}  // namespace

// --- CModuleConfiguration ---------------------------------------------------------------------------

CModuleConfiguration::CModuleConfiguration(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

// Packs the baud rate code into bits 0 to 5 and the stop bit flag into bit 7 of byte 0: code 19
// (e9600baud30Mhz) with two stop bits gives 0x13 | 0x80 = 0x93. Both refusals come before the
// buffer is touched.
int CModuleConfiguration::Encode(BYTE* buffer, UINT bufferSize) const
{
    if (m_BaudRate == kInvalidBaudRate) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid BaudRate");
        return 0;
    }
    if (buffer == nullptr || bufferSize < kSize)
        return 0;
    buffer[0] = static_cast<BYTE>((m_BaudRate & 0x3F) | (m_StopBits != 0 ? 0x80 : 0));
    buffer[1] = m_FanPowerOnTemperature;
    buffer[2] = m_TestFlags;
    buffer[3] = m_AttachedSlaveModuleID;
    // Written as 0 so that no old buffer content goes out; Decode does not read these two bytes.
    buffer[4] = 0;
    buffer[5] = 0;
    return 1;
}

int CModuleConfiguration::Decode(const BYTE* data, UINT size, BYTE* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode");
        return 0;
    }
    // Undoes the packing of Encode: 0x93 gives code 19 and stop bit value 1. Bit 6 is dropped, and
    // the code is not compared with the known rates, so any value from 0 to 63 can be stored.
    m_BaudRate = data[0] & 0x3F;
    m_StopBits = (data[0] & 0x80) != 0 ? 1 : 0;
    m_FanPowerOnTemperature = data[1];
    m_TestFlags = data[2];
    m_AttachedSlaveModuleID = data[3];
    *consumed = kSize;
    return 1;
}

const char* CModuleConfiguration::BaudRateToString(int baudRate)
{
    static const char* const kTexts20[] = {
        "e1200baud20Mhz",   "e2400baud20Mhz",   "e4800baud20Mhz",   "e9600baud20Mhz",
        "e19200baud20Mhz",  "e38400baud20Mhz",  "e57600baud20Mhz",  "e125000baud20Mhz",
        "e156250baud20Mhz", "e208333baud20Mhz", "e312500baud20Mhz",
    };
    static const char* const kTexts30[] = {
        "e1200Baud30Mhz",   "e2400baud30Mhz",   "e4800baud30Mhz",   "e9600baud30Mhz",   "e19200baud30Mhz",
        "e38400baud30Mhz",  "e57600baud30Mhz",  "e115200baud30Mhz", "e230400baud30Mhz", "e460800baud30Mhz",
    };
    // Codes 0 to 10 index the first table directly, codes 16 to 25 the second after subtracting
    // 16: 22 gives kTexts30[6], e57600baud30Mhz. Change a table and its range test together, as
    // nothing else bounds the index.
    if (baudRate >= 0 && baudRate <= 10)
        return kTexts20[baudRate];
    if (baudRate >= 16 && baudRate <= 25)
        return kTexts30[baudRate - 16];
    if (baudRate == kInvalidBaudRate)
        return "eInvalidBaudRate";
    PROTOCOL_CHECK_FALSE("Invalid Baud Rate");
    return "Invalid Baud Rate";
}

const char* CModuleConfiguration::StopBitsToString(int stopBits)
{
    if (stopBits == 0)
        return "e1StopBit";
    if (stopBits == 1)
        return "e2StopBits";
    PROTOCOL_CHECK_FALSE("invalid StopBits");
    return "invalid StopBits";
}

void CModuleConfiguration::Log() const
{
    // The early return also keeps BaudRateToString and StopBitsToString, which raise a check on
    // unknown values, from running while detail logging is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleConfiguration");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Baudrate = %s", BaudRateToString(m_BaudRate));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "StopBit = %s", StopBitsToString(m_StopBits));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "FanPowerOnTemperature = %d", m_FanPowerOnTemperature);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "TestFlags = %d", m_TestFlags);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "AttachedSlaveModuleID = %d", m_AttachedSlaveModuleID);
}

// --- CModuleDiagnosisData ---------------------------------------------------------------------------

CModuleDiagnosisData::CModuleDiagnosisData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleDiagnosisData::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kMinimumSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid message length");
        return 0;
    }
    m_CurrentTemperature = data[0];
    m_MaxTemperature = data[1];
    // One byte carries the fan state and four status values; bits 1 and 2 are ignored. 0xB9 gives
    // fan state 1 and status values 1, 3, 0 and 1.
    m_FanState = data[2] & 0x01;
    m_Status[0] = (data[2] >> 3) & 0x01;
    m_Status[1] = (data[2] >> 4) & 0x03;
    m_Status[2] = (data[2] >> 6) & 0x01;
    m_Status[3] = (data[2] >> 7) & 0x01;
    m_DiagByte4 = data[3];
    m_PICVersion = Word(data + 4);
    m_SignalCount = Word(data + 6);
    m_CurrentProfibusCommunicationClock = Word(data + 8);
    for (int i = 0; i < 3; ++i)
        m_DiagWord[i] = Word(data + 10 + 2 * i);
    const BYTE* text = data + kMinimumSize;
    const UINT left = size - kMinimumSize;
    // The text ends at the first zero byte or, without one, at the end of the data, so the length
    // is passed on explicitly. "ABC" and a zero give length 3 and a count of kMinimumSize + 3; the
    // zero is not counted.
    const UINT length = static_cast<UINT>(std::find(text, text + left, 0) - text);
    m_DiagText = CString(reinterpret_cast<const char*>(text), static_cast<int>(length));
    *consumed = kMinimumSize + length;
    return 1;
}

void CModuleDiagnosisData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleDiagnosisData");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CurrentTemperature %d", m_CurrentTemperature);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "MaxTemperature= %d", m_MaxTemperature);
    for (int i = 0; i < 4; ++i)
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus%d= %d", i + 1, m_Status[i]);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagByte4= %d", m_DiagByte4);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "PICVersion= %d", m_PICVersion);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SignalCount= %d", m_SignalCount);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CurrentProfibusCommunicationClock= %d",
                m_CurrentProfibusCommunicationClock);
    // The numbering in the log starts at 4: m_DiagWord[0] appears as DiagWord4, m_DiagWord[2] as
    // DiagWord6.
    for (int i = 0; i < 3; ++i)
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagWord%d= %d", i + 4, m_DiagWord[i]);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagText= %s", m_DiagText.GetString());
}

// --- CModuleIdentification --------------------------------------------------------------------------

CModuleIdentification::CModuleIdentification(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleIdentification::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize)
        return 0;
    m_ModuleType = data[0];
    m_YearOfProduction = data[1];
    m_CalendarWeekOfProduction = data[2];
    m_SoftwareVersion = data[3];
    m_TNumber = data[4];
    // The number is kept as six hex digits with leading zeros: 0x12 0x03 0xAB becomes "1203AB".
    m_ArticleNumber.Format("%02X%02X%02X", data[5], data[6], data[7]);
    m_SerialNumber = DoubleWord(data + 8);
    m_WorkingHours = DoubleWord(data + 12);
    // sizeof serves as the element count, which holds only while m_DeviceData is a plain array of
    // bytes.
    std::copy_n(data + 16, sizeof m_DeviceData, m_DeviceData);
    *consumed = kSize;
    return 1;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleIdentification");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ModuleTyp= %d", m_ModuleType);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "YearOfProduction = %d", m_YearOfProduction);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CalendarWeekOfProduction = %d", m_CalendarWeekOfProduction);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SoftwareVersion = %d", m_SoftwareVersion);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "TNumber = %d", m_TNumber);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ArticleNumber = %s", m_ArticleNumber.GetString());
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SerialNumber = %d", static_cast<int>(m_SerialNumber));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "WorkingHours = %d", static_cast<int>(m_WorkingHours));
}

// --- CTrendData -------------------------------------------------------------------------------------

CTrendData::CTrendData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CTrendData::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: not enough data (pData=0x%X)!",
                    AddressText(data));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: unknown type!");
        return 0;
    }
    // Together with the minimum size above, this accepts only a size of exactly kSize. A caller
    // with several entries in one buffer must therefore pass each one with its own length, as
    // CModuleStateResponse::Decode does.
    if (data[1] != kSize || size > data[1]) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: invalid message length!");
        return 0;
    }
    m_ID = data[2];
    m_ErrorTime = Word(data + 3);
    *consumed = kSize;
    return 1;
}

void CTrendData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CTrendData");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ErrorTime = %d", m_ErrorTime);
}

// --- CDataBlock -------------------------------------------------------------------------------------

CDataBlock::CDataBlock(int type, BYTE id, const char* logID) : m_LogID(LogIDOrDefault(logID)), m_Type(type), m_ID(id)
{
}

// The buffer grows but does not shrink, except that length 0 empties it. After 100 and then 40,
// m_Data still has 100 bytes and m_Length is 40, so m_Length and not m_Data.size() tells how much
// is valid. Growing zeroes the old content.
void CDataBlock::SetLength(DWORD length)
{
    if (length == 0)
        m_Data.clear();
    else if (length > m_Data.size())
        m_Data.assign(length, 0);
    m_Length = length;
}

int CDataBlock::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size <= 2) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode: Invalid data (pData=0x%X, nSize=%d)",
                    AddressText(data), static_cast<int>(size));
        return 0;
    }
    UINT header = 0;
    // Types from eAE to eVoltageExtended carry two bytes ahead of the block counter; the range
    // test relies on the order of the enum values. For the others, including those logged as
    // errors, the counter is read at byte 0.
    if (m_Type >= eAE && m_Type <= eVoltageExtended)
        header = 2;
    else if (m_Type == eNoTypeSpecified)
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode: No type specified!");
    else if (m_Type != eDiagnosis)
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode:Unknown data type");
    // The counter itself takes two bytes: with a header of 2, size 3 is refused and size 4 gives
    // an empty block.
    if (size < header + 2) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CDataBlock::Decode: Invalid data (byte counter is corrupt!)");
        return 0;
    }
    const WORD counter = Word(data + header);
    // A stored counter of 0 stands for no previous block, so m_CounterDifference then keeps its
    // value. Otherwise the step is taken from the last block: 59990 followed by 10, with no
    // correction, gives -59980 and, after adding 60000, 20.
    if (m_BlockCounter != 0) {
        int difference = static_cast<int>(counter) - m_CounterCorrection - m_BlockCounter;
        // The module's counter wraps at 60000.
        if (difference < 0)
            difference = std::abs(difference + 60000);
        m_CounterDifference = static_cast<WORD>(difference);
    }
    // SetLength must come before the copy, since it makes m_Data large enough and sets the
    // m_Length used as the copy count.
    SetLength(size - header - 2);
    std::copy_n(data + header + 2, m_Length, m_Data.begin());
    *consumed = size;
    // Brings the counter back into the module's range before it becomes the base for the next
    // difference: 60005 is stored as 5.
    m_BlockCounter = counter > 60000 ? static_cast<WORD>(counter - 60000) : counter;
    m_ExtraValue = 0;
    // The correction counts for one difference only and must be set again for a later block.
    m_CounterCorrection = 0;
    return 1;
}

// --- CSetRange --------------------------------------------------------------------------------------

CSetRange::CSetRange(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

// Takes over the log ID here because the assignment does not copy it; the records start empty and
// are filled by operator=.
CSetRange::CSetRange(const CSetRange& other) : m_LogID(other.m_LogID)
{
    *this = other;
}

// Copies the set and the records but keeps the target's own log ID.
CSetRange& CSetRange::operator=(const CSetRange& other)
{
    if (&other == this)
        return *this;
    m_Set = other.m_Set;
    CopyOptional(m_SetParams, other.m_SetParams);
    CopyOptional(m_AE, other.m_AE);
    CopyOptional(m_Voltage, other.m_Voltage);
    m_Profibus = other.m_Profibus;
    CopyOptional(m_SupervisionStrategy, other.m_SupervisionStrategy);
    return *this;
}

// Defined here, where the record types that the unique_ptr members delete are complete.
CSetRange::~CSetRange() = default;

// Drops the records but leaves m_Set as it is; Decode overwrites it right after the call.
void CSetRange::Clear()
{
    m_SetParams.reset();
    m_AE.reset();
    m_Voltage.reset();
    m_Profibus.RemoveAll();
    m_SupervisionStrategy.reset();
}

// Walks the records behind the set byte, each decoder getting all remaining bytes and reporting
// how many it used. The old content is dropped as soon as the input is known to be non-empty, so a
// later failure leaves a partly filled range; use it only after a result of 1.
int CSetRange::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size == 0) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetRange::Decode: Null pointer! (pData=0x%X, nSize=%d)!",
                          AddressText(data), static_cast<int>(size));
        return 0;
    }
    Clear();
    m_Set = data[0];
    UINT position = 1;
    while (position < size) {
        const BYTE* record = data + position;
        const UINT left = size - position;
        UINT used = 0;
        int ok = 1;
        switch (record[0]) {
        case CSupervisionStrategy::kType:
            ok = DecodeOnce(m_SupervisionStrategy, m_LogID, "CSupervisionStrategy already exists!", record, left,
                            &used);
            break;
        case CSetParams::kType:
            ok = DecodeOnce(m_SetParams, m_LogID, "CSetParams already exists!", record, left, &used);
            break;
        case CAE::kType:
            ok = DecodeOnce(m_AE, m_LogID, "CAE already exists!", record, left, &used);
            break;
        case CVoltage::kType:
            ok = DecodeOnce(m_Voltage, m_LogID, "CVoltage already exists!", record, left, &used);
            break;
        case CProfibus::kType: {
            // Profibus records may occur several times, so each is decoded into a local object and
            // added to the list instead of going through DecodeOnce.
            CProfibus channel(m_LogID);
            ok = channel.Decode(record, left, &used);
            m_Profibus.Add(channel);
            break;
        }
        default:
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetRange::Decode: unknown type!");
            break;
        }
        if (ok == 0)
            return 0;
        // An unknown type and a repeated record both arrive here with ok 1 and used 0. Without
        // this test position would stand still and the loop would never end.
        if (used == 0) {
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "No bytes decoded!");
            return 0;
        }
        position += used;
    }
    *consumed = size;
    return 1;
}

void CSetRange::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSetRange");
    CLogBlockScope block(Base::g_pLogProtocols);
    if (m_SetParams)
        m_SetParams->Log();
    if (m_AE)
        m_AE->Log();
    if (m_Voltage)
        m_Voltage->Log();
    for (INT_PTR i = 0; i < m_Profibus.GetSize(); ++i)
        m_Profibus[i].Log();
    if (m_SupervisionStrategy)
        m_SupervisionStrategy->Log();
}

}  // namespace Harrier
