/*
 * Reads and writes byte ranges of any alignment by splitting them into the block requests of
 * CDAProtocol. ReadData and WriteData set up the transfer through BeginTransfer and send the first
 * request; from then on each block notification stores or merges data, advances m_Done and sends
 * the next request. A block that is only partly covered by a write is read first, merged and
 * written back. m_State tells the notifications which step is running, and m_CurrentBlock holds
 * the block to repeat after a failure. EndRead and EndWrite finish the transfer and report its
 * outcome.
 */
#include "DAProtocolEx.h"

#include "CurlewLog.h"

#include <algorithm>

namespace Curlew {

namespace {

constexpr UINT kBlockSize = static_cast<UINT>(CDataBlock::ms_BlockSize);
// Starting value of m_Retries, renewed for each block. These repeats come on top of the
// retransmissions the block layer makes for every request.
constexpr int kAttempts = 3;

// Number of the block that holds an address: 10 / 8 gives block 1, and the last address, 3839,
// gives block 479.
WORD BlockOf(UINT address)
{
    return static_cast<WORD>(address / kBlockSize);
}

}  // namespace

CDAProtocolEx::CDAProtocolEx()
{
    // Starts empty, with a growth step of 1024 bytes.
    m_Buffer.SetSize(0, 1024);
}

CDAProtocolEx::~CDAProtocolEx() = default;

// Checks the range and resets the transfer's fields. It leaves m_State at eIdle, so the caller
// must set the state before it sends the first request.
bool CDAProtocolEx::BeginTransfer(UINT start, UINT length)
{
    if (m_State != eIdle) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "invalid state");
        return false;
    }
    // The end may touch the memory size but not pass it: start 3832 with length 8 is accepted,
    // with length 9 refused.
    if (length == 0 || start + length > kMemorySize || start >= kMemorySize) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "Exceeding address space!");
        return false;
    }
    m_Buffer.SetSize(static_cast<INT_PTR>(length));
    m_StartAddress = start;
    m_Done = 0;
    m_Retries = kAttempts;
    m_CurrentBlock.SetNumber(BlockOf(start));
    return true;
}

// Returns true once the first request is out; the data then arrives through OnReadData. After
// false no notification follows, and the state is back at eIdle.
bool CDAProtocolEx::ReadData(UINT start, UINT length)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::ReadData(%u, %u) called", start, length);
    bool result = false;
    if (BeginTransfer(start, length)) {
        m_State = eRead;
        result = ReadDataBlock(BlockOf(start));
        if (!result) {
            m_State = eIdle;
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "ReadDataBlock failed");
        }
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::ReadData() returns: %d", result ? 1 : 0);
    return result;
}

bool CDAProtocolEx::WriteData(UINT start, const CByteArray& data)
{
    const auto length = static_cast<UINT>(data.GetSize());
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::WriteData(%u, rData[0x%08X, %d]) called", start,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(data.GetData())), static_cast<int>(length));
    bool result = false;
    if (BeginTransfer(start, length)) {
        // The bytes are copied, so the caller's array need not outlive this call.
        for (UINT i = 0; i < length; ++i)
            m_Buffer[static_cast<INT_PTR>(i)] = data[static_cast<INT_PTR>(i)];
        // True if the first block is only partly covered: start 10, or start 16 with length 5. Its
        // other bytes must be read first, since the unit is written in whole blocks.
        if (start % kBlockSize != 0 || length < kBlockSize) {
            m_State = eReadBeforeWrite;
            result = ReadDataBlock(BlockOf(start));
        } else {
            for (UINT i = 0; i < kBlockSize; ++i)
                m_CurrentBlock.GetBytes()[i] = m_Buffer[static_cast<INT_PTR>(i)];
            m_State = eWrite;
            result = WriteDataBlock(m_CurrentBlock);
        }
        if (!result) {
            m_State = eIdle;
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "WriteDataBlock failed");
        }
    }
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::WriteData() returns: %d", result ? 1 : 0);
    return result;
}

// Copies the part of the block that belongs to the range, then requests the next block or ends the
// read. Reading 20 bytes from address 10 takes 6 bytes from block 1 (offset 2), 8 from block 2 and
// 6 from block 3.
void CDAProtocolEx::OnReadDataBlock(const CDataBlock& block)
{
    m_BaseClassCalled = TRUE;
    if (block.GetData().GetSize() != CDataBlock::ms_BlockSize) {
        CURLEW_ASSERT("rDataBlock.GetData().GetSize() == ms_BlockSize", "invalid block size");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "invalid size");
        return;
    }
    switch (m_State) {
    case eRead: {
        const UINT position = m_StartAddress + m_Done;
        const UINT first = block.GetNumber().GetNumber() * kBlockSize;
        if (position < first || position >= first + kBlockSize)
            return;  // not the block asked for
        const UINT available = first + kBlockSize - position;
        const UINT remaining = m_Buffer.GetSize() - m_Done;
        const UINT offset = position % kBlockSize;
        const UINT count = std::min(available, remaining);
        for (UINT i = 0; i < count; ++i)
            m_Buffer[static_cast<INT_PTR>(m_Done + i)] = block.GetData()[static_cast<INT_PTR>(offset + i)];
        m_Done += count;
        // If both are equal, the range ends exactly with this block and no further one is
        // requested.
        if (available < remaining) {
            CallOnProgress();
            m_Retries = kAttempts;
            const WORD next = static_cast<WORD>(block.GetNumber().GetNumber() + 1);
            m_CurrentBlock.SetNumber(next);
            if (!ReadDataBlock(next))
                EndRead(eError);
        } else {
            EndRead(eSuccess);
        }
        return;
    }
    case eReadBeforeWrite:
        ReadDataBlock_ReadBeforeWrite_ReceivedHandler(block);
        return;
    default:
        CURLEW_ASSERT("FALSE", "invalid state");
        return;
    }
}

// Merges the new bytes into the block just read and writes it back. This happens for a partly
// covered first block (m_Done is 0) and for a partly covered last one.
void CDAProtocolEx::ReadDataBlock_ReadBeforeWrite_ReceivedHandler(const CDataBlock& block)
{
    if (m_State != eReadBeforeWrite)
        CURLEW_ASSERT("m_State == eReadBeforeWrite", "invalaid state");
    // The whole block is taken over, so the bytes outside the range go back unchanged.
    m_CurrentBlock = block;
    const auto length = static_cast<UINT>(m_Buffer.GetSize());
    bool ok = true;
    if (m_Done == 0) {
        if (block.GetNumber().GetNumber() != BlockOf(m_StartAddress)) {
            CURLEW_ASSERT("FALSE", "invalid block");
            ok = false;
        } else {
            const UINT offset = m_StartAddress % kBlockSize;
            // Stops at the block's end or the data's end, whichever comes first: start 10 with
            // length 3 gives offset 2 and end 5, so bytes 2 to 4 are replaced.
            const UINT end = std::min(kBlockSize, length + offset);
            for (UINT i = offset; i < end; ++i)
                m_CurrentBlock.GetBytes()[i] = m_Buffer[static_cast<INT_PTR>(i - offset)];
        }
    } else {
        const UINT remaining = length - m_Done;
        // At most 7 bytes can remain here, because OnWriteDataBlock sends a full block without
        // reading it first.
        if (remaining > kBlockSize - 1) {
            CURLEW_ASSERT("FALSE", "impossible, to much datat available, not really the last block :-(");
            ok = false;
        } else {
            for (UINT i = 0; i < remaining; ++i)
                m_CurrentBlock.GetBytes()[i] = m_Buffer[static_cast<INT_PTR>(m_Done + i)];
        }
    }
    if (ok) {
        m_State = eWrite;
        if (WriteDataBlock(m_CurrentBlock)) {
            m_Retries = kAttempts;
            return;
        }
    }
    EndWrite(eError);
}

void CDAProtocolEx::OnReadDataBlockFailure(int reason, const CDataBlockReadResponse*)
{
    m_BaseClassCalled = TRUE;
    // A refusal by the unit arrives as eSuccess with a response; for the transfer it counts as
    // eError.
    const int outcome = reason == eTimeout ? eTimeout : eError;
    switch (m_State) {
    case eRead:
        // Counts down before the test, so a block is requested three times in all: 3 to 2 and 2 to
        // 1 repeat, 1 to 0 ends the read.
        if (--m_Retries <= 0) {
            EndRead(outcome);
        } else if (!ReadDataBlock(m_CurrentBlock.GetNumber().GetNumber())) {
            EndRead(eError);
        }
        return;
    case eReadBeforeWrite:
        if (--m_Retries <= 0) {
            EndWrite(outcome);
            return;
        }
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Try Read last DataBlock again");
        if (!ReadDataBlock(m_CurrentBlock.GetNumber().GetNumber()))
            EndWrite(eError);
        return;
    case eWrite:
        CURLEW_ASSERT("FALSE", "impossible");
        if (--m_Retries <= 0)
            EndWrite(outcome);
        else if (!WriteDataBlock(m_CurrentBlock))
            EndWrite(eError);
        return;
    default:
        CURLEW_ASSERT("FALSE", "impossible");
        return;
    }
}

// Advances the write after an acknowledged block, or else repeats the last one. For 20 bytes from
// address 10, m_Done goes 6, 14, 22: block 1 merged, block 2 written directly, block 3 merged.
void CDAProtocolEx::OnWriteDataBlock(int reason, const CDataBlockWriteResponse* pResponse)
{
    m_BaseClassCalled = TRUE;
    if (m_State != eWrite)
        CURLEW_ASSERT("m_State == eWrite", "inalid state");
    // eSuccess only says that the unit answered; whether the block was stored is in the write
    // reason.
    const bool acknowledged = m_State == eWrite && reason == eSuccess && pResponse != nullptr &&
                              pResponse->GetWriteReason() == CDataBlockWriteResponse::eWriteSuccess;
    if (acknowledged) {
        const auto length = static_cast<UINT>(m_Buffer.GetSize());
        m_Retries = kAttempts;
        // The first block contributes only the bytes from the start address to its end; later
        // blocks count in full. m_Done may therefore pass the length, hence the >= below.
        m_Done = m_Done == 0 ? kBlockSize - m_StartAddress % kBlockSize : m_Done + kBlockSize;
        CallOnProgress();
        if (m_Done >= length) {
            EndWrite(eSuccess);
            return;
        }
        const WORD next = BlockOf(m_StartAddress + m_Done);
        m_CurrentBlock.SetNumber(next);
        if (length - m_Done >= kBlockSize) {
            for (UINT i = 0; i < kBlockSize; ++i)
                m_CurrentBlock.GetBytes()[i] = m_Buffer[static_cast<INT_PTR>(m_Done + i)];
            if (!WriteDataBlock(m_CurrentBlock)) {
                PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "WriteDataBlock failed");
                EndWrite(eError);
            }
            return;
        }
        m_State = eReadBeforeWrite;
        if (!ReadDataBlock(next)) {
            PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_ERROR, "ReadDataBlock failed");
            EndWrite(eError);
        }
        return;
    }
    // Tests before counting down, so three repeats can follow the first write. If a repeat cannot
    // be sent, the transfer ends at once.
    if (m_Retries > 0) {
        --m_Retries;
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "Retry send last DataBlock()");
        // A copy, because WriteDataBlock assigns to the member that GetLastWrittenBlock refers to.
        const CDataBlock last = GetLastWrittenBlock();
        if (WriteDataBlock(last))
            return;
    }
    EndWrite(reason == eTimeout ? eTimeout : eError);
}

void CDAProtocolEx::EndRead(int reason)
{
    // Idle before the notification, so that OnReadData may start another transfer. Such a transfer
    // resizes m_Buffer, so the data passed must be used before that.
    m_State = eIdle;
    CallOnReadData(reason, reason == eSuccess ? &m_Buffer : nullptr);
}

void CDAProtocolEx::EndWrite(int reason)
{
    m_State = eIdle;
    CallOnWriteData(reason);
}

void CDAProtocolEx::CallOnReadData(int reason, const CByteArray* pData)
{
    const bool ok = reason == eSuccess;
    if (pData != nullptr) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnReadData(Reason=%s, pData=[0x%08X, %u])",
                     ExReasonToString(reason), static_cast<unsigned>(reinterpret_cast<uintptr_t>(pData->GetData())),
                     static_cast<unsigned>(pData->GetSize()));
    } else if (ok) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnReadData(Reason=%s), pData=NULL)",
                     ExReasonToString(reason));
    } else {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDAProtocolEx::OnReadData(Reason=%s), pData=NULL)",
                          ExReasonToString(reason));
    }
    OnReadData(reason, m_StartAddress, pData);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnReadData() returns");
}

void CDAProtocolEx::CallOnWriteData(int reason)
{
    if (reason == eSuccess)
        PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnWriteData(Reason=%s)", ExReasonToString(reason));
    else
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDAProtocolEx::OnWriteData(Reason=%s)", ExReasonToString(reason));
    OnWriteData(reason);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnWriteData() returns");
}

// Reports the share done in whole percent, rounded down: 6 of 20 bytes gives 30. The division is
// defined because BeginTransfer refuses a length of 0.
void CDAProtocolEx::CallOnProgress()
{
    const float share = 100.0f / static_cast<float>(m_Buffer.GetSize()) * static_cast<float>(m_Done);
    const auto percent = static_cast<BYTE>(static_cast<int>(share) & 0xFF);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnProgress(%d%%)", percent);
    OnProgress(percent);
    PROTOCOL_LOG(PROTOCOL_LEVEL_PROTOCOL, "CDAProtocolEx::OnProgress() returns");
}

void CDAProtocolEx::OnReadData(int, UINT, const CByteArray*) {}

void CDAProtocolEx::OnWriteData(int) {}

void CDAProtocolEx::OnProgress(BYTE) {}

}  // namespace Curlew
