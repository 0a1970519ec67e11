// Curlew::CDAProtocol: the block layer of the data storage unit (device model Curlew), whose
// transponder memory of 3840 bytes is read and written in blocks of 8 bytes, one block request
// at a time (command 0x1A). A request waits 1500 ms for its answer and is sent up to 4 times;
// an answer pairs with it by command, addresses and the block number (bytes 3 and 4). The
// outcome reaches the owner through three notifications, with the block state back at idle
// before each runs, so that a notification may send the next block at once.
//
//   read request   1A, PC, unit, block low, block high
//   write request  1A, PC, unit, block low, block high, 8 data bytes
//   answers        1A, unit, PC or 0, then block number and 8 data bytes (read), or block
//                  number and a read or write reason (3 bytes)
//
// A request whose time-out timer cannot be started is not sent: the block operation returns
// false and the block state stays idle (so no state waits for an answer that cannot come).
//
// Threads: the page window's user-interface thread, which carries the request timers and gets
// the answers; a re-entrant lock of its own is held by the operations and the notifications.
// Owned by the page window that derives from it.
#pragma once

#include "platform/core/Sync.h"
#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/curlew/DataBlock.h"

namespace Curlew {

// Outcome of a block request or a transfer.
enum EReason : int { eSuccess = 0, eTimeout = 1, eError = 2 };
const char* ExReasonToString(int reason);

class CDAProtocol : public CProtocol {
public:
    enum EDataBlockState : int { eBlockIdle = 0, eBlockRead = 1, eBlockWrite = 2 };
    static constexpr UINT kMemorySize = 3840;  // bytes, addresses 0 to 3839

    CDAProtocol();
    ~CDAProtocol() override;

    // Stores the window that carries the request timers and the unit's bus address.
    void AttachToDAModule(HWND hTimerWindow, int nModuleAddress);
    // Sends one block request; false while another is pending (logged) or when it could not be
    // sent.
    bool ReadDataBlock(WORD blockNumber);
    bool WriteDataBlock(const CDataBlock& block);
    EDataBlockState GetDataBlockState() const { return m_BlockState; }
    static const char* DataBlockStateToString(int state);

    // The protocol's lock, for the owner's telegram handler.
    CCriticalSection& GetLock() { return m_Lock; }

protected:
    // --- Notifications; an override calls these (or sets m_BaseClassCalled) ------------------
    // A block was read.
    virtual void OnReadDataBlock(const CDataBlock& block);
    // A read failed: eSuccess with the unit's answer (its read reason), eError without an
    // answer (invalid answer), eTimeout.
    virtual void OnReadDataBlockFailure(int reason, const CDataBlockReadResponse* pResponse);
    // A write's outcome: eSuccess with the unit's verdict, eError or eTimeout without one.
    virtual void OnWriteDataBlock(int reason, const CDataBlockWriteResponse* pResponse);

    void OnResponse(int transactionID, const BYTE* data, UINT length) override;
    void OnRequestTimeout(int transactionID) override;

    // The last block written (for a resend).
    const CDataBlock& GetLastWrittenBlock() const { return m_LastWritten; }

    int m_nTimeout = 1500;  // ms a block request waits for its answer
    int m_nRetries = 3;     // retransmissions of a block request
    BOOL m_BaseClassCalled = FALSE;

private:
    bool IsDataBlockCommandPossible() const;
    void ChangeDataBlockState(EDataBlockState state);
    void BlockReadResponseHandler(const BYTE* pData, UINT nCount);
    void BlockWriteResponseHandler(const BYTE* pData, UINT nCount);
    void CallOnReadDataBlock(const CDataBlock& block);
    void CallOnReadDataBlockFailure(int reason, const CDataBlockReadResponse* pResponse);
    void CallOnWriteDataBlock(int reason, const CDataBlockWriteResponse* pResponse);

    CCriticalSection m_Lock;
    BYTE m_ModuleAddress = 0;
    HWND m_hTimerWindow = nullptr;
    EDataBlockState m_BlockState = eBlockIdle;
    int m_PendingTransaction = 0;  // 0: none
    CDataBlock m_LastWritten;
};

}  // namespace Curlew
