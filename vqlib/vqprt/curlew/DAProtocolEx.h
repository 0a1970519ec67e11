// Curlew::CDAProtocolEx: the transfer layer of the data storage unit. It reads or writes any
// address range of the unit's 3840-byte memory block by block on CDAProtocol: a write that
// starts or ends inside a block reads that block first and writes it back with the new bytes;
// a failed block is read up to 3 times and written up to 4 times; progress is reported after
// every block (reads: all but the last; writes: every acknowledged block). One transfer at a
// time; it ends only with its OnReadData or OnWriteData.
//
// Threads and ownership as CDAProtocol: the page window that derives from it, on its user-
// interface thread.
#pragma once

#include "platform/core/Collections.h"
#include "vqlib/vqprt/curlew/DAProtocol.h"

namespace Curlew {

class CDAProtocolEx : public CDAProtocol {
public:
    enum EState : int { eIdle = 0, eRead = 1, eWrite = 2, eReadBeforeWrite = 3 };

    CDAProtocolEx();
    ~CDAProtocolEx() override;

    // Starts reading `length` bytes from `start`; false (nothing sent) while a transfer runs,
    // for an empty range or one beyond address 3839, or when the first request cannot be sent.
    bool ReadData(UINT start, UINT length);
    // Starts writing `data` from `start`; false as ReadData.
    bool WriteData(UINT start, const CByteArray& data);
    EState GetState() const { return m_State; }

protected:
    // --- The transfer's outcome (defaults do nothing) -------------------------------------------
    // With eSuccess `pData` holds the bytes read, else it is null.
    virtual void OnReadData(int reason, UINT start, const CByteArray* pData);
    virtual void OnWriteData(int reason);
    // The share done in percent, as one byte (a write that starts or ends inside a block counts
    // whole blocks and may pass 100, of which the low byte is given).
    virtual void OnProgress(BYTE percent);

    void OnReadDataBlock(const CDataBlock& block) override;
    void OnReadDataBlockFailure(int reason, const CDataBlockReadResponse* pResponse) override;
    void OnWriteDataBlock(int reason, const CDataBlockWriteResponse* pResponse) override;

private:
    // The checks a transfer must pass in Idle (logged when it does not) and its set-up: the
    // buffer of `length` bytes, the start, the attempts and the first block.
    bool BeginTransfer(UINT start, UINT length);
    void ReadDataBlock_ReadBeforeWrite_ReceivedHandler(const CDataBlock& block);
    // Ends the transfer: idle, then the outcome.
    void EndRead(int reason);
    void EndWrite(int reason);
    void CallOnReadData(int reason, const CByteArray* pData);
    void CallOnWriteData(int reason);
    void CallOnProgress();

    EState m_State = eIdle;
    CByteArray m_Buffer;  // the transfer's bytes; its size is the transfer length
    UINT m_StartAddress = 0;
    UINT m_Done = 0;    // bytes done
    int m_Retries = 3;  // attempts left for the current block
    CDataBlock m_CurrentBlock;
};

}  // namespace Curlew
