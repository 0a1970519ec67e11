// Harrier::CDataBlock: the payload of the data blocks a Harrier module sends unasked (commands
// 0x1C to 0x1F): diagnosis, AE, crash, Profibus and voltage values with their 16-bit block
// counter; keeps the counter steps between the last two blocks and the payload of the last one.
// A value (copy takes the data); used by one thread at a time; the common state machine keeps
// one per type and ID.
#pragma once

#include "platform/core/Types.h"
#include "platform/core/CString.h"

#include <memory>

namespace Harrier {

enum DataBlockType : int {
    eNoTypeSpecified = 0,
    eDiagnosis = 1,
    eAE = 2,
    eAEextended = 3,
    eCrash = 4,
    eProfibus = 5,
    eProfibusExtended = 6,
    eVoltage = 7,
    eVoltageExtended = 8
};

class CDataBlock {
public:
    using enum DataBlockType;
    static constexpr DWORD kCounterWrap = 60000;

    CDataBlock(DataBlockType type, BYTE id, const char* logID = nullptr);
    // The name of a data-block type for the logs ("eAE", ...); "Unknown data block type!" (a
    // failed check, logged) for a number outside the enumeration.
    static CString DataBlockTypeToString(int type);
    CDataBlock(const CDataBlock& other);
    CDataBlock& operator=(const CDataBlock& other);
    ~CDataBlock();

    // Takes one block (the telegram from its byte 3 on); 1 with *consumed == size, else 0.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    // n bytes of payload; 0 frees the buffer, a larger n than the capacity reallocates (the old
    // content is gone).
    void SetLength(DWORD n);

    DataBlockType GetType() const { return m_Type; }
    BYTE GetID() const { return m_ID; }
    DWORD GetLength() const { return m_Length; }
    const BYTE* GetData() const { return m_Data.get(); }
    WORD GetBlockCounter() const { return m_BlockCounter; }
    WORD GetCounterDifference() const { return m_CounterDifference; }
    WORD GetExtraValue() const { return m_ExtraValue; }
    // The consumer's marks: the next unread payload byte and the samples read since the last
    // block (the latter counts into the next block's gap).
    WORD GetReadPosition() const { return m_ExtraValue; }
    WORD GetReadCount() const { return m_CounterCorrection; }
    // One sample read: both marks advance.
    void AdvanceRead()
    {
        ++m_ExtraValue;
        ++m_CounterCorrection;
    }
    // One sample of `bytes` payload bytes read (the extended and band-level samples take 4).
    void AdvanceRead(WORD bytes)
    {
        m_ExtraValue = static_cast<WORD>(m_ExtraValue + bytes);
        ++m_CounterCorrection;
    }
    void ResetExtraValue();
    // Forgets the previous block counter, the gap and the read marks: the next block starts a
    // new count.
    void ResetCounters();

private:
    CString m_LogID;
    DataBlockType m_Type;
    BYTE m_ID;
    WORD m_BlockCounter = 0;
    WORD m_ExtraValue = 0;
    WORD m_CounterCorrection = 0;
    WORD m_CounterDifference = 0;
    std::unique_ptr<BYTE[]> m_Data;
    DWORD m_Capacity = 0;
    DWORD m_Length = 0;
};

}  // namespace Harrier
