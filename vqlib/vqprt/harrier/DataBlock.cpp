/*
 * Each telegram passed to Decode replaces the stored payload and updates the gap to the block
 * before it. The consumer's read marks feed into that gap: samples already read are subtracted,
 * and a decoded block sets the marks back to zero. A refused telegram leaves the earlier payload,
 * counter and marks as they were. SetLength manages the buffer for both Decode and assignment.
 */
#include "vqlib/vqprt/harrier/DataBlock.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace Harrier {

CDataBlock::CDataBlock(DataBlockType type, BYTE id, const char* logID)
    : m_LogID(LogIDOrDefault(logID)), m_Type(type), m_ID(id)
{
}

CDataBlock::CDataBlock(const CDataBlock& other) : m_Type(other.m_Type), m_ID(other.m_ID)
{
    *this = other;
}

CDataBlock& CDataBlock::operator=(const CDataBlock& other)
{
    if (&other == this)
        return *this;
    m_LogID = other.m_LogID;
    m_Type = other.m_Type;
    m_ID = other.m_ID;
    m_BlockCounter = other.m_BlockCounter;
    m_ExtraValue = other.m_ExtraValue;
    m_CounterCorrection = other.m_CounterCorrection;
    m_CounterDifference = other.m_CounterDifference;
    // This must come before the copy, as it makes room for the bytes; a buffer that is already
    // large enough is kept.
    SetLength(other.m_Length);
    if (m_Length > 0)
        std::copy_n(other.m_Data.get(), m_Length, m_Data.get());
    return *this;
}

CDataBlock::~CDataBlock() = default;

CString CDataBlock::DataBlockTypeToString(int type)
{
    static const char* const kNames[] = {"eNoTypeSpecified",  "eDiagnosis", "eAE",
                                         "eAEextended",       "eCrash",     "eProfibus",
                                         "eProfibusExtended", "eVoltage",   "eVoltageExtended"};
    if (type >= eNoTypeSpecified && type <= eVoltageExtended)
        return kNames[type];
    HARRIER_CHECK_LOG(LogIDOrDefault(nullptr), "FALSE", "Unknown data block type!");
    return "Unknown data block type!";
}

void CDataBlock::SetLength(DWORD n)
{
    if (n == 0) {
        m_Data.reset();
        m_Capacity = 0;
    } else if (n > m_Capacity) {
        // The old buffer is released first, so the two never exist side by side.
        m_Data.reset();
        m_Data = std::make_unique<BYTE[]>(n);
        m_Capacity = n;
    }
    m_Length = n;
}

void CDataBlock::ResetExtraValue()
{
    m_ExtraValue = 0;
    m_CounterCorrection = 0;
}

void CDataBlock::ResetCounters()
{
    m_BlockCounter = 0;
    m_CounterDifference = 0;
    ResetExtraValue();
}

int CDataBlock::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size <= 2) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode: Invalid data (pData=0x%X, nSize=%d)",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), static_cast<int>(size));
        return 0;
    }
    UINT header = 0;
    if (m_Type == eNoTypeSpecified) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode: No type specified!");
    } else if (m_Type > eVoltageExtended || m_Type < eNoTypeSpecified) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CDataBlock::Decode:Unknown data type");
    } else if (m_Type != eDiagnosis) {
        header = 2;
    }
    // The size is at least 3 and the header at most 2, so the unsigned subtraction cannot wrap;
    // the two counter bytes must remain.
    if (size - header < 2) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CDataBlock::Decode: Invalid data (byte counter is corrupt!)");
        return 0;
    }
    const int counter = data[header] | (data[header + 1] << 8);
    // A stored counter of 0 means there is no predecessor, so the gap keeps its value.
    if (m_BlockCounter != 0) {
        // Counter 10 after 59990 with 5 samples read gives 10 - 5 - 59990 = -59985, and adding
        // 60000 yields a gap of 15.
        int difference = counter - m_CounterCorrection - m_BlockCounter;
        if (difference < 0)
            difference = std::abs(difference + static_cast<int>(kCounterWrap));
        m_CounterDifference = static_cast<WORD>(difference);
    }
    SetLength(size - header - 2);
    if (m_Length > 0)
        std::copy_n(data + header + 2, m_Length, m_Data.get());
    *consumed = size;
    m_BlockCounter = static_cast<WORD>(counter > static_cast<int>(kCounterWrap) ? counter - kCounterWrap : counter);
    // The marks may only be cleared now, because the gap above still needed the read count.
    m_ExtraValue = 0;
    m_CounterCorrection = 0;
    return 1;
}

}  // namespace Harrier
