// Osprey::CAEProtocol: the set transfers of one Osprey acoustic-emission module over command 0x10,
// on the request machinery (CProtocol). It learns the set range (the module's minimum record,
// set 125, and maximum record, set 127), asks for the active set (set 0), reads the envelope of a
// set block by block (0x40 + block number in byte 4), writes an envelope block by block and
// deletes the envelope of a set. One transfer runs at a time (AESetState); results come back
// through the five virtual callbacks with an AEReason, and the state is AESet_Idle again before
// any of them runs, so a callback may start the next transfer.
//
//   ... owner: SendDataToModule hands telegrams to the bus; every telegram of the module goes to
//   PutReceivedModuleData; WM_TIMER of the timer window goes to Base::CTimer::NotifyWndTimer.
//   protocol.AttachToAEModule(hTimerWindow, address);
//   protocol.EnvelopeRequest(3);   -> OnEnvelopeReceived(AESuccess, &container)
//
// A block of a read that is lost (its request times out) or that the receive container cannot
// take is asked for again, at most kMaxBlockRepeats times; then the read ends with AEError. A
// step after the first that cannot be sent ends its transfer with AEError.
//
// Threads: the public operations, OnResponse, OnRequestTimeout and the time-out timer hold the
// object's own (recursive) lock for their whole run, so the owner may call from its window
// thread and from the thread that receives telegrams; the callbacks run inside the lock, except
// the active-set indication. Owned by its owner (usually as a base class); owns its two
// containers and no window or thread.
#pragma once

#include "platform/core/Sync.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/Protocol.h"
#include "vqlib/vqprt/osprey/EnvelopeContainer.h"

namespace Osprey {

enum AESetState : int {
    AESet_Idle = 0,
    AESet_MinimumRequest = 1,
    AESet_MaximumRequest = 2,
    AESet_GetEnvelopeRequest = 3,
    AESet_SetEnvelopeRequest = 4,
    AESet_ActiveSetRequest = 5,
    AESet_DeleteEnvelopeRequest_GetSet = 6,
    AESet_DeleteEnvelopeRequest_Delete = 7,
};

// Why a callback is called; the same values as the device-neutral layer's reasons.
enum AEReason : int {
    AESuccess = 0,
    AETimeout = 1,
    AEError = 2,
    AEIndication = 3,
    AESuccessButValuesChanged = 4,
};

class CAEProtocol : public CProtocol {
public:
    static constexpr BYTE kActiveSet = 0;
    static constexpr BYTE kMinimumSet = 125;
    static constexpr BYTE kMaximumSet = 127;
    static constexpr BYTE kRefusedFlag = 0x80;     // byte 3 of an answer: the module refused
    static constexpr BYTE kInvalidAddress = 255;   // blocks every command
    static constexpr UINT kSendBufferSize = 2048;  // bytes
    static constexpr UINT kBlockCapacity = 298;    // record bytes of one written block
    static constexpr UINT kMaxBlockRepeats = 3;    // requests of one block beyond the first

    CAEProtocol();
    ~CAEProtocol() override;

    // Stores the window that carries the time-out timers (null: thread timers) and the module's
    // bus address; sends nothing. Returns 1.
    int AttachToAEModule(HWND hTimerWindow, BYTE moduleAddress);
    BYTE GetAttachedModuleAddress();
    // 1 when an address other than 255 is attached.
    int IsAttachedToModule();
    int GetAESetState();
    // 1 with a valid module address in AESet_Idle.
    int IsAESetCommandPossible();
    // The set range as learned (both 0 until then).
    BYTE GetMinimumSet();
    BYTE GetMaximumSet();

    // Transfers: 1 when the first request went out, 0 when refused or not sent.
    int SetRangeRequest();
    int ActiveSetRequest();
    int EnvelopeRequest(BYTE set);
    int SendEnvelopeRequest(const CEnvelopeContainer& envelope);
    int DeleteEnvelopeRequest(BYTE set);

    // Every telegram of the module: 1 when it answered the pending request or was an active-set
    // indication (OnActiveSetRequest with AEIndication), else 0.
    int PutReceivedModuleData(const BYTE* data, UINT length);
    // The active-set indication alone: 1 when `data` is one (and was reported).
    int PostIndicationHandler(const BYTE* data, UINT length);

    // Retries and time-outs of the request machinery, under the lock.
    void OnIDTimeout(UINT TimerID) override;

    // Log texts of states and reasons.
    static const char* LogGetAEState(int state);
    static const char* LogGetReason(int reason);

protected:
    void OnResponse(int transactionID, const BYTE* data, UINT length) override;
    void OnRequestTimeout(int transactionID) override;

    // Results; nothing in this class. Containers handed over live in this object and stay valid
    // until the next transfer starts.
    virtual void OnSetRange(int reason, BYTE minimumSet, BYTE maximumSet);
    virtual void OnActiveSetRequest(int reason, BYTE set);
    virtual void OnDeleteEnvelopeRequest(int reason, CEnvelopeContainer* envelope);
    virtual void OnEnvelopeReceived(int reason, CEnvelopeContainer* envelope);
    virtual void OnEnvelopeSent(int reason);

private:
    // Logs and stores a new state.
    void ChangeState(int state);
    // Sends the first `length` bytes of the send buffer; false (state back to Idle, `failText`
    // logged) when the request machinery did not send.
    bool SendAESetRequest(UINT length, UINT retries, const char* failText);
    // Builds 0x10, own, module, selector (+ block) in the send buffer.
    UINT BuildRequest(BYTE selector);
    // In Idle: enters `state` and sends the request of `selector` without payload.
    int SendSelectorRequest(BYTE selector, int state, UINT retries, const char* sendingText, const char* failText);

    int AESet_SendMinimumRequest();
    int AESet_SendMaximumRequest();
    int AESet_SendGetEnvelopeRequest(BYTE set, BYTE block);
    int AESet_SendSetEnvelopeRequest(int first, const CEnvelopeContainer* envelope);
    int AESet_SendActiveSetRequest();
    int AESet_SendDeleteEnvelopeRequest(BYTE set);

    void AESet_MinimumResponseReceived(const BYTE* data, UINT length);
    void AESet_MaximumResponseReceived(const BYTE* data, UINT length);
    void AESet_GetEnvelopeResponseReceived(const BYTE* data, UINT length);
    void AESet_SetEnvelopeResponseReceived(const BYTE* data, UINT length);
    void AESet_ActiveSetResponseReceived(const BYTE* data, UINT length);
    void AESet_DeleteEnvelopeResponseReceived_GetSet(const BYTE* data, UINT length);
    void AESet_DeleteEnvelopeResponseReceived_Delete(const BYTE* data, UINT length);
    // Ends the transfer of the current state with `reason`.
    void AESetFailureHandler(int reason);
    // A range answer that failed: back to Idle and the failure to the operation's callback.
    void RangeFailed(int reason);
    // Asks for the block of the read again; false when its repeats are spent or it was not sent.
    bool RepeatBlockRequest();
    // Ends a read with a failure.
    void EndRead(int reason);

    CCriticalSection m_Lock;
    BYTE m_ModuleAddress = 0;
    HWND m_hTimerWindow = nullptr;
    int m_AESetState = AESet_Idle;
    int m_AESetTransactionID = 0;  // the pending request; 0 when sending failed
    BYTE m_AESetSendBuffer[kSendBufferSize] = {};
    UINT m_SendLength = 0;
    BYTE m_MinimumSet = 0;
    BYTE m_MaximumSet = 0;
    int m_RangeFirst = 0;     // an envelope read learns the set range first
    BYTE m_RequestedSet = 0;  // the set of the read in progress
    int m_LastBlock = 0;      // the telegram just sent carries the last block of a write
    BYTE m_RequestedBlock = 0;
    UINT m_BlockRepeats = 0;  // of m_RequestedBlock
    CEnvelopeContainer m_ReceiveContainer;
    CEnvelopeContainer m_SendContainer;
    int m_RequestTimeout = 500;  // ms
    UINT m_RetryCount = 3;
};

}  // namespace Osprey
