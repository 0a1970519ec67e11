/*
 * Turns block numbers and the unit's 3-byte answers from telegram bytes into values and back, and
 * copies and logs the 8-byte blocks. Both answer decoders work alike: CDataBlockNumber takes the
 * first two bytes, then the third goes through a table of known reasons, and a byte outside that
 * table makes the whole decode fail. The read and write tables differ, so each answer has its own
 * conversion and its own names for the log.
 */
#include "DataBlock.h"

#include "CurlewLog.h"

namespace Curlew {

// --- CDataBlockNumber ------------------------------------------------------------------------------

UINT CDataBlockNumber::Encode(BYTE* pBuffer, UINT nSize) const
{
    if (pBuffer == nullptr || nSize < 2)
        return 0;
    // Block 479 is 0x01DF and goes out as DF 01.
    pBuffer[0] = static_cast<BYTE>(m_Number & 0xFF);
    pBuffer[1] = static_cast<BYTE>(m_Number >> 8);
    return 2;
}

BOOL CDataBlockNumber::Decode(const BYTE* pData, UINT nSize)
{
    // Longer input is accepted on purpose: the answer decoders pass their whole 3 bytes and only
    // the first two are read here.
    if (pData == nullptr || nSize < 2)
        return FALSE;
    m_Number = static_cast<WORD>(pData[0] | pData[1] << 8);
    return TRUE;
}

void CDataBlockNumber::Log() const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "BlockNumber: %u", static_cast<unsigned>(m_Number));
}

// --- CDataBlock --------------------------------------------------------------------------------------

CDataBlock& CDataBlock::operator=(const CDataBlock& right)
{
    if (this != &right) {
        m_Number = right.m_Number;
        // The result needs no check, because a block's data always has the size SetData asks for.
        SetData(right.GetData());
    }
    return *this;
}

BOOL CDataBlock::SetData(const CByteArray& data)
{
    // The exact size keeps m_Data at 8 bytes, on which the copy loop and users of GetBytes rely.
    if (data.GetSize() != ms_BlockSize) {
        CURLEW_ASSERT("data.GetSize() == ms_BlockSize", "invalid size");
        return FALSE;
    }
    for (INT_PTR i = 0; i < ms_BlockSize; ++i)
        m_Data[i] = data[i];
    return TRUE;
}

void CDataBlock::Log() const
{
    m_Number.Log();
    PROTOCOL_LOG_DUMP(PROTOCOL_LEVEL_DETAIL, m_Data.GetData(), m_Data.GetSize(), "Data:");
}

// --- CDataBlockReadResponse --------------------------------------------------------------------------

BOOL CDataBlockReadResponse::Decode(const BYTE* pData, UINT nSize)
{
    // A wrong size returns before either member changes, so a reused object still holds its
    // previous answer. An unknown reason fails only after the new number was stored.
    if (nSize != kSize || !m_Number.Decode(pData, nSize))
        return FALSE;
    m_Reason = ByteToReadReason(pData[2]);
    return m_Reason != eReadUnknown;
}

CDataBlockReadResponse::EReadReason CDataBlockReadResponse::ByteToReadReason(BYTE value)
{
    // The read reasons run from 1 to 8 without a gap. 0 is refused, as this table has no success
    // value.
    if (value >= eReadInvalidDataSize && value <= eReadAddressTransmissionError)
        return static_cast<EReadReason>(value);
    CURLEW_ASSERT("FALSE", "invalid");
    return eReadUnknown;
}

const char* CDataBlockReadResponse::ReadReasonToString(int reason)
{
    switch (reason) {
    case eReadInvalidDataSize:
        return "eReadInvalidDataSize";
    case eReadInvalidAdress:
        return "eReadInvalidAdress";
    case eReadBusy:
        return "eReadBusy";
    case eReadTransponderTimeout:
        return "eReadTransponderTimeout";
    case eReadTransponderDataIncomplete:
        return "eReadTransponderDataIncomplete";
    case eReadTransponderCRCFailure:
        return "eReadTransponderCRCFailure";
    case eReadInvalidAdressDueEvaluation:
        return "eReadInvalidAdressDueEvaluation";
    case eReadAddressTransmissionError:
        return "eReadAddressTransmissionError";
    default:
        return "eReadUnknown";
    }
}

void CDataBlockReadResponse::Log() const
{
    m_Number.Log();
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ReadReason : %s", ReadReasonToString(m_Reason));
}

// --- CDataBlockWriteResponse -------------------------------------------------------------------------

BOOL CDataBlockWriteResponse::Decode(const BYTE* pData, UINT nSize)
{
    if (nSize != kSize || !m_Number.Decode(pData, nSize))
        return FALSE;
    m_Reason = ByteToWriteReason(pData[2]);
    return m_Reason != eWriteUnknown;
}

CDataBlockWriteResponse::EWriteReason CDataBlockWriteResponse::ByteToWriteReason(BYTE value)
{
    // 0 is success here and the byte is unsigned, so only the upper end needs a test. 6 lies
    // inside the range but has no write reason, so it gives eWriteUnknown and Decode returns
    // FALSE.
    if (value <= eWriteAddressTransmissionError && value != 6)
        return static_cast<EWriteReason>(value);
    CURLEW_ASSERT("FALSE", "invalid %d", value);
    return eWriteUnknown;
}

const char* CDataBlockWriteResponse::WriteReasonToString(int reason)
{
    switch (reason) {
    case eWriteSuccess:
        return "eWriteSuccess";
    case eWriteInvalidDataSize:
        return "eWriteInvalidDataSize";
    case eWriteInvalidAdress:
        return "eWriteInvalidAdress";
    case eWriteBusy:
        return "eWriteBusy";
    case eWriteTransponderTimeout:
        return "eWriteTransponderTimeout";
    case eWriteTransponderDataIncomplete:
        return "eWriteTransponderDataIncomplete";
    case eWriteInvalidAdressDueEvaluation:
        return "eWriteInvalidAdressDueEvaluation";
    case eWriteAddressTransmissionError:
        return "eWriteAddressTransmissionError";
    default:
        return "eWriteUnknown";
    }
}

void CDataBlockWriteResponse::Log() const
{
    m_Number.Log();
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "WriteReason : %s", WriteReasonToString(m_Reason));
}

}  // namespace Curlew
