// The block records of the data storage unit (device model Curlew): the 16-bit block number,
// a block of 8 data bytes, and the unit's read and write answers with their reasons. Block n
// covers the memory addresses 8 n to 8 n + 7; numbers travel low byte first.
// Plain values: any thread, owned by whoever holds them.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/Types.h"

namespace Curlew {

class CDataBlockNumber {
public:
    CDataBlockNumber() = default;
    explicit CDataBlockNumber(WORD number) : m_Number(number) {}

    // Two bytes, low first; returns 2 (0 for a buffer under 2 bytes).
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    // Reads two bytes, low first; FALSE for fewer than 2.
    BOOL Decode(const BYTE* pData, UINT nSize);
    void Log() const;

    WORD GetNumber() const { return m_Number; }
    void SetNumber(WORD number) { m_Number = number; }

private:
    WORD m_Number = 0;
};

class CDataBlock {
public:
    static constexpr INT_PTR ms_BlockSize = 8;

    CDataBlock() { m_Data.SetSize(ms_BlockSize); }
    CDataBlock(const CDataBlock& right) : m_Number(right.m_Number)
    {
        m_Data.SetSize(ms_BlockSize);
        SetData(right.GetData());
    }
    CDataBlock& operator=(const CDataBlock& right);

    const CDataBlockNumber& GetNumber() const { return m_Number; }
    void SetNumber(WORD number) { m_Number.SetNumber(number); }
    const CByteArray& GetData() const { return m_Data; }
    BYTE* GetBytes() { return m_Data.GetData(); }
    // Copies exactly ms_BlockSize bytes; another size is reported ("invalid size") and gives
    // FALSE with the data unchanged.
    BOOL SetData(const CByteArray& data);
    // Dumps the data under "Data:".
    void Log() const;

private:
    CDataBlockNumber m_Number;
    CByteArray m_Data;  // always ms_BlockSize bytes
};

class CDataBlockReadResponse {
public:
    enum EReadReason : int {
        eReadUnknown = -1,
        eReadInvalidDataSize = 1,
        eReadInvalidAdress = 2,
        eReadBusy = 3,
        eReadTransponderTimeout = 4,
        eReadTransponderDataIncomplete = 5,
        eReadTransponderCRCFailure = 6,
        eReadInvalidAdressDueEvaluation = 7,
        eReadAddressTransmissionError = 8,
    };
    static constexpr UINT kSize = 3;  // block number and reason

    // Block number and reason from 3 bytes; FALSE for another size or a reason byte not in the
    // table (the reason is then eReadUnknown).
    BOOL Decode(const BYTE* pData, UINT nSize);
    static EReadReason ByteToReadReason(BYTE value);
    static const char* ReadReasonToString(int reason);
    void Log() const;

    const CDataBlockNumber& GetNumber() const { return m_Number; }
    EReadReason GetReadReason() const { return m_Reason; }

private:
    CDataBlockNumber m_Number;
    EReadReason m_Reason = eReadUnknown;
};

class CDataBlockWriteResponse {
public:
    enum EWriteReason : int {
        eWriteUnknown = -1,
        eWriteSuccess = 0,
        eWriteInvalidDataSize = 1,
        eWriteInvalidAdress = 2,
        eWriteBusy = 3,
        eWriteTransponderTimeout = 4,
        eWriteTransponderDataIncomplete = 5,
        eWriteInvalidAdressDueEvaluation = 7,
        eWriteAddressTransmissionError = 8,
    };
    static constexpr UINT kSize = 3;

    // As CDataBlockReadResponse::Decode; 6 is no write reason.
    BOOL Decode(const BYTE* pData, UINT nSize);
    static EWriteReason ByteToWriteReason(BYTE value);
    static const char* WriteReasonToString(int reason);
    void Log() const;

    const CDataBlockNumber& GetNumber() const { return m_Number; }
    EWriteReason GetWriteReason() const { return m_Reason; }

private:
    CDataBlockNumber m_Number;
    EWriteReason m_Reason = eWriteUnknown;
};

}  // namespace Curlew
